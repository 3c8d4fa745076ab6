// Builds the bands of the workspace: header, KPI cards, tab bar, content area and status bar.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dcs_corvane/window/dcs_corvane.h"
#include "dcs_corvane/window/fonts.h"
#include "dcs_corvane/window/palette.h"
#include "dcs_corvane/window/widget_styles.h"

namespace corvane::window {
namespace {

// A frame in the card colour with a one-pixel border; the object name keeps the rule off its children.
QFrame* bordered_card(const char* name) {
  auto* frame = new QFrame;
  frame->setObjectName(name);
  // QLabel derives from QFrame, so a plain QFrame selector would also draw the border around the
  // labels inside the card.
  frame->setStyleSheet(QString("QFrame#%1 { background: %2; border: 1px solid %3; }")
                           .arg(name, COLOR_CARD_BG, COLOR_CARD_BORDER));
  return frame;
}

// Wraps `inner` in a transparent holder with outer margins, so the window background shows around it.
QWidget* with_margins(QWidget* inner, int left, int top, int right, int bottom) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(left, top, right, bottom);
  layout->setSpacing(0);
  // Adding inner to the layout makes holder its parent, so deleting holder deletes inner too.
  layout->addWidget(inner);
  return holder;
}

// A KPI card; its value label is handed out through `value_label` so runs can change it.
QFrame* create_kpi_card(const QString& title, const QString& value, const char* colour,
                        const char* value_name, QLabel*& value_label) {
  QFrame* card = bordered_card("kpi_card");
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(12, 5, 12, 5);
  layout->setSpacing(1);
  layout->addWidget(styled_label(title, ui_font(8), COLOR_TEXT_MUTED));
  // value_label is a reference to the caller's pointer, so this assignment fills the window's own
  // slot. The card owns the label, and the pointer is good only as long as the card exists.
  value_label = styled_label(value, mono_font(12, true), colour);
  value_label->setObjectName(value_name);
  layout->addWidget(value_label);
  return card;
}

}  // namespace

// Builds the bands from top to bottom and stores the widgets that later code changes: the KPI
// labels, tab buttons, step frames and status labels. Every piece ends up in the tree under
// central, which the window owns once it is set as the central widget.
void DcsCorvane::_render_workspace() {
  auto* central = new QWidget;
  central->setObjectName("central");
  central->setStyleSheet(QString("QWidget#central { background: %1; }").arg(COLOR_BG_MAIN));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  layout->addWidget(build_header());
  layout->addWidget(build_kpi_bar());
  layout->addWidget(build_tab_bar());

  auto* content = new QWidget;
  content->setObjectName("content_container");
  content->setStyleSheet(QString("QWidget#content_container { background: %1; }").arg(COLOR_BG_MAIN));
  content_layout_ = new QVBoxLayout(content);
  content_layout_->setContentsMargins(12, 0, 12, 4);
  content_layout_->setSpacing(0);
  // Both step views are created once and sit in the same layout, so changing tabs needs no
  // rebuilding and what a view holds can outlast a switch.
  step1_frame_ = _build_step1_view();
  step2_frame_ = _build_step2_view();
  content_layout_->addWidget(step1_frame_);
  content_layout_->addWidget(step2_frame_);
  // On a small screen the step views scroll instead of being cut off.
  auto* scroller = new QScrollArea;
  scroller->setObjectName("content_scroll");
  // The content must have its layout before it is handed over, since QScrollArea does not show a
  // widget whose layout is added afterwards. The scroll area also becomes its owner.
  scroller->setWidget(content);
  // The content follows the viewport's size while there is room; once the viewport is smaller than
  // the content's minimum size, scroll bars appear.
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setStyleSheet(QString("QScrollArea#content_scroll { background: %1; }").arg(COLOR_BG_MAIN));
  // This is the only band with a stretch factor, so extra window height goes to the step views
  // rather than to the bars around them.
  layout->addWidget(scroller, 1);

  layout->addWidget(build_status_bar());
  setCentralWidget(central);
  // The first tab is chosen last, when the tab buttons, both step frames and the status labels all
  // exist. Moving this call up would let it run while those pointers are still unset.
  _switch_tab("step1");
}

