// Turns a finished step-2 drawing into its share of the run report while the run goes on.
#pragma once

#include "dcs_corvane/run_report.h"

namespace corvane {

// Makes the drawing's report text (its report.json object but for the picture link, its devices.csv rows
// and its tally) and frees its per-element records; its counters and output path stay.
void prepare_step2_drawing(Step2DrawingRecord& drawing);

}  // namespace corvane
