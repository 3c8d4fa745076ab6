// The preview as the place where open devices get their tags: writing the correction table, showing what
// waits for the next run, stepping from one open device to the next, and coming back after a run.
#include <QLabel>
#include <utility>

#include "common/text.h"
#include "dcs_corvane/corrections/correction_table_edit.h"
#include "dcs_corvane/window/preview/correction_editor.h"
#include "dcs_corvane/window/preview/drawing_canvas.h"
#include "dcs_corvane/window/preview/drawing_list_panel.h"
#include "dcs_corvane/window/preview/mark_details_panel.h"
#include "dcs_corvane/window/preview/preview_window.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane::window {
namespace {

// The cells a new row of the table gets beside drawing, id and tag, where the table has those columns.
std::map<std::string, std::string> new_row_cells(const preview::PreviewDrawing& drawing,
                                                 const preview::Mark& mark) {
  std::map<std::string, std::string> cells{
      {"output", drawing.name}, {"tag", mark.tag}, {"stage", mark.stage}};
  // Only devices carry a class worth recording; for other kinds the cell is left out of the map.
  if (mark.kind == preview::MarkKind::kDevice)
    cells["class"] = std::string(preview::mark_class_name(mark.mark_class));
  // An unset in_library adds no cell, which keeps "not known" apart from "false".
  if (mark.in_library) cells["in_library"] = *mark.in_library ? "true" : "false";
  return cells;
}

QString saved_text(const std::string& manual_tag, const CorrectionEditResult& result) {
  QString what;
  // Tested before the tag, so repeating an exclusion or an undo that the table already reflects is
  // reported as no change.
  if (result.change == CorrectionChange::kNone) {
    what = "修正表中已是如此，未改动";
  } else if (manual_tag.empty()) {
    what = "已撤销修正";
  } else if (manual_tag == "-") {
    what = "已排除（非设备）";
  } else {
    what = "已保存修正";
  }
  return QString("%1（修正表共 %2 条）。重新运行步骤 2 后生效。").arg(what).arg(result.corrections);
}

}  // namespace

// Remembers the place by drawing name, mark id and mark kind, not by index, because the reloaded
// catalog may order or count them differently. show_drawing uses the saved place up once the new
// catalog has arrived. With no mark selected the id stays empty.
void PreviewWindow::reload_keeping_place() {
  if (catalog_ && current_ >= 0) {
    Place place{catalog_->drawings[current_].name, {}, preview::MarkKind::kDevice};
    if (const int mark = canvas_->selected_mark(); mark >= 0) {
      place.mark_id = catalog_->drawings[current_].marks[mark].id;
      place.mark_kind = catalog_->drawings[current_].marks[mark].kind;
    }
    keep_place_ = std::move(place);
  }
  set_folders(folders_, setup_);
}

void PreviewWindow::correct_selected(const QString& tag) {
  // A blank field must stop here: write_correction takes an empty tag as the order to undo the
  // correction.
  if (tag.trimmed().isEmpty()) return;
  write_correction(tag.trimmed().toStdString());
}

void PreviewWindow::exclude_selected() { write_correction("-"); }

void PreviewWindow::undo_selected() { write_correction(""); }

// Carries out all three edits, told apart by manual_tag: "" removes the correction, "-" excludes
// the element, and other text is the tag to save. Nothing happens without a selected mark or a
// table path.
void PreviewWindow::write_correction(const std::string& manual_tag) {
  const int mark_index = canvas_->selected_mark();
  if (!catalog_ || current_ < 0 || mark_index < 0 || setup_.table.empty()) return;
  const preview::PreviewDrawing& drawing = catalog_->drawings[current_];
  const preview::Mark& mark = drawing.marks[mark_index];
  // The row is keyed by the drawing's input_name and the mark's id, the same pair
  // show_selected_details looks up. The output name goes only into the extra cells.
  CorrectionEdit edit{drawing.input_name, mark.id, manual_tag, new_row_cells(drawing, mark)};
  try {
    const CorrectionEditResult result =
        edit_correction_table(setup_.table, edit, normalize_unit_prefix(trim_unicode(setup_.unit_prefix)));
    // The table is read back from disk, so the window shows what was really saved. This comes
    // first because it rebuilds pending_ and progress_, which the list, the canvas and the editor
    // are then refreshed from.
    apply_table(preview::read_correction_table_state(setup_.table, setup_.unit_prefix));
    list_->set_progress(progress_);
    refresh_pending_marks();
    show_selected_details();
    editor_->show_outcome(saved_text(manual_tag, result), false);
    if (result.change != CorrectionChange::kNone) emit correction_table_changed();
  } catch (const std::exception& failure) {
    // The table on disk is as it was: the write replaces it whole or not at all.
    editor_->show_outcome(QString("修正未保存：%1").arg(QString::fromUtf8(failure.what())), true);
  }
}

