// Turns a finished step-2 drawing into its share of the run report while the run goes on.
#pragma once

#include "dcs_corvane/report/run_report.h"

namespace corvane::report {

// The drawing's report text: its report.json object but for the picture link, its devices.csv rows, its
// entry in the page's data and its tally.
PreparedDrawingText prepare_step2_drawing(const Step2DrawingRecord& drawing);

// Frees the drawing's per-element records once its text is spooled; its counters and output path stay.
void release_drawing_records(Step2DrawingRecord& drawing);

}  // namespace corvane::report
