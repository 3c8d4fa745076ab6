// The step-1 run: every display SVG of a folder, paired with its native file, through the translator.
#include <fmt/format.h>

#include <exception>
#include <optional>
#include <unordered_set>
#include <utility>

#include "common/files.h"
#include "dcs_corvane/report/run_report.h"
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/native_file_index.h"
#include "dcs_corvane/run/ordered_parallel.h"
#include "dcs_corvane/run/run_failure.h"
#include "dcs_corvane/run/run_frame.h"
#include "dcs_corvane/run/run_log.h"
#include "dcs_corvane/run/svg_listing.h"
#include "software1_dcs_translator/dcs_raw_translator.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// What converting one display gives the run: whether it succeeded, its log line and its record.
struct DisplayReport {
  bool ok = false;
  std::string line;
  report::Step1DrawingRecord record;
};

// The failure of one display, for its log line and its record.
DisplayReport failed_display(std::string line, std::string error, const std::string& name) {
  DisplayReport report{false, std::move(line), {}};
  report.record.file = name;
  report.record.error = std::move(error);
  return report;
}

// Converts one display. Touches no view and no shared state, so entries can be converted on
// several threads and reported in listing order.
DisplayReport convert_display(const DcsRawTranslator& translator, const NativeFileIndex& index,
                              const fs::path& svg_dir, const fs::path& out_dir, const std::string& name,
                              const std::string& jump_prefix, int idx, int total) {
  const fs::path in_path = svg_dir / path_from_utf8(name);
  const fs::path out_path = out_dir / path_from_utf8(name);
  std::optional<std::string> native;
  try {
    if (same_existing_file(in_path, out_path)) {
      std::string error = fmt::format("输出文件与输入图纸相同，已拒绝覆盖原图 ({})", path_to_utf8(out_path));
      return failed_display(fmt::format("[{}/{}] 失败 {}: {}", idx, total, name, error), error, name);
    }
    native = index.pair_display(name);
    TranslationResult r =
        translator.convert_single(path_to_utf8(in_path), native, path_to_utf8(out_path), jump_prefix);
    DisplayReport report{true,
                         fmt::format("[{}/{}] 成功 {} -> 捕获设备: {}, 模拟量: {}, 棒图: {}", idx, total,
                                     name, r.physical_equipment_tagged, r.telemetry_lables, r.bars_attached),
                         {}};
    report::Step1DrawingRecord& record = report.record;
    record.file = name;
    record.ok = true;
    record.native_file = native;
    record.devices = r.physical_equipment_tagged;
    record.telemetry = r.telemetry_lables;
    record.bars = r.bars_attached;
    record.jump_calls = r.nav_buttons_attached;
    record.native_use = std::move(r.native_use);
    return report;
  } catch (const std::exception& e) {
    const std::string error = failure_text(e, "转换图纸 " + path_to_utf8(in_path));
    DisplayReport report =
        failed_display(fmt::format("[{}/{}] 失败 {}: {}", idx, total, name, error), error, name);
    report.record.native_file = std::move(native);
    return report;
  }
}

// What the step-1 run says at its opening and close.
constexpr RunFrameTexts kStep1Texts{Step::kStep1,
                                    "正在批量运行【步骤 1：DCS 原生转图】...",
                                    "=== 开始批量执行步骤 1：DCS 原生转图 ===",
                                    "[错误] SVG 目录不存在: {}",
                                    "步骤 1 错误: 目录不存在",
                                    "[警告] 在 {} 中未找到任何 SVG 图纸！",
                                    "找到 {} 张待转图纸...",
                                    "[错误] 步骤 1 中止: {}",
                                    "步骤 1 完成"};

