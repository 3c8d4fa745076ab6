// Turning the rows of a correction table into the run's manual corrections, under the run's unit prefix.
#pragma once

#include <string>
#include <string_view>

#include "dcs_corvane/corrections/correction_table.h"
#include "software2_point_injector/manual_corrections.h"

namespace corvane {

// The full tag that the manual tag `written` stands for under `unit_prefix` ("" or ending with ".", as
// normalize_unit_prefix gives it): the prefix is added to a point name and kept, as the run writes it, on
// a tag that already has it; "-" gives "" (not a device). Without a prefix the tag is taken as written.
// Throws CorvaneError with the cause (no file or line) for a tag with blanks, quotes, backslashes, <, >, &
// or control characters, another unit's domain prefix, or nothing left after the prefix.
std::string manual_full_tag(std::string_view written, std::string_view unit_prefix);

// The corrections of every row of `table`. Throws CorvaneError "人工修正表 <file> 第 <n> 行: <cause>" for
// a refused tag and for an element corrected twice with different tags (naming both lines).
ManualCorrections build_manual_corrections(const CorrectionTable& table, std::string_view unit_prefix);

}  // namespace corvane
