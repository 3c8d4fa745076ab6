// Which elements the correction table will change at the next run.
#include "dcs_corvane/preview/pending_corrections.h"

#include "common/files.h"
#include "dcs_corvane/run/run_corrections.h"

namespace corvane::preview {
namespace {

// Compares the correction table with the classes the last run gave and keeps one entry for each
// mark where the two differ. read_correction_table_state loads the table and turns a failed
// reading into an error text. The PendingCorrections constructor looks up a drawing's corrections
// by input name and an element's by id, and compare decides. Entries are keyed by catalog indices,
// so they must be rebuilt when the catalog or the table changes.
bool corrected_by_run(const Mark& mark) {
  return mark.mark_class == MarkClass::kManual || mark.mark_class == MarkClass::kExcluded;
}

std::optional<PendingCorrection> compare(const Mark& mark, const ManualCorrection* correction) {
  if (!correction) {
    if (corrected_by_run(mark)) return PendingCorrection{PendingChange::kUndone, {}};
    return std::nullopt;
  }
  if (correction->excluded()) {
    if (mark.mark_class == MarkClass::kExcluded) return std::nullopt;
    return PendingCorrection{PendingChange::kExcluded, {}};
  }
  // Both the class and the tag must match: a guessed mark that already has the corrected tag stays
  // pending until a run marks it manual.
  if (mark.mark_class == MarkClass::kManual && mark.tag == correction->tag) return std::nullopt;
  return PendingCorrection{PendingChange::kTag, correction->tag};
}

}  // namespace

CorrectionTableState read_correction_table_state(const std::filesystem::path& file,
                                                 const std::string& settings_prefix) {
  CorrectionTableState state;
  state.file = file;
  // Set before the early return and the reading, so that a missing table and a failed reading both
  // leave an empty table here, not a null pointer.
  state.corrections = std::make_shared<const ManualCorrections>();
  state.exists = path_exists(file);
  if (!state.exists) return state;
  try {
    RunCorrections run = read_run_corrections(file, settings_prefix);
    state.rows = run.table.rows.size();
    state.corrections = std::move(run.corrections);
  } catch (const std::exception& failure) {
    state.error = failure.what();
  }
  return state;
}

PendingCorrections::PendingCorrections(const PreviewCatalog& catalog, const ManualCorrections& corrections) {
  for (size_t d = 0; d < catalog.drawings.size(); ++d) {
    const PreviewDrawing& drawing = catalog.drawings[d];
    const DrawingCorrections* of_drawing = corrections.find(drawing.input_name);
    for (size_t m = 0; m < drawing.marks.size(); ++m) {
      // Only devices are skipped for an unknown class below; telemetry fields and bars normally
      // have kUnknown and still go through compare.
      const Mark& mark = drawing.marks[m];
      // Marks read from a final SVG alone have no class: nothing says what the run did with them.
      if (mark.mark_class == MarkClass::kUnknown && mark.kind == MarkKind::kDevice) continue;
      if (std::optional<PendingCorrection> pending = compare(mark, find_correction(of_drawing, mark.id)))
        pending_.emplace(std::make_pair(d, m), std::move(*pending));
    }
  }
}

// The pointer leads into the map, so it must not outlive this object or be kept across an
// assignment to it.
const PendingCorrection* PendingCorrections::find(size_t drawing, size_t mark) const {
  const auto it = pending_.find({drawing, mark});
  return it == pending_.end() ? nullptr : &it->second;
}

}  // namespace corvane::preview
