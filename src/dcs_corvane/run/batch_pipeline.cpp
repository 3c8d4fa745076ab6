// The worker body of the full pipeline: step 1, then the step-2 view and step 2 on the same thread.
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/run_corrections.h"
#include "dcs_corvane/run/run_library.h"

namespace corvane {

// The summary covers both steps when step 2 ran to its end (totals and successes added, so any
// failed file in either step shows); otherwise it is the summary of the step that stopped.
RunSummary run_full_pipeline_worker(RunView& view) { return run_full_pipeline_worker(view, 0); }

RunSummary run_full_pipeline_worker(RunView& view, int step1_workers) {
  // A missing library or a bad correction table would stop step 2: they stop the pipeline before step 1
  // writes anything.
  if (!library_usable(view, view.current_settings().sw2_sama_dir)) return RunSummary{};
  if (!correction_table_usable(view)) return RunSummary{};
  RunSummary step2;
  bool step2_ran = false;
  const RunSummary step1 = _run_sw1_batch_thread(
      view,
      [&] {
        view.switch_tab(Step::kStep2);
        step2_ran = true;
        step2 = _run_sw2_batch_thread(view, [&] {
          view.show_info("全流程完成",
                         "DCS 原生转图 + 测点穿透直灌【两步全流程】已全部完成！\n\n"
                         "所有图纸均已灌入标准变色脚本并清理杂物。");
        });
      },
      step1_workers);
  if (!step2_ran) return step1;
  if (step2.outcome != RunOutcome::kCompleted) return step2;
  RunSummary both;
  both.outcome = RunOutcome::kCompleted;
  both.total = step1.total + step2.total;
  both.success = step1.success + step2.success;
  both.library_read_failures = step2.library_read_failures;
  return both;
}

}  // namespace corvane
