// Layout of the preview window and the flow from a chosen drawing to its rendered picture.
#include "dcs_corvane/window/preview/preview_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/files.h"
#include "dcs_corvane/window/fonts.h"
#include "dcs_corvane/window/palette.h"
#include "dcs_corvane/window/preview/correction_editor.h"
#include "dcs_corvane/window/preview/drawing_canvas.h"
#include "dcs_corvane/window/preview/drawing_list_panel.h"
#include "dcs_corvane/window/preview/mark_details_panel.h"
#include "dcs_corvane/window/preview/mark_style.h"
#include "dcs_corvane/window/preview/point_completion.h"
#include "dcs_corvane/window/qt_paths.h"
#include "dcs_corvane/window/widget_styles.h"

namespace corvane::window {
namespace {

using preview::DrawingForm;

struct FormButton {
  DrawingForm form;
  const char* text;
  const char* name;
};

// The table's order is the order of the toolbar buttons. A form without a row here gets no button,
// and form_name returns an empty string for it.
constexpr FormButton kFormButtons[] = {
    {DrawingForm::kDisplay, "原图 SVG", "preview_form_display"},
    {DrawingForm::kIntermediate, "中间 SVG", "preview_form_intermediate"},
    {DrawingForm::kFinal, "成图 SVG", "preview_form_final"},
};

QString form_name(DrawingForm form) {
  for (const FormButton& button : kFormButtons) {
    if (button.form == form) return button.text;
  }
  return {};
}

// A small swatch and its caption for the legend.
QLabel* legend_entry(const QPen& pen, const QString& caption) {
  // The swatch is a character in the pen's colour: a square for solid pens and a dashed stroke for
  // every other line style, so dashed and dash-dotted pens look alike here.
  auto* label = new QLabel(QString("<span style='color:%1; font-weight:bold;'>%2</span> %3")
                               .arg(pen.color().name(), pen.style() == Qt::SolidLine ? "■" : "┅", caption));
  label->setFont(ui_font(8));
  return label;
}

}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("preview_window");
  setWindowTitle("成图预览");
  resize(1280, 800);
  // With one thread, loads run one after another in the order they were asked for.
  loader_.setMaxThreadCount(1);
  renderer_ = new DrawingRenderer(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  notice_ = new QLabel;
  notice_->setObjectName("preview_notice");
  notice_->setWordWrap(true);
  notice_->setFont(ui_font(9));
  notice_->setStyleSheet(
      "QLabel { color: #92400e; background: #fef3c7; border: 1px solid #fcd34d; padding: 4px; }");
  notice_->hide();
  layout->addWidget(notice_);

  auto* splitter = new QSplitter(Qt::Horizontal);
  list_ = new DrawingListPanel;
  splitter->addWidget(list_);
  auto* centre = new QWidget;
  auto* centre_layout = new QVBoxLayout(centre);
  centre_layout->setContentsMargins(0, 0, 0, 0);
  centre_layout->setSpacing(4);
  // The toolbar is built before canvas_ exists. Its handlers reach canvas_ through `this` only
  // when a control is used, so nothing in build_toolbar may touch the canvas directly.
  centre_layout->addWidget(build_toolbar());
  canvas_ = new DrawingCanvas;
  centre_layout->addWidget(canvas_, 1);
  centre_layout->addWidget(build_legend());
  splitter->addWidget(centre);
  auto* side = new QWidget;
  auto* side_layout = new QVBoxLayout(side);
  side_layout->setContentsMargins(0, 0, 0, 0);
  details_ = new MarkDetailsPanel;
  side_layout->addWidget(details_, 1);
  editor_ = new CorrectionEditor;
  side_layout->addWidget(editor_);
  splitter->addWidget(side);
  // Extra width goes to the centre column alone; the list and the side panel keep theirs when the
  // window grows.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setStretchFactor(2, 0);
  splitter->setSizes({260, 780, 240});
  layout->addWidget(splitter, 1);

  // show_drawing moves the list's selection, which comes back here as drawing_chosen. The
  // comparison with current_ ends that loop.
  connect(list_, &DrawingListPanel::drawing_chosen, this, [this](int index) {
    if (index != current_) show_drawing(index);
  });
  connect(list_, &DrawingListPanel::hit_chosen, this, &PreviewWindow::on_hit_chosen);
  connect(canvas_, &DrawingCanvas::mark_clicked, this, &PreviewWindow::on_mark_clicked);
  connect(renderer_, &DrawingRenderer::rendered, this, &PreviewWindow::on_rendered);

  completion_ = new PointCompletion(this);
  connect(editor_, &CorrectionEditor::save_requested, this, &PreviewWindow::correct_selected);
  connect(editor_, &CorrectionEditor::exclude_requested, this, &PreviewWindow::exclude_selected);
  connect(editor_, &CorrectionEditor::undo_requested, this, &PreviewWindow::undo_selected);
  connect(editor_, &CorrectionEditor::completions_wanted, this, [this](const QString& text) {
    // The domain of the selected device puts points of the same domain first among the
    // completions. Without a selected mark it is empty, and an empty tag field asks for nothing.
    const int mark = canvas_->selected_mark();
    const std::string domain = catalog_ && current_ >= 0 && mark >= 0
                                   ? catalog_->drawings[current_].marks[mark].domain
                                   : std::string();
    if (!text.isEmpty()) completion_->request(text, QString::fromStdString(domain));
  });
  connect(completion_, &PointCompletion::answered, editor_, &CorrectionEditor::offer_completions);
  // N and Shift+N step through the open devices; typed into the tag field they stay letters.
  auto* next = new QShortcut(QKeySequence(Qt::Key_N), this);
  connect(next, &QShortcut::activated, this, [this] { step_to_open_device(false); });
  auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_N), this);
  connect(previous, &QShortcut::activated, this, [this] { step_to_open_device(true); });
  canvas_->show_message("正在读取图纸…");
}