// Takes over a table state and rebuilds what depends on it, in order: pending_ from the catalog
// and the corrections, then progress_ from the catalog and pending_. It also works before a
// catalog is loaded, giving empty results. Refreshing the list and the canvas is left to the
// caller.
void PreviewWindow::apply_table(preview::CorrectionTableState table) {
  table_ = std::move(table);
  // From here on corrections is not null, so it can be dereferenced below even when no table was
  // read.
  if (!table_.corrections) table_.corrections = std::make_shared<const ManualCorrections>();
  pending_ =
      catalog_ ? preview::PendingCorrections(*catalog_, *table_.corrections) : preview::PendingCorrections();
  progress_ =
      catalog_ ? preview::drawing_progress(*catalog_, pending_) : std::vector<preview::DrawingProgress>();
  // Stays empty when corrections can be saved. A missing table path is reported before a read
  // error.
  QString blocked;
  if (setup_.table.empty()) {
    blocked = "未设定步骤 2 输出目录，修正无处保存。";
  } else if (!table_.error.empty()) {
    blocked = QString("人工修正表有误，请先改正：%1").arg(QString::fromUtf8(table_.error.c_str()));
  }
  editor_->set_blocked(blocked);
  update_work_line();
}

// Needs a catalog and a current drawing. The flags are in the order of the drawing's marks, so the
// canvas must already hold the marks of this drawing.
void PreviewWindow::refresh_pending_marks() {
  std::vector<bool> pending(catalog_->drawings[current_].marks.size());
  for (size_t m = 0; m < pending.size(); ++m)
    pending[m] = pending_.find(static_cast<size_t>(current_), m) != nullptr;
  canvas_->set_pending_marks(pending);
}

void PreviewWindow::show_selected_details() {
  const int index = canvas_->selected_mark();
  if (!catalog_ || current_ < 0 || index < 0) {
    details_->show_mark(std::nullopt);
    editor_->show_element(std::nullopt, std::nullopt, nullptr);
    return;
  }
  const preview::PreviewDrawing& drawing = catalog_->drawings[current_];
  const preview::Mark& mark = drawing.marks[index];
  details_->show_mark(mark);
  // Unset means the table has no correction for this element; "-" means it is excluded, the same
  // sign write_correction takes.
  std::optional<std::string> table_tag;
  const DrawingCorrections* corrections =
      table_.corrections ? table_.corrections->find(drawing.input_name) : nullptr;
  if (const ManualCorrection* correction = find_correction(corrections, mark.id))
    table_tag = correction->excluded() ? "-" : correction->tag;
  editor_->show_element(mark, table_tag,
                        pending_.find(static_cast<size_t>(current_), static_cast<size_t>(index)));
}

void PreviewWindow::step_to_open_device(bool backwards) {
  if (!catalog_) return;
  // Stays unset when no mark is selected, and next_open_device then gets no starting point.
  std::optional<preview::DeviceRef> from;
  if (current_ >= 0 && canvas_->selected_mark() >= 0)
    from = preview::DeviceRef{static_cast<size_t>(current_), static_cast<size_t>(canvas_->selected_mark())};
  const std::optional<preview::DeviceRef> next =
      preview::next_open_device(open_order_, pending_, from, backwards);
  if (!next) {
    // Takes the place of the counts until update_work_line next writes them.
    work_line_->setText("没有待处理的设备");
    return;
  }
  const preview::Mark& mark = catalog_->drawings[next->drawing].marks[next->mark];
  const std::optional<preview::MarkBox> box = preview::outline_box(mark);
  // Takes the same path as a search hit, so a change of drawing, the selection and the centring
  // work alike. A mark without an outline box passes an empty rectangle and is selected without
  // moving the view.
  on_hit_chosen(static_cast<int>(next->drawing), static_cast<int>(next->mark),
                box ? QRectF(box->x, box->y, box->width, box->height) : QRectF());
}

void PreviewWindow::update_work_line() {
  // Adds up the open devices of all drawings: counts of 3, 0 and 2 give "待处理 5". The part about
  // the next run is added only when corrections are waiting.
  int open = 0;
  for (const preview::DrawingProgress& drawing : progress_) open += drawing.open;
  QString text = QString("待处理 %1").arg(open);
  if (pending_.size() > 0) text += QString(" · 待重新运行 %1").arg(pending_.size());
  work_line_->setText(text);
}

}  // namespace corvane::window
