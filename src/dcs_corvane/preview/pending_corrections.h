// The correction table beside the preview's drawings compared with what the last run did: the elements
// that the next run will change.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "dcs_corvane/preview/preview_catalog.h"
#include "software2_point_injector/manual_corrections.h"

namespace corvane::preview {

// The correction table as the preview reads it. Never throws: a table that cannot be used keeps its cause.
struct CorrectionTableState {
  std::filesystem::path file;  // where the table is, or where a first correction creates it
  bool exists = false;
  size_t rows = 0;    // rows that hold a manual tag
  std::string error;  // why the table cannot be read or would stop a run; "" when it is usable
  std::shared_ptr<const ManualCorrections> corrections;  // never null; empty for a missing or bad table
};

// Reads the table at `file` under the unit prefix as the settings give it (the run's own reading).
CorrectionTableState read_correction_table_state(const std::filesystem::path& file,
                                                 const std::string& settings_prefix);

// What the table asks of an element that the last run did not do yet.
enum class PendingChange { kTag, kExcluded, kUndone };

// One element waiting for the next run.
struct PendingCorrection {
  PendingChange change = PendingChange::kTag;
  std::string tag;  // the full tag the next run gives it (kTag only)
};

// Every element of a catalog whose correction differs from the run's result, by drawing and mark index.
class PendingCorrections {
 public:
  PendingCorrections() = default;
  // Compares each mark with the table's correction of its element: a correction the run has not applied
  // (another tag, or not yet excluded) and a correction the run applied that the table no longer holds.
  PendingCorrections(const PreviewCatalog& catalog, const ManualCorrections& corrections);

  // The pending correction of mark `mark` of drawing `drawing`, or nullptr.
  const PendingCorrection* find(size_t drawing, size_t mark) const;
  size_t size() const { return pending_.size(); }

 private:
  std::map<std::pair<size_t, size_t>, PendingCorrection> pending_;
};

}  // namespace corvane::preview
