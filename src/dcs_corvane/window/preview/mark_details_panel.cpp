// The selected mark's details and the copy button.
#include "dcs_corvane/window/preview/mark_details_panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dcs_corvane/window/fonts.h"
#include "dcs_corvane/window/palette.h"
#include "dcs_corvane/window/preview/mark_style.h"
#include "dcs_corvane/window/widget_styles.h"

namespace corvane::window {

MarkDetailsPanel::MarkDetailsPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 0, 0, 0);
  layout->addWidget(styled_label("选中图元", ui_font(9, true), COLOR_TEXT_MAIN));
  details_ = new QPlainTextEdit;
  details_->setObjectName("preview_details");
  details_->setReadOnly(true);
  details_->setFont(mono_font(9));
  details_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  layout->addWidget(details_, 1);
  copy_ = flat_button("复制", ui_font(8), COLOR_WHITE, COLOR_SUCCESS, COLOR_SUCCESS_HOVER, 12, 4);
  copy_->setObjectName("preview_copy");
  layout->addWidget(copy_, 0, Qt::AlignRight);
  // Copying goes through text(), so the clipboard gets exactly what the box shows, line breaks
  // included.
  connect(copy_, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(text()); });
  // Starts in the state without a mark, so the hint and the disabled button are set up in one
  // place only.
  show_mark(std::nullopt);
}

void MarkDetailsPanel::show_mark(const std::optional<preview::Mark>& mark) {
  // Without a mark the text must be empty: QPlainTextEdit draws its placeholder only while it
  // holds no text, and that is how the hint appears.
  details_->setPlainText(mark ? mark_description(*mark) : QString());
  details_->setPlaceholderText("单击图中带框的图元查看其测点");
  // Disabled without a mark, so a click cannot replace the clipboard's content with an empty
  // string.
  copy_->setEnabled(mark.has_value());
}

QString MarkDetailsPanel::text() const { return details_->toPlainText(); }

}  // namespace corvane::window