PreviewWindow::~PreviewWindow() {
  // Loads not yet started are dropped first, so the wait covers only the one under way. That task
  // uses `this` to post its result, so the window must not go before it ends.
  loader_.clear();
  loader_.waitForDone();
}

QWidget* PreviewWindow::build_toolbar() {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  caption_ = styled_label("", ui_font(9, true), COLOR_TEXT_MAIN);
  caption_->setObjectName("preview_caption");
  row->addWidget(caption_);
  row->addStretch();

  QPushButton* next =
      flat_button("下一个待处理", ui_font(8, true), COLOR_WHITE, COLOR_PRIMARY, COLOR_PRIMARY_HOVER, 10, 3);
  next->setObjectName("preview_next_open");
  next->setToolTip(
      "选中下一个待处理的设备（快捷键 N；Shift+N 上一个）：先未解析，再逻辑图库中没有的猜测，再其余猜测");
  connect(next, &QPushButton::clicked, this, [this] { step_to_open_device(false); });
  row->addWidget(next);
  work_line_ = styled_label("", ui_font(8), COLOR_TEXT_MUTED);
  work_line_->setObjectName("preview_work_line");
  row->addWidget(work_line_);
  rerun_ = flat_button("应用修正并重新运行步骤 2(&R)", ui_font(8, true), COLOR_WHITE, COLOR_SUCCESS,
                       COLOR_SUCCESS_HOVER, 10, 3);
  rerun_->setObjectName("preview_rerun");
  rerun_->setToolTip("按修正表重新运行步骤 2（进度与日志在主窗口），完成后回到当前图纸与图元");
  // The window does not run step 2 itself; it only emits the request.
  connect(rerun_, &QPushButton::clicked, this, [this] { emit rerun_requested(); });
  row->addWidget(rerun_);

  forms_ = new QButtonGroup(this);
  forms_->setExclusive(true);
  for (const FormButton& form : kFormButtons) {
    QPushButton* button =
        flat_button(form.text, ui_font(8), COLOR_TEXT_MAIN, COLOR_INACTIVE_TAB, COLOR_GOTO_BUTTON, 10, 3);
    button->setObjectName(form.name);
    button->setCheckable(true);
    button->setStyleSheet(
        button->styleSheet() +
        QString("QPushButton:checked { background: %1; color: %2; }").arg(COLOR_SUCCESS, COLOR_WHITE));
    // The enum value serves as the button id, which lets idClicked be cast back to a form and lets
    // other methods find a button by its form.
    forms_->addButton(button, static_cast<int>(form.form));
    row->addWidget(button);
  }
  // Checking a button from code does not emit idClicked, so no picture is requested while the
  // window is being built. form_ is not set here, so its initial value has to be the same form.
  forms_->button(static_cast<int>(DrawingForm::kFinal))->setChecked(true);
  connect(forms_, &QButtonGroup::idClicked, this,
          [this](int id) { show_form(static_cast<DrawingForm>(id)); });

  show_marks_ = new QCheckBox("显示标注");
  show_marks_->setObjectName("preview_show_marks");
  show_marks_->setFont(ui_font(8));
  // Set before the connection below, because toggled also fires for changes made from code and
  // canvas_ does not exist yet.
  show_marks_->setChecked(true);
  connect(show_marks_, &QCheckBox::toggled, this, [this](bool on) { canvas_->set_marks_visible(on); });
  row->addWidget(show_marks_);

  QPushButton* fit =
      flat_button("适应窗口", ui_font(8), COLOR_TEXT_MAIN, COLOR_GOTO_BUTTON, COLOR_GOTO_PRESSED, 10, 3);
  fit->setObjectName("preview_fit");
  QPushButton* actual =
      flat_button("1:1", ui_font(8), COLOR_TEXT_MAIN, COLOR_GOTO_BUTTON, COLOR_GOTO_PRESSED, 10, 3);
  actual->setObjectName("preview_actual_size");
  connect(fit, &QPushButton::clicked, this, [this] { canvas_->fit_to_window(); });
  connect(actual, &QPushButton::clicked, this, [this] { canvas_->actual_size(); });
  row->addWidget(fit);
  row->addWidget(actual);
  return bar;
}

