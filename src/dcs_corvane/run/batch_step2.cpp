// The step-2 batch run's entries: one run object per run.
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/step2_run.h"

namespace corvane {

// Each entry builds a temporary Step2Run and returns its summary; only the pipeline entry hands it
// a step-1 summary.
RunSummary _run_sw2_batch_thread(RunView& view, const std::function<void()>& on_complete) {
  return _run_sw2_batch_thread(view, on_complete, 0);
}

RunSummary _run_sw2_batch_thread(RunView& view, const std::function<void()>& on_complete, int workers) {
  SummaryAction then;
  // An empty on_complete leaves `then` empty too, rather than wrapping a call that would throw
  // std::bad_function_call.
  if (on_complete) then = [&on_complete](const RunSummary&) { on_complete(); };
  return Step2Run(view, nullptr, workers).run(then);
}

RunSummary run_step2_for_pipeline(RunView& view, const RunSummary& step1, const SummaryAction& on_complete,
                                  int workers) {
  return Step2Run(view, &step1, workers).run(on_complete);
}

}  // namespace corvane
