// Builds the two step views: settings group with its rows, button row, progress bar and run log.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "dcs_corvane/window/dcs_corvane.h"
#include "dcs_corvane/window/directory_drop.h"
#include "dcs_corvane/window/fonts.h"
#include "dcs_corvane/window/palette.h"
#include "dcs_corvane/window/path_fields.h"
#include "dcs_corvane/window/run_console.h"
#include "dcs_corvane/window/widget_styles.h"

namespace corvane::window {
namespace {

// What differs between the two step views.
struct StepLook {
  const char* name;  // object-name suffix: "sw1" or "sw2"
  const char* colour;
  const char* hover;
};

// The start button takes its colours from here, but the group box and the rows get the same
// constants as arguments in the two view builders, so recolouring a step means changing both
// places.
constexpr StepLook kStep1Look{"sw1", COLOR_PRIMARY, COLOR_PRIMARY_HOVER};
constexpr StepLook kStep2Look{"sw2", COLOR_SUCCESS, COLOR_SUCCESS_HOVER};

const StepLook& look_of(Step step) { return step == Step::kStep1 ? kStep1Look : kStep2Look; }

// Returns a view without a parent, so the caller must place it in a layout or delete it. `layout`
// is output only: whatever it pointed to is overwritten, and the new layout belongs to the view.
// Margins and spacing are zero because the builders set the vertical gaps themselves with
// addSpacing().
QWidget* new_view(const char* name, QVBoxLayout*& layout) {
  auto* view = new QWidget;
  view->setObjectName(name);
  layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return view;
}

// Hands back the group box and, through `grid`, the layout its rows go into: captions in column 0,
// fields in column 1, browse buttons in column 2.
QGroupBox* settings_group(const QString& title, const char* colour, QGridLayout*& grid) {
  auto* group = new QGroupBox(title);
  group->setFont(ui_font(9, true));
  // The title is drawn inside the top margin (subcontrol-origin: margin), so the 12px must leave
  // room for the 9-point title; a smaller margin would push it into the border.
  group->setStyleSheet(QString("QGroupBox { background: %1; border: 1px solid %2; margin-top: 12px; }"
                               "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                               " left: 8px; padding: 0 2px; color: %3; }")
                           .arg(COLOR_CARD_BG, COLOR_CARD_BORDER, colour));
  grid = new QGridLayout(group);
  grid->setContentsMargins(8, 8, 8, 4);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(4);
  // Only the field column takes spare width; captions and buttons keep their natural size.
  grid->setColumnStretch(1, 1);
  return group;
}

QString field_sheet(const char* colour) {
  return QString("QLineEdit { color: %1; background: %2; border: 1px solid %3; padding: 2px; }")
      .arg(colour, COLOR_INPUT_BG, COLOR_CARD_BORDER);
}

}  // namespace

// Adds one setting to the grid and ties its field to the entry that text_setting(key) returns,
// which is how other code finds the widget later. With `browse` false, as for "sw1_jump_prefix",
// the row has no button and accepts no dropped folder, and `colour` and `hover` go unused.
void DcsCorvane::make_row(QGridLayout* grid, int row, const QString& label, std::string_view key, bool browse,
                          const char* colour, const char* hover) {
  QLabel* caption = styled_label(label, ui_font(9), COLOR_TEXT_MAIN);
  caption->setContentsMargins(0, 3, 0, 3);
  grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);

  // `key` must name a known setting, since the result is dereferenced at once.
  TextSetting* setting = text_setting(key);
  auto* field = new CharWidthLineEdit(75);
  field->setObjectName(setting->key);
  field->setFont(mono_font(9));
  field->setStyleSheet(field_sheet(COLOR_TEXT_MAIN));
  // `->` binds tighter than `.*`, so this reads the string of initial_ that the entry's member
  // pointer selects.
  const QString stored = QString::fromStdString(initial_.*setting->member);
  // Path settings are tidied before they are first shown as well as on later edits; other text
  // appears exactly as stored.
  field->setText(setting->path ? clean_path_field_text(stored) : stored);
  if (setting->path) clean_path_field_on_edit(field);
  setting->field = field;
  grid->addWidget(field, row, 1);

