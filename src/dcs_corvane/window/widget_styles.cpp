// Style sheets of the flat buttons and labels, and the character-based field width.
#include "dcs_corvane/window/widget_styles.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace corvane::window {

// Returns a button with no parent, so the caller has to put it in a layout or otherwise own it.
// The sheet covers only colours, border and padding, which leaves the font to setFont.
QPushButton* flat_button(const QString& text, const QFont& font, const char* fg, const char* bg,
                         const char* pressed_bg, int pad_x, int pad_y) {
  auto* button = new QPushButton(text);
  button->setFont(font);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  // The three-string arg fills %1 to %3 in one pass; each later arg fills the lowest marker left.
  // CSS takes vertical padding first, so pad_y goes in before pad_x: pad_x 16 and pad_y 5 give
  // "padding: 5px 16px".
  button->setStyleSheet(QString("QPushButton { color: %1; background: %2; border: none; padding: %4px %5px; }"
                                "QPushButton:pressed { background: %3; }")
                            .arg(fg, bg, pressed_bg)
                            .arg(pad_y)
                            .arg(pad_x));
  return button;
}

QLabel* styled_label(const QString& text, const QFont& font, const char* fg, const char* bg) {
  auto* label = new QLabel(text);
  label->setFont(font);
  QString sheet = QString("QLabel { color: %1;").arg(fg);
  // With a null bg no background rule is written; the block stays open until the closing brace is
  // added below.
  if (bg != nullptr) sheet += QString(" background: %1;").arg(bg);
  label->setStyleSheet(sheet + " }");
  return label;
}

QSize CharWidthLineEdit::sizeHint() const {
  const QSize base = QLineEdit::sizeHint();
  // "0" is the reference character width, as character-sized fields usually count.
  const int text_width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars_;
  const QMargins margins = textMargins() + contentsMargins();
  // With 20 characters, a "0" 7 pixels wide and no margins, the width is 140 + 8 = 148; the height
  // stays QLineEdit's own.
  return {text_width + margins.left() + margins.right() + 8, base.height()};
}

}  // namespace corvane::window