// Each entry is drawn from a sample mark passed through mark_pen, so a colour or line style
// changed there shows up in the legend without an edit here.
QWidget* PreviewWindow::build_legend() {
  auto* legend = new QWidget;
  auto* row = new QHBoxLayout(legend);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  using preview::MarkClass;
  using preview::MarkKind;
  for (MarkClass mark_class :
       {MarkClass::kConfirmed, MarkClass::kInferred, MarkClass::kGuessed, MarkClass::kMissing,
        MarkClass::kManual, MarkClass::kExcluded, MarkClass::kUnknown}) {
    preview::Mark sample;
    sample.mark_class = mark_class;
    // fromUtf8 receives only a pointer and reads up to the terminating null, so the labels must be
    // null-terminated, as string literals are.
    row->addWidget(legend_entry(mark_pen(sample, false), QString("设备·%1").arg(QString::fromUtf8(
                                                             preview::mark_class_label(mark_class).data()))));
  }
  for (MarkKind kind : {MarkKind::kValue, MarkKind::kAlarm, MarkKind::kBar}) {
    preview::Mark sample;
    sample.kind = kind;
    row->addWidget(
        legend_entry(mark_pen(sample, false), QString::fromUtf8(preview::mark_kind_label(kind).data())));
  }
  row->addStretch();
  return legend;
}

// isVisible() is also false while the window itself is not shown, so the result is empty then even
// if a notice has been set.
QString PreviewWindow::notice() const { return notice_->isVisible() ? notice_->text() : QString(); }

