// What changed between the report a step-2 run replaces and the run that replaces it.
#pragma once

#include <filesystem>
#include <optional>

#include "dcs_corvane/report/run_report.h"

namespace corvane::report {

// Compares the devices of `report` with those of the earlier report.json at `previous_json`, by drawing
// and element id. Nullopt when there is no earlier step-2 report or it cannot be read: a report cut
// short or edited by hand gives no comparison rather than a failed run. Memory running out is thrown
// (std::bad_alloc): that report is not one to leave uncompared without a word.
std::optional<RunChanges> compare_with_previous(const RunReport& report,
                                                const std::filesystem::path& previous_json);

}  // namespace corvane::report
