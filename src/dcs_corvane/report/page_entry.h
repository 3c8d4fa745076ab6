// A step-2 drawing's entry in the report page's data: what the page shows of it before it is opened.
#pragma once

#include <string>

#include "dcs_corvane/report/run_report.h"

namespace corvane::report {

// Whether a device is one the page lists for a person to look at: no tag, a guessed tag, a point name
// the library does not know, or a tag a correction gave.
bool needs_attention(const DeviceRecord& device);

// The drawing's entry as JSON text: {"file", "output", "outcome", "error", "counts": {devices per class,
// telemetry, alarm texts, bars}, "open": [its devices that need attention, as report.json writes them]}.
// The rest of the drawing (picture, every device, texts, bars) goes to a file of its own beside the page.
std::string prepare_page_entry(const Step2DrawingRecord& drawing);

}  // namespace corvane::report