// Loads the catalog and the correction table on the loader thread, then hands both to
// apply_catalog on the window's thread. The task works on its own copies of the arguments, since
// folders_ and setup_ may be replaced by a later call while it runs.
void PreviewWindow::set_folders(const preview::PreviewFolders& folders, const CorrectionSetup& corrections) {
  folders_ = folders;
  setup_ = corrections;
  const int generation = ++load_generation_;
  // The cached pictures are dropped because the files may have been written again since they were
  // rendered.
  renderer_->clear_cache();
  // An empty library folder leaves the completion with the library it already has.
  if (!setup_.sama_dir.empty()) completion_->set_library(setup_.sama_dir);
  loader_.start([this, folders, corrections, generation] {
    auto catalog = std::make_shared<const preview::PreviewCatalog>(preview::load_preview_catalog(folders));
    preview::CorrectionTableState table;
    // Without a table path `table` keeps its default state and is still passed on.
    if (!corrections.table.empty())
      table = preview::read_correction_table_state(corrections.table, corrections.unit_prefix);
    // The destructor waits for this task; a result for a window gone meanwhile is dropped with its events.
    QMetaObject::invokeMethod(
        this,
        [this, catalog, table = std::move(table), generation]() mutable {
          // Only the newest load counts: if two calls take generations 4 and 5, the result
          // carrying 4 finds load_generation_ at 5 and is discarded.
          if (generation == load_generation_) apply_catalog(catalog, std::move(table));
        },
        Qt::QueuedConnection);
  });
}

void PreviewWindow::apply_catalog(std::shared_ptr<const preview::PreviewCatalog> catalog,
                                  preview::CorrectionTableState table) {
  // Must be read before catalog_ is replaced, because current_ is an index into the old catalog. A
  // place remembered in keep_place_ goes before the drawing on display; with neither, the name is
  // empty.
  const std::string keep_name = keep_place_                 ? keep_place_->drawing
                                : catalog_ && current_ >= 0 ? catalog_->drawings[current_].name
                                                            : std::string();
  catalog_ = std::move(catalog);
  // The old index means nothing in the new catalog. It would also make the drawing_chosen handler
  // skip a drawing that kept its position: with current_ still 3, drawing 3 would not be shown
  // again.
  current_ = -1;
  open_order_ = preview::open_device_order(*catalog_);
  notice_->setText(QString::fromStdString(catalog_->notice));
  notice_->setVisible(!catalog_->notice.empty());
  apply_table(std::move(table));
  list_->set_catalog(catalog_, keep_name, progress_);  // selects a drawing, which shows it
  // An empty list emits no drawing_chosen, so show_drawing does not run and the marks and caption
  // of the earlier catalog have to be cleared here.
  if (catalog_->drawings.empty()) {
    canvas_->set_marks({});
    canvas_->show_message("成图目录中没有图纸。请先运行步骤 2。");
    caption_->clear();
  }
  emit catalog_loaded();
}

// Shows one drawing: list selection, caption, marks, form buttons, selected mark, then the
// picture. An index out of range, or a call before a catalog is there, changes nothing.
void PreviewWindow::show_drawing(int index) {
  if (!catalog_ || index < 0 || index >= static_cast<int>(catalog_->drawings.size())) return;
  current_ = index;
  // The list follows a drawing shown from elsewhere (a search hit, a caller); current_ is set first,
  // so the list's own signal comes back as a no-op.
  list_->select_drawing(static_cast<size_t>(index));
  const preview::PreviewDrawing& drawing = catalog_->drawings[index];
  caption_->setText(QString::fromStdString(drawing.name));
  // The marks are replaced before one is selected below, since a mark index counts within the
  // drawing's own marks.
  canvas_->set_marks(drawing.marks);
  refresh_pending_marks();
  update_form_buttons();
  // After a run the same element is selected again and the view stays where it was.
  const std::optional<Place> place = std::exchange(keep_place_, std::nullopt);
  int keep_mark = -1;
  // keep_place_ has been emptied above, so it serves the first drawing shown after it was set and
  // no later one. A drawing of another name selects no mark.
  if (place && place->drawing == drawing.name) {
    for (size_t m = 0; m < drawing.marks.size(); ++m) {
      // Both id and kind must match, so an element of another kind with the same id is not
      // selected in its place.
      if (drawing.marks[m].id == place->mark_id && drawing.marks[m].kind == place->mark_kind)
        keep_mark = static_cast<int>(m);
    }
  }
  // Called for -1 as well, so that the details shown for the previous drawing's mark do not stay
  // behind.
  on_mark_clicked(keep_mark);
  request_render(/*keep_view=*/place.has_value());
}

