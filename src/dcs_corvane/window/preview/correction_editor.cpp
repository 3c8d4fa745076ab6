// The "人工测点" field, its completion list and the three correction buttons.
#include "dcs_corvane/window/preview/correction_editor.h"

#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "dcs_corvane/window/fonts.h"
#include "dcs_corvane/window/palette.h"
#include "dcs_corvane/window/preview/mark_style.h"
#include "dcs_corvane/window/widget_styles.h"

namespace corvane::window {
namespace {

// Gathers the controls for setting one element's tag by hand and turns clicks, Return and typing
// into signals. show_element loads a selected mark with its table entry and drops the previous
// element's completions and outcome. What may be pressed is derived in one place, update_buttons,
// from the mark, the table entry, the block reason and the field's text. Completions make a round
// trip: typing emits completions_wanted, and offer_completions takes the answer only while the
// field still holds that text.
QString state_text(const std::optional<std::string>& table_tag, const preview::PendingCorrection* pending) {
  QString text;
  if (!table_tag) {
    text = "修正表中没有此图元。";
  } else if (*table_tag == "-") {
    text = "修正表：排除（非设备）";
  } else {
    text = QString("修正表：%1").arg(QString::fromStdString(*table_tag));
  }
  // Added whatever the table part says, since an undone correction can have no entry left: no tag
  // with kUndone reads "修正表中没有此图元。（已撤销，待重新运行）".
  if (pending)
    text += pending->change == preview::PendingChange::kUndone ? "（已撤销，待重新运行）" : "（待重新运行）";
  return text;
}

}  // namespace

CorrectionEditor::CorrectionEditor(QWidget* parent) : QWidget(parent) {
  setObjectName("preview_correction");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 0, 0);
  layout->setSpacing(4);
  // Alt+T reaches the field from anywhere in the preview, as a Windows dialog's labelled field.
  QLabel* caption = styled_label("人工测点(&T)", ui_font(9, true), COLOR_TEXT_MAIN);
  layout->addWidget(caption);
  state_ = styled_label("", ui_font(8), COLOR_TEXT_MUTED);
  state_->setObjectName("preview_correction_state");
  state_->setWordWrap(true);
  layout->addWidget(state_);

  // Made without a parent; adding it to the layout below hands it to this widget, which then
  // deletes it.
  tag_ = new QLineEdit;
  tag_->setObjectName("preview_manual_tag");
  tag_->setFont(mono_font(9));
  tag_->setPlaceholderText("输入测点或其一部分，如 10LAB20AA101");
  tag_->setClearButtonEnabled(true);
  completions_ = new QStringListModel(this);
  completer_ = new QCompleter(completions_, this);
  // The list is already the answer for the text typed (the library search matches inside codes).
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setMaxVisibleItems(12);
  tag_->setCompleter(completer_);
  // The "&T" in the caption works as a shortcut only once the label has a buddy, so this waits
  // until the field exists.
  caption->setBuddy(tag_);
  layout->addWidget(tag_);

  save_ =
      flat_button("保存修正(&S)", ui_font(8, true), COLOR_WHITE, COLOR_SUCCESS, COLOR_SUCCESS_HOVER, 10, 4);
  save_->setObjectName("preview_save_correction");
  exclude_ = flat_button("排除（非设备）(&X)", ui_font(8), COLOR_TEXT_MAIN, COLOR_INACTIVE_TAB,
                         COLOR_GOTO_BUTTON, 10, 4);
  exclude_->setObjectName("preview_exclude");
  undo_ =
      flat_button("撤销修正(&U)", ui_font(8), COLOR_TEXT_MAIN, COLOR_INACTIVE_TAB, COLOR_GOTO_BUTTON, 10, 4);
  undo_->setObjectName("preview_undo_correction");
  auto* buttons = new QGridLayout;
  buttons->setSpacing(4);
  buttons->addWidget(save_, 0, 0, 1, 2);
  buttons->addWidget(exclude_, 1, 0);
  buttons->addWidget(undo_, 1, 1);
  layout->addLayout(buttons);