  if (browse) {
    QPushButton* button = flat_button("浏览...", ui_font(8), COLOR_WHITE, colour, hover, 10, 2);
    button->setObjectName(QString("browse_%1").arg(setting->key));
    // The click handler outlives this call and a string_view owns no characters, so the lambda
    // captures a copy.
    const std::string owned_key(key);
    connect(button, &QPushButton::clicked, this, guarded([this, owned_key] { _choose_dir(owned_key); }));
    // A folder dropped on the field is taken and saved as a chosen one is.
    accept_folder_drops(field, [this, field](const QString& folder) {
      // guarded() returns a callable and the trailing () runs it at once, which puts a drop
      // through the same wrapper as a button click.
      guarded([this, field, folder] {
        field->setText(clean_path_field_text(folder));
        _save_config();
      })();
    });
    grid->addWidget(button, row, 2);
  }
}

QWidget* DcsCorvane::_build_step1_view() {
  QVBoxLayout* layout = nullptr;
  QWidget* view = new_view("step1_frame", layout);
  QGridLayout* grid = nullptr;
  QGroupBox* group = settings_group(" 步骤 1：工程目录设置 ", COLOR_PRIMARY, grid);
  make_row(grid, 0, "DCS 原图 SVG 目录:", "sw1_svg_dir", true, COLOR_PRIMARY, COLOR_PRIMARY_HOVER);
  make_row(grid, 1, "DCS 原生工程目录 (.gbp / .gbw):", "sw1_gbp_dir", true, COLOR_PRIMARY,
           COLOR_PRIMARY_HOVER);
  make_row(grid, 2, "步骤 1 输出目录 (中间 SVG):", "sw1_out_dir", true, COLOR_PRIMARY, COLOR_PRIMARY_HOVER);
  make_row(grid, 3, "画面跳转路径前缀 (可选，如 1DCS/ 或留空):", "sw1_jump_prefix", false, COLOR_PRIMARY,
           COLOR_PRIMARY_HOVER);
  layout->addWidget(group);
  layout->addSpacing(6);
  layout->addWidget(build_button_row(Step::kStep1));
  build_log_block(Step::kStep1, layout);
  return view;
}

