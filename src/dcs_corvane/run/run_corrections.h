// The correction table of a step-2 run: found, read and checked before the run writes anything, and
// accounted for in the report when the run ends.
#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "dcs_corvane/corrections/correction_table.h"
#include "dcs_corvane/report/run_report.h"
#include "dcs_corvane/run/run_view.h"
#include "software2_point_injector/manual_corrections.h"

namespace corvane {

// A correction table as one run uses it.
struct RunCorrections {
  CorrectionTable table;
  std::shared_ptr<const ManualCorrections> corrections;
};

// Where a run finds its table: `named` when the front end names one, else the table beside the output
// folder when it exists; nullopt when the run has none.
std::optional<std::filesystem::path> correction_table_for(const std::optional<std::string>& named,
                                                          const std::filesystem::path& output_dir);

// Reads and checks the table under the unit prefix as the settings give it. Throws CorvaneError naming
// the file, the line and the cause (a table that was named but does not exist included).
RunCorrections read_run_corrections(const std::filesystem::path& file, const std::string& settings_prefix);

// Says that reading `file` failed and keeps step 2 from starting: a line in the step-2 log, the status, an
// error box. A bad table is said with its message; memory running out is said as such, not as the table's
// fault.
void report_unusable_correction_table(RunView& view, const std::filesystem::path& file,
                                      const std::exception& failure);

// Checks the table a step-2 run with the current settings would read, before a pipeline's step 1 writes
// anything; false (after report_unusable_correction_table) when it cannot be used.
bool correction_table_usable(RunView& view);

// The run-log line of a table that was read.
std::string corrections_read_line(const RunCorrections& run_corrections);

// The report's account of the table: rows, elements corrected, and the rows no element took, each
// with why. `corrected_ids[i]` holds the ids of drawing i's elements that a correction gave the tag.
report::OverridesSummary summarize_corrections(
    const RunCorrections& run_corrections, const std::vector<report::Step2DrawingRecord>& drawings,
    const std::vector<std::unordered_set<std::string>>& corrected_ids);

// The ids of a drawing's elements whose tag a correction gave.
std::unordered_set<std::string> corrected_element_ids(const InjectionResult& result);

}  // namespace corvane
