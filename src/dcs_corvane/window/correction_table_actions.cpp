// The step-2 view's line about the correction table in use, opening it, and making the starting table.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "common/files.h"
#include "dcs_corvane/corrections/starting_table.h"
#include "dcs_corvane/preview/pending_corrections.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/window/dcs_corvane.h"
#include "dcs_corvane/window/fonts.h"
#include "dcs_corvane/window/palette.h"
#include "dcs_corvane/window/preview/preview_window.h"
#include "dcs_corvane/window/qt_paths.h"
#include "dcs_corvane/window/widget_styles.h"

namespace corvane::window {
namespace {}  // namespace

// Builds the row for the correction table and handles its two buttons. The table's path is worked
// out from the step-2 output field on each use, so showing, opening and generating follow the
// field's current text. Generating builds the table from the step-2 report folder, writes it, then
// refreshes the line and a visible preview. The row is returned without a parent, so the caller
// has to place it; its label stays blank until update_correction_table_line runs.
QWidget* DcsCorvane::build_correction_table_row() {
  auto* row_widget = new QWidget;
  auto* row = new QHBoxLayout(row_widget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  table_line_ = styled_label("", ui_font(9), COLOR_TEXT_MAIN);
  table_line_->setObjectName("sw2_correction_table");
  table_line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(table_line_, 1);
  open_table_ =
      flat_button("打开修正表", ui_font(8), COLOR_TEXT_MAIN, COLOR_INACTIVE_TAB, COLOR_GOTO_BUTTON, 10, 2);
  open_table_->setObjectName("btn_open_correction_table");
  connect(open_table_, &QPushButton::clicked, this, guarded([this] { _open_correction_table(); }));
  row->addWidget(open_table_);
  QPushButton* make = flat_button("生成待修正清单", ui_font(8), COLOR_TEXT_MAIN, COLOR_INACTIVE_TAB,
                                  COLOR_GOTO_BUTTON, 10, 2);
  make->setObjectName("btn_make_correction_table");
  make->setToolTip("由最近一次步骤 2 的运行报告生成修正表：列出每个未解析或猜测的设备，待填写人工测点");
  connect(make, &QPushButton::clicked, this, guarded([this] { _make_starting_table(); }));
  row->addWidget(make);
  return row_widget;
}

// An empty result means that no output folder is set, and the callers test for it before touching
// the disk.
std::filesystem::path DcsCorvane::correction_table_path() const {
  const std::string out_dir = text_value("sw2_out_dir");
  if (out_dir.empty()) return {};
  return report::default_overrides_file(path_from_utf8(out_dir));
}

void DcsCorvane::update_correction_table_line() {
  // The label exists only once the row has been built; earlier calls do nothing.
  if (!table_line_) return;
  const std::filesystem::path file = correction_table_path();
  const preview::CorrectionTableState table =
      file.empty() ? preview::CorrectionTableState{}
                   : preview::read_correction_table_state(file, text_value("sw2_prefix"));
  QString line = "人工修正表: 无";
  // The row count is shown only for a table that was read without error; a faulty one gets its own
  // wording below.
  if (table.exists && table.error.empty()) {
    line = QString("人工修正表: %1（%2 条）").arg(path_qstring(file)).arg(table.rows);
  } else if (table.exists) {
    line = QString("人工修正表: %1（有误，步骤 2 不会开始）").arg(path_qstring(file));
  }
  table_line_->setText(line);
  // A read error takes the place of the path here, as the line itself only says that there is one.
  table_line_->setToolTip(table.error.empty() ? path_qstring(file) : QString::fromStdString(table.error));
  // Existence alone decides, so a table with errors can still be opened and corrected.
  open_table_->setEnabled(table.exists);
}

QString DcsCorvane::correction_table_line() const { return table_line_ ? table_line_->text() : QString(); }

void DcsCorvane::_open_correction_table() {
  const std::filesystem::path file = correction_table_path();
  // Checked again on the click, because the button's state dates from the last refresh and the
  // file may have gone since.
  if (file.empty() || !path_exists(file)) {
    show_box(BoxKind::kWarning, "提示", "修正表尚不存在：\n" + path_qstring(file));
    return;
  }
  try {
    hooks_.open_document(path_qstring(file));
  } catch (const std::exception& failure) {
    show_box(BoxKind::kError, "打开失败",
             QString("无法打开修正表：%1").arg(QString::fromUtf8(failure.what())));
  }
}

void DcsCorvane::_make_starting_table() {
  const std::filesystem::path file = correction_table_path();
  if (file.empty()) {
    show_box(BoxKind::kWarning, "提示", "请先设定步骤 2 最终成图输出目录。");
    return;
  }
  try {
    // Built before the overwrite question, so a report that cannot be used ends in the catch below
    // without asking the user anything.
    const StartingTable table =
        make_starting_table(report::default_report_dir(path_from_utf8(text_value("sw2_out_dir"))));
    // The table holds an engineer's work: it is replaced only when asked to.
    if (path_exists(file) &&
        !hooks_.ask_question(this, "生成待修正清单",
                             QString("修正表已存在：\n%1\n\n覆盖它会丢失其中已填写的修正。是否覆盖？")
                                 .arg(path_qstring(file))))
      return;
    // Reached only for a new file or after a yes; declining leaves file, status line and preview
    // as they were.
    write_file_atomic(file, table.text, Durability::kOnDisk);
    set_status_text(QString("已生成待修正清单：%1（%2 个设备）").arg(path_qstring(file)).arg(table.rows));
  } catch (const std::exception& failure) {
    show_box(BoxKind::kError, "生成待修正清单",
             QString("未能生成待修正清单：%1").arg(QString::fromUtf8(failure.what())));
    return;
  }
  update_correction_table_line();
  // A hidden preview needs no reload, since _open_preview sets its folders again on every opening.
  if (preview_ && preview_->isVisible()) preview_->reload_keeping_place();
}

}  // namespace corvane::window
