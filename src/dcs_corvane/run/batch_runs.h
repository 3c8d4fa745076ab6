// The batch runs of the workbench: step 1, step 2 and the full pipeline, reporting to a RunView.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// Totals of a completed run (for the command-line exit status and the full pipeline's close).
struct RunSummary {
  RunOutcome outcome = RunOutcome::kStoppedEarly;
  int total = 0;
  int success = 0;
  int library_read_failures = 0;  // step 2: library files that could not be read (counted as a failure)
  // Every drawing was handled, but memory ran out while the run closed (its summary, report or box).
  bool close_failed = false;
  // The folder of the run report the front end wrote for a completed run, when it wrote one.
  std::optional<std::string> report_folder;
  // A completed step-1 run: its output folder as the settings gave it, and the names of the
  // intermediate SVGs it wrote there (its display names, in listing order).
  std::string output_dir;
  std::vector<std::string> written;
};

// A completion action given the summary of the run that completed (counts and report folder; for step 1
// also what it wrote): how the full pipeline goes on after each step.
using SummaryAction = std::function<void(const RunSummary&)>;

// The step-1 run over the display folder; runs `on_complete` instead of the closing box.
RunSummary _run_sw1_batch_thread(RunView& view, const std::function<void()>& on_complete = nullptr);
// The same with `workers` conversion threads (0 or less: one per core); 1 converts on the run's thread.
RunSummary _run_sw1_batch_thread(RunView& view, const std::function<void()>& on_complete, int workers);

// The step-1 run as the full pipeline runs it: `on_complete` (instead of the closing box) is given the
// summary, with the names the run wrote.
RunSummary run_step1_for_pipeline(RunView& view, const SummaryAction& on_complete, int workers);

// The step-2 run over the intermediate folder; runs `on_complete` instead of the closing box.
RunSummary _run_sw2_batch_thread(RunView& view, const std::function<void()>& on_complete = nullptr);
// The same with `workers` threads that load and write drawings (0 or less: one per core); 1 runs the
// whole step on the run's thread. Outputs, logs and reports are the same bytes for every count.
RunSummary _run_sw2_batch_thread(RunView& view, const std::function<void()>& on_complete, int workers);

// The step-2 run as the full pipeline runs it after `step1`. When its input folder is step 1's output
// folder, it converts only the intermediate SVGs that this step 1 wrote: an older one of a display that
// failed (or is gone) is left on disk as it is, named in one warning line and not counted. `workers` as for
// _run_sw2_batch_thread.
RunSummary run_step2_for_pipeline(RunView& view, const RunSummary& step1, const SummaryAction& on_complete,
                                  int workers = 0);

// The worker body of the full pipeline (after the question and the clearing of both logs):
// step 1, then on completion the step-2 view and step 2, then the "全流程完成" box, which tells how many
// drawings failed in each step and where the reports are when any did.
RunSummary run_full_pipeline_worker(RunView& view);
// The same with `workers` threads in each step (0 or less: one per core).
RunSummary run_full_pipeline_worker(RunView& view, int workers);

}  // namespace corvane