// Before a drawing is shown this only records the form, and request_render returns at once; the
// first drawing then appears in that form. setChecked does not emit idClicked, so the method is
// not entered a second time.
void PreviewWindow::show_form(DrawingForm form) {
  form_ = form;
  if (QAbstractButton* button = forms_->button(static_cast<int>(form))) button->setChecked(true);
  request_render(/*keep_view=*/true);
}

// Needs a catalog and a valid current_; show_drawing calls it after checking both.
void PreviewWindow::update_form_buttons() {
  const preview::PreviewDrawing& drawing = catalog_->drawings[current_];
  for (const FormButton& form : kFormButtons) {
    const std::filesystem::path& path = drawing.form(form.form);
    QAbstractButton* button = forms_->button(static_cast<int>(form.form));
    // A button is disabled both when the catalog has no path for the form and when the file is not
    // on disk. The chosen form stays chosen even then, and the canvas gets a message instead of a
    // picture.
    button->setEnabled(!path.empty() && path_exists(path));
    button->setToolTip(path.empty() ? QString("找不到此图纸的%1").arg(form.text) : path_qstring(path));
  }
}

// Either puts a message on the canvas at once or asks the renderer, whose answer arrives in
// on_rendered. drawing_shown is emitted on both routes.
void PreviewWindow::request_render(bool keep_view) {
  if (!catalog_ || current_ < 0) return;
  const preview::PreviewDrawing& drawing = catalog_->drawings[current_];
  const std::filesystem::path& path = drawing.form(form_);
  if (path.empty()) {
    // With no path awaited, a render still under way for an earlier drawing is ignored when it
    // arrives and cannot replace the message.
    pending_path_.clear();
    // The most specific reason comes first: a refused name, then a failed step 2, which explains
    // only a missing final form, and otherwise simply that the form was not found.
    canvas_->show_message(
        drawing.name_refused ? QString::fromStdString(drawing.error)
        : drawing.failed && form_ == DrawingForm::kFinal
            ? QString("步骤 2 未能生成此图纸：\n%1").arg(QString::fromStdString(drawing.error))
            : QString("找不到此图纸的%1").arg(form_name(form_)));
    emit drawing_shown();
    return;
  }
  // Both pending values must be set before request(): for a cached picture the renderer emits
  // `rendered` inside that call, so on_rendered runs before it returns.
  pending_path_ = path_qstring(path);
  pending_keep_view_ = keep_view;
  renderer_->request(pending_path_);
}

void PreviewWindow::on_rendered(const RenderedDrawing& drawing) {
  // If A and then B were requested, pending_path_ holds B and a late picture of A is dropped here.
  if (drawing.path != pending_path_) return;  // an older request
  // An empty pending_path_ also tells on_hit_chosen that no picture is on its way.
  pending_path_.clear();
  canvas_->show_drawing(drawing, pending_keep_view_);
  // Centring follows show_drawing, so it acts on the new picture. After a failed render the focus
  // is discarded as well, so it cannot move the view of a later drawing.
  if (pending_focus_ && drawing.error.isEmpty()) canvas_->centre_on(*pending_focus_);
  pending_focus_.reset();
  emit drawing_shown();
}

void PreviewWindow::on_mark_clicked(int index) {
  canvas_->select_mark(index);
  show_selected_details();
}

void PreviewWindow::on_hit_chosen(int drawing, int mark, const QRectF& box) {
  // The list has normally switched drawings already through drawing_chosen; this covers the case
  // where it has not. It must precede the selection below, because show_drawing sets a selection
  // of its own.
  if (drawing != current_) show_drawing(drawing);
  on_mark_clicked(mark);
  // A hit without a known box arrives as a null rectangle: the mark is selected and the view is
  // left alone.
  if (box.isNull()) return;
  // Nothing is pending when the drawing was already on display or its picture came straight from
  // the cache, so the view can move now.
  if (pending_path_.isEmpty()) {
    canvas_->centre_on(box);
  } else {
    pending_focus_ = box;  // applied once the picture is there
  }
}

}  // namespace corvane::window