// Converts the listed displays, each file into the frame and the report in listing order, notes the
// names written in `written` and the native files no display was paired with. Returns the conversion's
// seconds as the log shows them.
std::string convert_listed_displays(RunView& view, RunFrame& frame, const Settings& settings,
                                    const std::vector<std::string>& entries, int workers,
                                    report::RunReport& run_report, std::vector<std::string>& written) {
  const fs::path svg_dir = path_from_utf8(settings.sw1_svg_dir);
  const fs::path out_dir = path_from_utf8(settings.sw1_out_dir);
  const int total = static_cast<int>(entries.size());
  const DcsRawTranslator translator;
  frame.now_doing("索引原生图形文件目录 " + settings.sw1_gbp_dir);
  const NativeFileIndex index = build_native_file_index(path_from_utf8(settings.sw1_gbp_dir));
  frame.now_doing(fmt::format("转换 {} 中的图纸", settings.sw1_svg_dir));
  run_report.step = Step::kStep1;
  run_report.input_dir = settings.sw1_svg_dir;
  run_report.output_dir = settings.sw1_out_dir;
  run_report.native_dir = settings.sw1_gbp_dir;
  std::unordered_set<std::string> paired;  // native files some display was paired with

  const Stopwatch clock;
  // Drawings convert on a pool of threads; lines and progress still come out in listing order.
  // The jump prefix is read in listing order as each file is handed to the pool; with at most
  // 2 x workers files in flight, an edit during the run applies from a few files later on.
  const int pool = effective_worker_count(workers);
  std::vector<std::string> prefixes(entries.size());
  run_in_file_order<DisplayReport>(
      total, pool, 2 * pool, [&](int i) { prefixes[i] = view.current_settings().sw1_jump_prefix; },
      [&](int i) {
        return convert_display(translator, index, svg_dir, out_dir, entries[i], prefixes[i], i + 1, total);
      },
      [&](int i, DisplayReport& report) {
        frame.file_done(i + 1, report.ok, report.line);
        if (report.ok) written.push_back(entries[i]);
        if (report.record.native_file) paired.insert(*report.record.native_file);
        run_report.step1.push_back(std::move(report.record));
      });
  std::string seconds = format_seconds(clock.seconds());
  for (const auto& [key, path] : index.entries()) {
    if (paired.count(path) == 0) run_report.unused_native_files.push_back(path);
  }
  return seconds;
}

// The step-1 run; `on_complete` (when given, instead of the box) is handed the summary with what was written.
RunSummary run_step1(RunView& view, const SummaryAction& on_complete, int workers) {
  RunFrame frame(view, kStep1Texts);
  const Settings settings = view.current_settings();
  if (!frame.check_input_directory(settings.sw1_svg_dir)) return frame.summary();

  report::RunReport run_report;
  std::string seconds;
  std::vector<std::string> written;
  const bool converted = frame.guard([&] {
    frame.now_doing("列出图纸目录 " + settings.sw1_svg_dir);
    const std::vector<std::string> entries = frame.open_folders(
        path_from_utf8(settings.sw1_svg_dir), settings.sw1_svg_dir, path_from_utf8(settings.sw1_out_dir));
    if (entries.empty()) return false;
    seconds = convert_listed_displays(view, frame, settings, entries, workers, run_report, written);
    return true;
  });
  // What the run wrote goes with its summary: the pipeline's step 2 converts only that.
  const auto with_written = [&] {
    RunSummary summary = frame.summary();
    summary.output_dir = settings.sw1_out_dir;
    summary.written = written;
    return summary;
  };
  if (!converted) return frame.summary();

  frame.finish("汇总步骤 1 的运行结果", [&] {
    const RunSummary& summary = frame.summary();
    frame.log(fmt::format("\n步骤 1 全部完成！成功: {}/{} 张，耗时: {} 秒\n输出目录: {}", summary.success,
                          summary.total, seconds, settings.sw1_out_dir));
    view.set_status(
        fmt::format("步骤 1 完成: 成功 {}/{} 张，耗时 {} 秒", summary.success, summary.total, seconds));
    std::function<void()> then;
    if (on_complete) then = [&] { on_complete(with_written()); };
    frame.close(run_report, seconds, then,
                fmt::format("DCS 原生转图完成！\n成功转换: {}/{} 张图纸。\n\n"
                            "已自动为您将输出目录同步至步骤 2。",
                            summary.success, summary.total));
  });
  return with_written();
}

}  // namespace

RunSummary _run_sw1_batch_thread(RunView& view, const std::function<void()>& on_complete) {
  return _run_sw1_batch_thread(view, on_complete, 0);
}

RunSummary _run_sw1_batch_thread(RunView& view, const std::function<void()>& on_complete, int workers) {
  SummaryAction then;
  if (on_complete) then = [&on_complete](const RunSummary&) { on_complete(); };
  return run_step1(view, then, workers);
}

RunSummary run_step1_for_pipeline(RunView& view, const SummaryAction& on_complete, int workers) {
  return run_step1(view, on_complete, workers);
}

}  // namespace corvane
