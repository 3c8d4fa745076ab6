// The worker body of the full pipeline: step 1, then the step-2 view and step 2 on the same thread.
#include <fmt/format.h>

#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/run_corrections.h"
#include "dcs_corvane/run/run_library.h"

namespace corvane {
namespace {

constexpr const char* kPipelineBoxTitle = "全流程完成";

// The closing box's text: the usual words when both steps converted every drawing; otherwise how many
// failed in each step and where the reports are. `step2` completed, or found nothing to convert.
std::string pipeline_box_text(const RunSummary& step1, const RunSummary& step2) {
  const bool step2_converted = step2.outcome == RunOutcome::kCompleted;
  if (step2_converted && step1.success == step1.total && step2.success == step2.total &&
      step2.library_read_failures == 0) {
    return "DCS 原生转图 + 测点穿透直灌【两步全流程】已全部完成！\n\n"
           "所有图纸均已灌入标准变色脚本并清理杂物。";
  }
  std::string text = "DCS 原生转图 + 测点穿透直灌【两步全流程】已结束，部分图纸未能转换：\n\n";
  text += fmt::format("• 步骤 1 失败: {}/{} 张\n", step1.total - step1.success, step1.total);
  text += step2_converted ? fmt::format("• 步骤 2 失败: {}/{} 张", step2.total - step2.success, step2.total)
                          : std::string("• 步骤 2: 没有可处理的图纸");
  if (step2.library_read_failures > 0) {
    text += fmt::format("\n• SAMA 文件读取失败: {} 个", step2.library_read_failures);
  }
  if (step1.report_folder || step2.report_folder) {
    text += "\n\n运行报告:";
    if (step1.report_folder) text += "\n步骤 1: " + *step1.report_folder;
    if (step2.report_folder) text += "\n步骤 2: " + *step2.report_folder;
  }
  return text;
}

}  // namespace

// The summary covers both steps when step 2 ran to its end (totals and successes added, so any
// failed file in either step shows), and is step 1's when step 2 had nothing to convert because step 1
// converted nothing; otherwise it is the summary of the step that stopped.
RunSummary run_full_pipeline_worker(RunView& view) { return run_full_pipeline_worker(view, 0); }

RunSummary run_full_pipeline_worker(RunView& view, int workers) {
  // A missing library or a bad correction table would stop step 2: they stop the pipeline before step 1
  // writes anything.
  if (!library_usable(view, view.current_settings().sw2_sama_dir)) return RunSummary{};
  if (!correction_table_usable(view)) return RunSummary{};
  RunSummary step2;
  bool step2_ran = false;
  const RunSummary step1 = run_step1_for_pipeline(
      view,
      [&](const RunSummary& step1_done) {
        view.switch_tab(Step::kStep2);
        step2_ran = true;
        step2 = run_step2_for_pipeline(
            view, step1_done,
            [&](const RunSummary& step2_done) {
              view.show_info(kPipelineBoxTitle, pipeline_box_text(step1_done, step2_done));
            },
            workers);
        // Every display failed, so step 2 had nothing of this run to convert: the pipeline still ends
        // with its box, which says so.
        if (step2.outcome == RunOutcome::kNoSvg && step1_done.success == 0) {
          view.show_info(kPipelineBoxTitle, pipeline_box_text(step1_done, step2));
        }
      },
      workers);
  if (!step2_ran) return step1;
  if (step2.outcome == RunOutcome::kNoSvg && step1.success == 0) return step1;
  if (step2.outcome != RunOutcome::kCompleted) return step2;
  RunSummary both;
  both.outcome = RunOutcome::kCompleted;
  both.total = step1.total + step2.total;
  both.success = step1.success + step2.success;
  both.library_read_failures = step2.library_read_failures;
  both.close_failed = step1.close_failed || step2.close_failed;
  return both;
}

}  // namespace corvane
