// The step-2 batch run's entries: one run object per run.
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/step2_run.h"

namespace corvane {

RunSummary _run_sw2_batch_thread(RunView& view, const std::function<void()>& on_complete) {
  SummaryAction then;
  if (on_complete) then = [&on_complete](const RunSummary&) { on_complete(); };
  return Step2Run(view).run(then);
}

RunSummary run_step2_for_pipeline(RunView& view, const RunSummary& step1, const SummaryAction& on_complete) {
  return Step2Run(view, &step1).run(on_complete);
}

}  // namespace corvane
