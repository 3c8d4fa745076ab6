// The drawing list, its filter and the search across drawings.
#include "dcs_corvane/window/preview/drawing_list_panel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include "dcs_corvane/window/fonts.h"
#include "dcs_corvane/window/palette.h"
#include "dcs_corvane/window/preview/mark_style.h"
#include "dcs_corvane/window/widget_styles.h"

namespace corvane::window {
namespace {

// Each item carries its index into catalog_->drawings under this role. The filter leaves drawings
// out, so a row number alone does not tell which drawing a row shows.
constexpr int kDrawingRole = Qt::UserRole;
constexpr size_t kHitLimit = 1000;

QIcon dot_icon(const QColor& colour) {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(1, 1, 10, 10);
  return QIcon(pixmap);
}

// Without a report only the kUnknown count is shown. With one, 5 confirmed, 2 inferred, 1 guessed
// and 0 missing give "确认 5 · 推断 2 · 猜测 1 · 未解析 0".
QString count_line(const preview::PreviewDrawing& drawing, bool from_report) {
  using preview::MarkClass;
  // The enum's numeric value is the position in `counts`, so the order of MarkClass and the layout
  // of that array have to change together.
  const auto count = [&](MarkClass c) { return drawing.counts[static_cast<size_t>(c)]; };
  if (!from_report) return QString("设备 %1（类别未知）").arg(count(MarkClass::kUnknown));
  QString line = QString("确认 %1 · 推断 %2 · 猜测 %3 · 未解析 %4")
                     .arg(count(MarkClass::kConfirmed))
                     .arg(count(MarkClass::kInferred))
                     .arg(count(MarkClass::kGuessed))
                     .arg(count(MarkClass::kMissing));
  // Corrected devices are shown only where a correction table was used.
  if (count(MarkClass::kManual) + count(MarkClass::kExcluded) > 0)
    line += QString(" · 人工 %1 · 排除 %2").arg(count(MarkClass::kManual)).arg(count(MarkClass::kExcluded));
  return line;
}

}  // namespace

DrawingListPanel::DrawingListPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 6, 0);
  layout->setSpacing(4);
  layout->addWidget(styled_label("图纸", ui_font(9, true), COLOR_TEXT_MAIN));
  only_unresolved_ = new QCheckBox("只看有未解析设备的图纸");
  only_unresolved_->setObjectName("preview_only_unresolved");
  only_unresolved_->setFont(ui_font(9));
  layout->addWidget(only_unresolved_);
  drawings_ = new QListWidget;
  drawings_->setObjectName("preview_drawings");
  drawings_->setFont(ui_font(9));
  layout->addWidget(drawings_, 3);

  search_ = new QLineEdit;
  search_->setObjectName("preview_search");
  search_->setPlaceholderText("搜索测点、图元 id 或文字（全部图纸）");
  search_->setClearButtonEnabled(true);
  search_->setFont(ui_font(9));
  layout->addWidget(search_);
  results_ = new QListWidget;
  results_->setObjectName("preview_results");
  results_->setFont(ui_font(9));
  layout->addWidget(results_, 2);

  // When the filter hides the current drawing, the refilled list has no current row and nothing is
  // emitted, so whatever is on display stays there.
  connect(only_unresolved_, &QCheckBox::toggled, this, [this] {
    QListWidgetItem* current = drawings_->currentItem();
    refill_list(current ? current->data(kDrawingRole).toInt() : -1);
  });
  // The item is null when the list loses its current row; that is not a choice and is not passed
  // on.
  connect(drawings_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item) emit drawing_chosen(item->data(kDrawingRole).toInt());
  });
  connect(search_, &QLineEdit::textChanged, this, [this] { run_search(); });
  connect(results_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 means no current row. The "仅显示前" note sits one row past the last hit, so its row
    // equals hits_.size() and is skipped here too.
    if (row < 0 || row >= static_cast<int>(hits_.size())) return;
    const preview::SearchHit& hit = hits_[row];
    const QRectF box = hit.box ? QRectF(hit.box->x, hit.box->y, hit.box->width, hit.box->height) : QRectF();
    // Moving the list first emits drawing_chosen if the row changes, so a listener has switched
    // drawings before hit_chosen names a mark in it. `hit` points into hits_, so no listener may
    // start a new search in between.
    select_drawing(hit.drawing);
    emit hit_chosen(static_cast<int>(hit.drawing), hit.mark ? static_cast<int>(*hit.mark) : -1, box);
  });
}

