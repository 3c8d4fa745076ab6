// The batch runs of the workbench: step 1, step 2 and the full pipeline, reporting to a RunView.
#pragma once

#include <functional>
#include <stdexcept>

#include "dcs_corvane/run/run_view.h"

namespace corvane {

// Thrown by a front end (from RunView::current_settings) to stop the run in hand: the drawings already
// handed out are finished, the run's temporaries and spool removed, and it ends without a closing line,
// report or box.
class RunStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a run ended.
enum class RunOutcome { kMissingDirectory, kNoSvg, kStoppedEarly, kCompleted };

// Totals of a completed run (for the command-line exit status).
struct RunSummary {
  RunOutcome outcome = RunOutcome::kStoppedEarly;
  int total = 0;
  int success = 0;
  int library_read_failures = 0;  // step 2: library files that could not be read (counted as a failure)
};

// The step-1 run over the display folder; runs `on_complete` instead of the closing box.
RunSummary _run_sw1_batch_thread(RunView& view, const std::function<void()>& on_complete = nullptr);
// The same with `workers` conversion threads (0 or less: one per core); 1 converts on the run's thread.
RunSummary _run_sw1_batch_thread(RunView& view, const std::function<void()>& on_complete, int workers);

// The step-2 run over the intermediate folder; runs `on_complete` instead of the closing box.
RunSummary _run_sw2_batch_thread(RunView& view, const std::function<void()>& on_complete = nullptr);

// The worker body of the full pipeline (after the question and the clearing of both logs):
// step 1, then on completion the step-2 view and step 2, then the "全流程完成" box.
RunSummary run_full_pipeline_worker(RunView& view);
// The same with `step1_workers` conversion threads in step 1 (0 or less: one per core).
RunSummary run_full_pipeline_worker(RunView& view, int step1_workers);

}  // namespace corvane
