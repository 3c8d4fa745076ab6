// The side panel of the preview: what the selected mark is, with a button that copies it.
#pragma once

#include <QWidget>
#include <optional>

#include "dcs_corvane/preview/preview_marks.h"

class QPlainTextEdit;
class QPushButton;

namespace corvane::window {

// Shows the selected mark's id, tag, type, stage and script; "复制" puts the text on the clipboard.
class MarkDetailsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit MarkDetailsPanel(QWidget* parent = nullptr);

  // Shows `mark`, or the hint to click one when there is none.
  void show_mark(const std::optional<preview::Mark>& mark);
  QString text() const;

 private:
  QPlainTextEdit* details_ = nullptr;
  QPushButton* copy_ = nullptr;
};

}  // namespace corvane::window