// `catalog` must not be null, and `progress` needs one entry per drawing, since both are read with
// the same index.
void DrawingListPanel::set_catalog(std::shared_ptr<const preview::PreviewCatalog> catalog,
                                   const std::string& keep_name,
                                   std::vector<preview::DrawingProgress> progress) {
  catalog_ = std::move(catalog);
  progress_ = std::move(progress);
  int keep = -1;
  for (size_t i = 0; i < catalog_->drawings.size(); ++i) {
    // The scan goes on after a match, so with duplicate names the last one is kept.
    if (catalog_->drawings[i].name == keep_name) keep = static_cast<int>(i);
  }
  refill_list(keep);
  // Hits hold drawing indices of the catalog they were found in, so the search is repeated for the
  // new one.
  run_search();
  if (QListWidgetItem* kept = drawings_->currentItem()) {
    emit drawing_chosen(kept->data(kDrawingRole).toInt());  // selected quietly by the refill
  } else if (drawings_->count() > 0) {
    // Signals are no longer blocked here, so the list's own handler emits drawing_chosen for the
    // first visible drawing.
    drawings_->setCurrentRow(0);
  }
}

// With the filter on, a drawing whose last open device was just corrected can leave the list here;
// drawing_chosen is not emitted for it.
void DrawingListPanel::set_progress(std::vector<preview::DrawingProgress> progress) {
  progress_ = std::move(progress);
  QListWidgetItem* current = drawings_->currentItem();
  refill_list(current ? current->data(kDrawingRole).toInt() : -1);
}

// The new item belongs to no list yet; the caller hands it to drawings_, which then owns it.
QListWidgetItem* DrawingListPanel::item_for(size_t index) const {
  const preview::PreviewDrawing& drawing = catalog_->drawings[index];
  QString text = QString::fromStdString(drawing.name) + "\n";
  if (drawing.name_refused) {
    text += QString::fromStdString(drawing.error);  // the run may well have made it: not a failure of the run
  } else {
    text += drawing.failed ? QString("失败：%1").arg(QString::fromStdString(drawing.error))
                           : count_line(drawing, catalog_->from_report);
  }
  if (progress_[index].open > 0) text += QString(" · 待处理 %1").arg(progress_[index].open);
  auto* item = new QListWidgetItem(text);
  item->setData(kDrawingRole, static_cast<int>(index));
  item->setToolTip(text);
  // The more urgent state is tested first: a drawing that needs attention gets the kMissing colour
  // even though it may have open guesses as well.
  if (progress_[index].needs_attention()) {
    item->setIcon(dot_icon(device_class_colour(preview::MarkClass::kMissing)));
  } else if (progress_[index].open > 0) {
    item->setIcon(dot_icon(device_class_colour(preview::MarkClass::kGuessed)));
  } else {
    // An invisible dot takes the same room as a coloured one, which keeps the texts of all rows
    // aligned.
    item->setIcon(dot_icon(Qt::transparent));
  }
  return item;
}

// Signals are blocked so that clearing and refilling do not look like the user picking drawings. A
// caller that wants the selection announced has to emit it itself, as set_catalog does.
void DrawingListPanel::refill_list(int keep_drawing) {
  const QSignalBlocker quiet(drawings_);
  drawings_->clear();
  if (!catalog_) return;
  // A device corrected in the table counts as done before the next run.
  for (size_t index : preview::visible_drawings(progress_, only_unresolved_->isChecked())) {
    drawings_->addItem(item_for(index));
    // The item just added is the last row, hence count() - 1. A `keep_drawing` of -1 equals no
    // index and leaves the list without a selection.
    if (static_cast<int>(index) == keep_drawing) drawings_->setCurrentRow(drawings_->count() - 1);
  }
}

// Signals stay on, so a change of row emits drawing_chosen; a drawing that is already current
// emits nothing.
void DrawingListPanel::select_drawing(size_t index) {
  for (int row = 0; row < drawings_->count(); ++row) {
    if (drawings_->item(row)->data(kDrawingRole).toInt() == static_cast<int>(index)) {
      drawings_->setCurrentRow(row);
      return;
    }
  }
  // Hidden by the filter: show it anyway, so the selection is never off the list.
  if (catalog_ && index < catalog_->drawings.size()) {
    // The extra item goes to the end, out of catalog order, and lasts until the next refill
    // applies the filter again.
    drawings_->addItem(item_for(index));
    drawings_->setCurrentRow(drawings_->count() - 1);
  }
}

void DrawingListPanel::run_search() {
  // Keeps the row handler from running while results_ and hits_ are out of step with each other.
  const QSignalBlocker quiet(results_);
  results_->clear();
  hits_.clear();
  if (!catalog_) return;
  hits_ = preview::search_catalog(*catalog_, search_->text().toStdString(), kHitLimit);
  for (const preview::SearchHit& hit : hits_) {
    // Row i shows hits_[i], which the row handler relies on. The three texts go into one arg()
    // call, so a "%2" inside a drawing name is not taken for a placeholder.
    results_->addItem(QString("%1  [%2]  %3")
                          .arg(QString::fromStdString(catalog_->drawings[hit.drawing].name),
                               QString::fromStdString(hit.what), QString::fromStdString(hit.label)));
  }
  if (hits_.size() >= kHitLimit) results_->addItem(QString("仅显示前 %1 条").arg(kHitLimit));
}

}  // namespace corvane::window
