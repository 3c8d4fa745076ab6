// The step-2 batch run's entry: one run object per run.
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/step2_run.h"

namespace corvane {

RunSummary _run_sw2_batch_thread(RunView& view, const std::function<void()>& on_complete) {
  return Step2Run(view).run(on_complete);
}

}  // namespace corvane
