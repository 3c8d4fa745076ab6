// The run report's table as CSV (devices.csv): UTF-8 with a byte-order mark, for Excel on Chinese Windows.
#pragma once

#include <string>
#include <string_view>

#include "dcs_corvane/report/report_json.h"
#include "dcs_corvane/report/run_report.h"

namespace corvane::report {

// Writes devices.csv to `emit`, a drawing at a time (byte-order mark first). Step 2: one row per device
// element; step 1: one row per native object that no element took.
void emit_devices_csv(const RunReport& report, const TextSink& emit);

// A step-2 drawing's rows of devices.csv, appended to `out` (none for a failed drawing).
void append_step2_csv_rows(const Step2DrawingRecord& drawing, std::string& out);

// One CSV field: quoted when it holds a comma, quote or line break; a text that a spreadsheet would
// read as a formula (=, +, -, @, tab, CR first) gets a leading apostrophe.
std::string csv_text_field(std::string_view text);
// The same, appended to `out`.
void append_csv_text_field(std::string& out, std::string_view text);

}  // namespace corvane::report