QWidget* DcsCorvane::build_header() {
  QFrame* header = bordered_card("header");
  header->setFixedHeight(70);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(18, 8, 18, 8);

  auto* titles = new QVBoxLayout;
  titles->setSpacing(1);
  // Equal stretches above and below keep the two title lines vertically centred in the
  // fixed-height header.
  titles->addStretch();
  titles->addWidget(styled_label("DCS Corvane", ui_font(13, true), COLOR_TEXT_MAIN));
  titles->addWidget(
      styled_label("工业级 DCS 组态图纸智能解析与全自动测点直灌系统", ui_font(8), COLOR_TEXT_MUTED));
  titles->addStretch();
  row->addLayout(titles);
  row->addStretch();

  QPushButton* pipeline = flat_button("一键全流程转换", ui_font(9, true), COLOR_WHITE, COLOR_ACCENT_RED,
                                      COLOR_ACCENT_RED_PRESSED, 16, 5);
  pipeline->setObjectName("btn_full_pipeline");
  // Qt does not support exceptions escaping a slot into its event loop, so the handler is wrapped
  // in guarded. Passing this as the context drops the connection when the window is destroyed.
  connect(pipeline, &QPushButton::clicked, this, guarded([this] { _start_full_pipeline(); }));
  row->addWidget(pipeline, 0, Qt::AlignVCenter);
  return header;
}

QWidget* DcsCorvane::build_kpi_bar() {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 6, 12, 4);
  row->setSpacing(3);
  // Figures of the runs of this session: "—" until a run has measured them.
  row->addWidget(create_kpi_card("图元识别率", "—", COLOR_PRIMARY, "kpi_bind_rate", kpi_values_[0]), 1);
  row->addWidget(create_kpi_card("已识别设备", "—", COLOR_SUCCESS, "kpi_devices", kpi_values_[1]), 1);
  row->addWidget(create_kpi_card("遥测模拟量", "—", COLOR_ACCENT_GOLD, "kpi_telemetry", kpi_values_[2]), 1);
  // Unlike the other three cards, this one starts with a status text instead of a dash.
  row->addWidget(create_kpi_card("解析引擎", "就绪在线", COLOR_KPI_VIOLET, "kpi_engine", kpi_values_[3]), 1);
  return bar;
}

QWidget* DcsCorvane::build_tab_bar() {
  auto* bar = new QFrame;
  bar->setObjectName("tab_bar");
  bar->setStyleSheet(QString("QFrame#tab_bar { background: %1; }").arg(COLOR_CARD_BG));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  btn_tab1_ = new QPushButton("步骤 1：DCS 原生转图");
  btn_tab1_->setObjectName("btn_tab1");
  btn_tab2_ = new QPushButton("步骤 2：测点穿透与脚本直灌");
  btn_tab2_->setObjectName("btn_tab2");
  // Only what stays the same for both tabs is set here; colours, padding and font depend on which
  // tab is active and come from apply_tab_styles.
  for (QPushButton* tab : {btn_tab1_, btn_tab2_}) {
    tab->setFlat(true);
    tab->setCursor(Qt::PointingHandCursor);
  }
  connect(btn_tab1_, &QPushButton::clicked, this, guarded([this] { _switch_tab("step1"); }));
  connect(btn_tab2_, &QPushButton::clicked, this, guarded([this] { _switch_tab("step2"); }));

  QLabel* arrow = styled_label("──────>", mono_font(9), COLOR_GOTO_PRESSED);
  arrow->setContentsMargins(6, 0, 6, 0);
  row->addWidget(btn_tab1_);
  row->addWidget(arrow);
  row->addWidget(btn_tab2_);
  // The trailing stretch takes the spare width, which keeps the tabs and the arrow packed at the
  // left.
  row->addStretch();
  return with_margins(bar, 12, 4, 12, 6);
}

// Needs both tab buttons, so build_tab_bar must have run. Each call restyles both, so exactly one
// looks active: with true, tab 1 is white on COLOR_PRIMARY and tab 2 has regular text on
// COLOR_INACTIVE_TAB; with false, tab 2 is white on COLOR_SUCCESS.
void DcsCorvane::apply_tab_styles(bool step1_active) {
  const auto style = [](QPushButton* tab, bool active, const char* colour) {
    tab->setFont(ui_font(9, active));
    // Setting a sheet replaces the button's previous one whole, so no colours of the former state
    // remain.
    tab->setStyleSheet(
        QString("QPushButton { color: %1; background: %2; border: none; padding: 5px 16px; }")
            .arg(active ? COLOR_WHITE : COLOR_TEXT_REGULAR, active ? colour : COLOR_INACTIVE_TAB));
  };
  style(btn_tab1_, step1_active, COLOR_PRIMARY);
  style(btn_tab2_, !step1_active, COLOR_SUCCESS);
}

QWidget* DcsCorvane::build_status_bar() {
  QFrame* bar = bordered_card("status_bar");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 4, 12, 4);
  lbl_status_ = styled_label("", ui_font(8), COLOR_TEXT_REGULAR);
  lbl_status_->setObjectName("lbl_status");
  lbl_status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lbl_status_sec_ = styled_label(kOfflineMode, ui_font(8), COLOR_TEXT_MUTED);
  lbl_status_sec_->setObjectName("lbl_status_sec");
  // The main status text takes the spare width and pushes the secondary label to the right edge.
  row->addWidget(lbl_status_, 1);
  row->addWidget(lbl_status_sec_);
  return bar;
}

}  // namespace corvane::window