QWidget* DcsCorvane::_build_step2_view() {
  QVBoxLayout* layout = nullptr;
  QWidget* view = new_view("step2_frame", layout);
  QGridLayout* grid = nullptr;
  QGroupBox* group = settings_group(" 步骤 2：测点直灌与 SAMA 穿透设置 ", COLOR_SUCCESS, grid);
  make_row(grid, 0, "步骤 1 转出的 SVG 目录:", "sw2_raw_dir", true, COLOR_SUCCESS, COLOR_SUCCESS_HOVER);
  make_row(grid, 1, "SAMA 逻辑图根目录:", "sw2_sama_dir", true, COLOR_SUCCESS, COLOR_SUCCESS_HOVER);
  make_row(grid, 2, "步骤 2 最终成图输出目录:", "sw2_out_dir", true, COLOR_SUCCESS, COLOR_SUCCESS_HOVER);

  // This row is built by hand because its field is short, bold and gold and has no browse button.
  // It therefore has to do what make_row() does for the others, including setting `prefix->field`.
  QLabel* prefix_label = styled_label("目标机组测点前缀 (如 DCS05.):", ui_font(9, true), COLOR_ACCENT_GOLD);
  prefix_label->setContentsMargins(0, 3, 0, 3);
  grid->addWidget(prefix_label, 3, 0, Qt::AlignLeft | Qt::AlignVCenter);
  TextSetting* prefix = text_setting("sw2_prefix");
  auto* prefix_field = new CharWidthLineEdit(25);
  prefix_field->setObjectName(prefix->key);
  prefix_field->setFont(mono_font(10, true));
  prefix_field->setStyleSheet(field_sheet(COLOR_ACCENT_GOLD));
  // Column 1 stretches, so the fixed policy and the left alignment are what hold this field at its
  // 25-character width.
  prefix_field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  prefix_field->setText(QString::fromStdString(initial_.sw2_prefix));
  prefix->field = prefix_field;
  grid->addWidget(prefix_field, 3, 1, Qt::AlignLeft);

  pinyin_box_ = new QCheckBox("最终成图与跳转函数启用全拼英文 (风格B: 如 1004_Amomeiji.svg)");
  pinyin_box_->setObjectName("sw2_use_pinyin");
  pinyin_box_->setFont(ui_font(9, true));
  pinyin_box_->setStyleSheet(
      QString("QCheckBox { color: %1; background: %2; }").arg(COLOR_SUCCESS, COLOR_CARD_BG));
  pinyin_box_->setChecked(initial_.sw2_use_pinyin);
  grid->addWidget(pinyin_box_, 4, 1, Qt::AlignLeft);
  // Spans columns 1 and 2, so the row also uses the width of the browse buttons above it.
  grid->addWidget(build_correction_table_row(), 5, 1, 1, 2);
  // The line follows the output folder and the prefix as they are edited.
  for (const char* key : {"sw2_out_dir", "sw2_prefix"}) {
    // Both fields must exist by now: make_row() created the first and the hand-built row the
    // second.
    connect(text_setting(key)->field, &QLineEdit::editingFinished, this,
            guarded([this] { update_correction_table_line(); }));
  }
  // Filling a field with setText() does not emit editingFinished, so the line needs this first
  // update. It comes after the fields and the row are built.
  update_correction_table_line();

  layout->addWidget(group);
  layout->addSpacing(6);
  layout->addWidget(build_button_row(Step::kStep2));
  build_log_block(Step::kStep2, layout);
  return view;
}

// Serves both steps: `look` supplies names and colours, `first` picks texts and actions. Buttons
// are created and connected first, and their order on screen comes from the addWidget() calls near
// the end.
QWidget* DcsCorvane::build_button_row(Step step) {
  const StepLook& look = look_of(step);
  const bool first = step == Step::kStep1;
  auto* row_widget = new QWidget;
  auto* row = new QHBoxLayout(row_widget);
  row->setContentsMargins(0, 3, 0, 3);
  row->setSpacing(6);

  QPushButton* start = flat_button(first ? "开始执行步骤 1" : "开始执行步骤 2", ui_font(9, true), COLOR_WHITE,
                                   look.colour, look.hover, 18, 5);
  start->setObjectName(QString("btn_start_%1").arg(look.name));
  QPushButton* open = flat_button(first ? "打开输出目录" : "打开最终成图目录", ui_font(8), COLOR_TEXT_MAIN,
                                  COLOR_INACTIVE_TAB, COLOR_GOTO_BUTTON, 12, 5);
  open->setObjectName(QString("btn_open_%1").arg(look.name));
  QPushButton* go = flat_button(first ? "进入步骤 2 >>" : "<< 返回步骤 1", ui_font(8), COLOR_TEXT_MAIN,
                                COLOR_GOTO_BUTTON, COLOR_GOTO_PRESSED, 14, 5);
  // Named after the view it leads to, unlike its neighbours: the step 1 row holds "btn_start_sw1"
  // but "btn_goto_step2".
  go->setObjectName(QString("btn_goto_%1").arg(first ? "step2" : "step1"));
  // Styled as the open-folder button beside it; enabled once this step has written a report.
  QPushButton* report =
      flat_button("查看报告", ui_font(8), COLOR_TEXT_MAIN, COLOR_INACTIVE_TAB, COLOR_GOTO_BUTTON, 12, 5);
  report->setObjectName(QString("btn_report_%1").arg(look.name));
  report->setEnabled(false);
  report->setToolTip("在系统浏览器中打开本步骤最近一次运行的报告");
  // Slot 0 is step 1 and slot 1 is step 2, the same mapping show_run_record() uses to enable the
  // button.
  report_buttons_[first ? 0 : 1] = report;
  connect(report, &QPushButton::clicked, this, guarded([this, step] { _open_report(step); }));

  if (first) {
    connect(start, &QPushButton::clicked, this, guarded([this] { _start_sw1_batch(); }));
    // The folder is read at the click, so an edit made after the view was built counts.
    connect(open, &QPushButton::clicked, this,
            guarded([this] { _open_folder(QString::fromStdString(text_value("sw1_out_dir"))); }));
    connect(go, &QPushButton::clicked, this, guarded([this] { _switch_tab("step2"); }));
  } else {
    connect(start, &QPushButton::clicked, this, guarded([this] { _start_sw2_batch(); }));
    connect(open, &QPushButton::clicked, this,
            guarded([this] { _open_folder(QString::fromStdString(text_value("sw2_out_dir"))); }));
    connect(go, &QPushButton::clicked, this, guarded([this] { _switch_tab("step1"); }));
  }
  row->addWidget(start);
  row->addWidget(open);
  row->addWidget(report);
  if (!first) {
    // Step 2 alone gets this button, because the preview shows the drawings of its output folder.
    QPushButton* preview =
        flat_button("预览成图", ui_font(8), COLOR_TEXT_MAIN, COLOR_INACTIVE_TAB, COLOR_GOTO_BUTTON, 12, 5);
    preview->setObjectName("btn_preview_sw2");
    connect(preview, &QPushButton::clicked, this, guarded([this] { _open_preview(); }));
    row->addWidget(preview);
  }
  // The stretch pushes the view-switch button to the right edge, away from the actions.
  row->addStretch();
  row->addWidget(go);
  return row_widget;
}

