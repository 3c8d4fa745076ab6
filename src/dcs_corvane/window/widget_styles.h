// Small builders for the workbench's flat buttons, coloured labels and character-sized entry fields.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QString>
#include <exception>
#include <utility>

class QLabel;
class QPushButton;
class QWidget;

namespace corvane::window {

// A flat button: `fg` on `bg`, `pressed_bg` while pressed, inner spacing `pad_x` by `pad_y` pixels.
QPushButton* flat_button(const QString& text, const QFont& font, const char* fg, const char* bg,
                         const char* pressed_bg, int pad_x, int pad_y);

// A label in `font` and colour `fg`, on `bg` when given.
QLabel* styled_label(const QString& text, const QFont& font, const char* fg, const char* bg = nullptr);

// An entry field whose requested width is a number of average characters of its font.
class CharWidthLineEdit : public QLineEdit {
 public:
  explicit CharWidthLineEdit(int chars, QWidget* parent = nullptr) : QLineEdit(parent), chars_(chars) {}
  QSize sizeHint() const override;

 private:
  int chars_;
};

// Wraps a button handler so that a failure abandons that action only and never leaves the event loop.
template <class Action>
auto guarded(Action action) {
  return [action = std::move(action)]() {
    try {
      action();
    } catch (...) {
      // Deliberately silent: the action is abandoned and the window goes on.
    }
  };
}

}  // namespace corvane::window