  outcome_ = styled_label("", ui_font(8), COLOR_TEXT_MAIN);
  outcome_->setObjectName("preview_correction_outcome");
  outcome_->setWordWrap(true);
  outcome_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(outcome_);

  connect(save_, &QPushButton::clicked, this, [this] { emit save_requested(tag_->text().trimmed()); });
  // Return does not pass through the button, so it asks the button's state itself; otherwise an
  // empty field could send a save.
  connect(tag_, &QLineEdit::returnPressed, this, [this] {
    if (save_->isEnabled()) emit save_requested(tag_->text().trimmed());
  });
  connect(exclude_, &QPushButton::clicked, this, [this] { emit exclude_requested(); });
  connect(undo_, &QPushButton::clicked, this, [this] { emit undo_requested(); });
  // textChanged also fires for texts set by the program, so the save button follows show_element
  // as well as typing.
  connect(tag_, &QLineEdit::textChanged, this, [this] { update_buttons(); });
  // Only typing asks for completions; a text set by the program or picked from the list does not.
  connect(tag_, &QLineEdit::textEdited, this,
          [this](const QString& text) { emit completions_wanted(text.trimmed()); });
  show_element(std::nullopt, std::nullopt, nullptr);
}

void CorrectionEditor::show_element(const std::optional<preview::Mark>& mark,
                                    const std::optional<std::string>& table_tag,
                                    const preview::PendingCorrection* pending) {
  has_mark_ = mark.has_value();
  has_table_entry_ = table_tag.has_value();
  // Completions offered for the previous element must not pop up for this one.
  completions_->setStringList({});
  outcome_->clear();
  if (!mark) {
    state_->setText("选中图中的设备、遥测或棒图后可在此设定测点。");
    tag_->clear();
  } else {
    state_->setText(state_text(table_tag, pending));
    // The field starts from what the table says, else from the run's tag, ready to be changed.
    const std::string start = table_tag && *table_tag != "-" ? *table_tag : mark->tag;
    tag_->setText(QString::fromStdString(start));
  }
  // Setting an unchanged text emits no textChanged, so the buttons are brought up to date here in
  // any case.
  update_buttons();
}

// An answer may arrive after more typing. The query is compared in trimmed form, as it was
// emitted: an answer for "10LA" is dropped once the field reads "10LAB". Without focus no list is
// opened over whatever the user turned to.
void CorrectionEditor::offer_completions(const QString& query, const QStringList& points) {
  if (query != tag_->text().trimmed() || !tag_->hasFocus()) return;
  completions_->setStringList(points);
  if (points.isEmpty()) {
    completer_->popup()->hide();
  } else {
    completer_->complete();
  }
}

void CorrectionEditor::show_outcome(const QString& text, bool failed) {
  outcome_->setText(text);
  outcome_->setStyleSheet(QString("QLabel { color: %1; }").arg(failed ? "#b91c1c" : COLOR_SUCCESS));
}

QString CorrectionEditor::outcome() const { return outcome_->text(); }

// The reason is also kept as the tooltip, which stays when show_element clears the outcome line.
// blocked_ is set before update_buttons, which reads it.
void CorrectionEditor::set_blocked(const QString& reason) {
  blocked_ = reason;
  setToolTip(reason);
  if (!reason.isEmpty()) show_outcome(reason, true);
  update_buttons();
}

// Blanks alone do not count as a tag: with "  " in the field, saving is off while excluding stays
// possible. An exclusion ("-") is a table entry too, so it can be undone.
void CorrectionEditor::update_buttons() {
  const bool open = has_mark_ && blocked_.isEmpty();
  tag_->setEnabled(open);
  save_->setEnabled(open && !tag_->text().trimmed().isEmpty());
  exclude_->setEnabled(open);
  undo_->setEnabled(open && has_table_entry_);
}

}  // namespace corvane::window