// Appends the progress bar, the log header and the console to the view, then stores bar and
// console in the step's members. run_log() and progress_bar() return those members, so both views
// must be built before a full run, which clears both logs.
void DcsCorvane::build_log_block(Step step, QVBoxLayout* view_layout) {
  const StepLook& look = look_of(step);
  const bool first = step == Step::kStep1;

  auto* bar = new QProgressBar;
  bar->setObjectName(QString("%1_pbar").arg(look.name));
  bar->setOrientation(Qt::Horizontal);
  bar->setTextVisible(false);
  // Only a starting range: a run can set its own maximum through set_progress_maximum().
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setFixedHeight(16);
  view_layout->addSpacing(3);
  view_layout->addWidget(bar);
  view_layout->addSpacing(3);

  auto* header = new QWidget;
  auto* header_row = new QHBoxLayout(header);
  header_row->setContentsMargins(0, 2, 0, 2);
  header_row->addWidget(styled_label(first ? "步骤 1 运行日志" : "步骤 2 运行日志", ui_font(8, true),
                                     COLOR_TEXT_MAIN, COLOR_BG_MAIN));
  header_row->addStretch();
  QPushButton* clear =
      flat_button("清空日志", ui_font(8), COLOR_TEXT_MUTED, COLOR_INACTIVE_TAB, COLOR_GOTO_BUTTON, 6, 1);
  clear->setObjectName(QString("btn_clear_%1").arg(look.name));
  header_row->addWidget(clear);
  view_layout->addWidget(header);

  auto* console = new RunConsole;
  console->setObjectName(QString("%1_log").arg(look.name));
  _init_terminal_tags(console);
  // Stretch 1 gives the console the spare height, while the widgets above it keep theirs.
  view_layout->addWidget(console, 1);
  // Captures this view's own console, so the other step's log is untouched.
  connect(clear, &QPushButton::clicked, this, guarded([console] { console->clear(); }));

  (first ? sw1_log_ : sw2_log_) = console;
  (first ? sw1_pbar_ : sw2_pbar_) = bar;
}

}  // namespace corvane::window
