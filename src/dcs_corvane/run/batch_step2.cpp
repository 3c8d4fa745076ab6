// The step-2 run: every intermediate SVG of a folder through one point injector, with the run's sums.
#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <optional>

#include "common/files.h"
#include "common/platform/thread_priority.h"
#include "common/stale_temp_files.h"
#include "common/text.h"
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/ordered_parallel.h"
#include "dcs_corvane/report/drawing_text.h"
#include "dcs_corvane/report/report_spool.h"
#include "dcs_corvane/run/run_log.h"
#include "dcs_corvane/report/run_report.h"
#include "dcs_corvane/run/svg_listing.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Sums over the results of the successful files.
struct InjectionSums {
  int valves = 0;
  int mod = 0;
  int sw = 0;
  int tele = 0;
  int padlocks = 0;
};

// What injecting one drawing gives the run: its result when it succeeded, its log line, and the
// failure text when it failed.
struct DrawingReport {
  bool ok = false;
  InjectionResult result;
  std::string line;
  std::string error;
};

// The success line of one drawing.
std::string success_line(const InjectionResult& r, const std::string& name, int idx, int total) {
  return fmt::format("[{}/{}] 成功 {} -> 灌入变色: {} (3态:{}, 2态:{}), 模拟量:{}, 拔除小锁子:{}", idx, total,
                     name, r.valves_injected, r.mod_3state, r.sw_2state, r.telemetry_formatted,
                     r.deleted_padlocks);
}

// The failure line of one drawing.
std::string failure_line(const std::string& message, const std::string& name, int idx, int total) {
  return fmt::format("[{}/{}] 失败 {}: {}", idx, total, name, message);
}

// Drawings read ahead of the resolution, and drawings being written behind it. Both bound the
// drawings held in memory at once.
constexpr int kLoadWindow = 4;
constexpr size_t kMaxPendingWrites = 2;
// Drawings being turned into report text at once, behind the run.
constexpr size_t kMaxPreparing = 2;

// A drawing whose tags are resolved and whose write runs on another thread while later drawings
// are resolved.
struct PendingWrite {
  int idx = 0;
  std::string name;
  std::unique_ptr<TransformedDrawing> drawing;
  std::future<void> written;
};

// Writes a drawing and frees its tree on the writing thread: freeing a large drawing costs as much as
// a small pass, and the thread that resolves tags should not wait for it. Only the name and the
// result stay for the commit.
void write_and_release(TransformedDrawing& drawing) {
  platform::lower_helper_thread_priority();
  struct Release {
    TransformedDrawing& drawing;
    ~Release() {
      drawing.document = Document();
      drawing.devices = DevicePlan();
    }
  } release{drawing};
  DcsPointInjector::write_drawing(drawing);
}

}  // namespace

RunSummary _run_sw2_batch_thread(RunView& view, const std::function<void()>& on_complete) {
  constexpr Step kStep = Step::kStep2;
  RunSummary summary;
  view.set_status("正在批量运行【步骤 2：测点穿透与脚本直灌】...");
  view.log(kStep, "=== 开始批量执行步骤 2：测点穿透与脚本直灌 ===");

  const Settings settings = view.current_settings();
  const std::string& raw_dir_text = settings.sw2_raw_dir;
  const std::string& out_dir_text = settings.sw2_out_dir;
  const std::string prefix = trim_unicode(settings.sw2_prefix);
  const fs::path raw_dir = path_from_utf8(raw_dir_text);
  const fs::path out_dir = path_from_utf8(out_dir_text);

  if (raw_dir_text.empty() || !path_exists(raw_dir)) {
    view.log(kStep, fmt::format("[错误] 输入 SVG 目录不存在: {}", raw_dir_text));
    view.set_status("步骤 2 错误: 目录不存在");
    summary.outcome = RunOutcome::kMissingDirectory;
    return summary;
  }

  InjectionSums sums;
  std::string seconds;
  report::RunReport run_report;
  try {
    create_output_directory(out_dir);
    // Temporary files of an earlier run that was killed while writing would stay for good.
    remove_stale_temp_files(out_dir);
    const std::vector<std::string> entries = list_svg_entries(raw_dir);
    if (entries.empty()) {
      view.log(kStep, fmt::format("[警告] 在 {} 中未找到待处理的 SVG 图纸！", raw_dir_text));
      summary.outcome = RunOutcome::kNoSvg;
      return summary;
    }
    const int total = static_cast<int>(entries.size());
    summary.total = total;
    view.log(kStep, fmt::format("找到 {} 张待直灌 SVG 图纸，正在索引 SAMA 逻辑图库...", total));
    view.set_progress_maximum(kStep, total);
    view.set_progress_value(kStep, 0);

    DcsPointInjector injector(settings.sw2_sama_dir, prefix);
    view.log(kStep, fmt::format("已索引 SAMA 逻辑图文件 {} 个，测点前缀设为: {}",
                                injector.indexed_file_count(), injector.custom_prefix));
    run_report.step = kStep;
    run_report.input_dir = raw_dir_text;
    run_report.output_dir = out_dir_text;
    run_report.sama_dir = settings.sw2_sama_dir;
    run_report.prefix = injector.custom_prefix;
    run_report.step2.resize(entries.size());
    // Sheets missing from the library are noted under the drawing whose resolution first named them.
    auto note_missing_sheets = [&](const std::string& name) {
      for (size_t i = run_report.missing_sheets.size(); i < injector.sama_missing_sheets.size(); ++i) {
        const auto [drop, sheet] = injector.sama_missing_sheets[i];
        run_report.missing_sheets.push_back({drop, sheet, name});
      }
    };

    const Stopwatch clock;
    // Tags are resolved here, in file order, with the injector's caches. Loading (with every stage that
    // needs no resolution) runs ahead on other threads, and each drawing is finished and written on
    // another thread while the next drawing's tags are resolved; its line is logged once its write has
    // ended, so lines, sums and failures stay those of one thread.
    // The pinyin option is read again for every file, just before its pass: a change during the run
    // applies to the rest.
    std::deque<PendingWrite> pending;
    // Each written drawing becomes report text on a helper thread, which goes into the spool in file
    // order: the end of the run only writes text, and the run's memory does not grow with the drawings.
    if (view.wants_run_report()) run_report.spool = report::ReportSpool::create();
    struct Preparing {
      report::Step2DrawingRecord* record;
      std::future<report::PreparedDrawingText> text;
    };
    std::deque<Preparing> preparing;
    bool spool_broken = false;
    auto spool_oldest = [&] {
      Preparing done = std::move(preparing.front());
      preparing.pop_front();
      report::PreparedDrawingText text = done.text.get();
      if (spool_broken) return;  // an earlier drawing could not be spooled: records are kept
      try {
        done.record->spooled = run_report.spool->add(text);
        report::release_drawing_records(*done.record);
      } catch (const std::exception&) {
        // The temporary folder is full: the drawings spooled so far stay readable; the report of the
        // rest is written from their records, kept in memory.
        spool_broken = true;
      }
    };
    auto prepare = [&](report::Step2DrawingRecord& record) {
      if (preparing.size() >= kMaxPreparing) spool_oldest();
      const report::Step2DrawingRecord* source = &record;
      preparing.push_back({&record, std::async(std::launch::async, [source] {
                             platform::lower_helper_thread_priority();
                             return report::prepare_step2_drawing(*source);
                           })});
    };
    auto report_file = [&](DrawingReport& report, int idx) {
      report::Step2DrawingRecord& record = run_report.step2[static_cast<size_t>(idx - 1)];
      record.file = entries[static_cast<size_t>(idx - 1)];
      record.ok = report.ok;
      if (!report.ok) record.error = std::move(report.error);
      if (report.ok) {
        ++summary.success;
        sums.valves += report.result.valves_injected;
        sums.mod += report.result.mod_3state;
        sums.sw += report.result.sw_2state;
        sums.tele += report.result.telemetry_formatted;
        sums.padlocks += report.result.deleted_padlocks;
      }
      view.log(kStep, report.line);
      view.set_progress_value(kStep, idx);
      if (report.ok) {
        record.result = std::move(report.result);
        if (run_report.spool && !spool_broken) prepare(record);
      }
    };
    // Waits for the oldest pending write and reports its drawing.
    auto finish_oldest = [&] {
      PendingWrite done = std::move(pending.front());
      pending.pop_front();
      DrawingReport report;
      try {
        done.written.get();
        report.result = injector.commit_drawing(*done.drawing);
        report.ok = true;
        report.line = success_line(report.result, done.name, done.idx, total);
      } catch (const std::exception& e) {
        report.line = failure_line(e.what(), done.name, done.idx, total);
        report.error = e.what();
      }
      report_file(report, done.idx);
    };
    auto finish_all = [&] {
      while (!pending.empty()) finish_oldest();
    };
    run_in_file_order<LoadedDrawing>(
        total, 2, kLoadWindow, [](int) {},
        [&](int i) { return injector.load_drawing(path_to_utf8(raw_dir / path_from_utf8(entries[i]))); },
        [&](int i, LoadedDrawing& loaded) {
          const int idx = i + 1;
          const std::string& name = entries[i];
          const bool use_pinyin = view.current_settings().sw2_use_pinyin;
          const fs::path in_path = raw_dir / path_from_utf8(name);
          const fs::path out_path = out_dir / path_from_utf8(name);
          std::optional<DrawingReport> unwritten;
          try {
            if (same_existing_file(in_path, out_path)) {
              unwritten.emplace();
              unwritten->error =
                  fmt::format("输出文件与输入图纸相同，已拒绝覆盖原图 ({})", path_to_utf8(out_path));
              unwritten->line = failure_line(unwritten->error, name, idx, total);
            } else {
              const std::string out_text = path_to_utf8(out_path);
              // Whether this name clashes depends on whether a pending write of the same name succeeds.
              const std::string key = DcsPointInjector::planned_output_key(out_text, use_pinyin);
              auto same_name = std::find_if(pending.begin(), pending.end(), [&key](const PendingWrite& p) {
                return p.drawing->output_key == key;
              });
              if (same_name != pending.end()) {
                for (auto n = same_name - pending.begin() + 1; n > 0; --n) finish_oldest();
              }
              auto drawing = std::make_unique<TransformedDrawing>(
                  injector.transform_drawing(std::move(loaded), out_text, use_pinyin));
              note_missing_sheets(name);
              TransformedDrawing* to_write = drawing.get();
              pending.push_back(
                  PendingWrite{idx, name, std::move(drawing),
                               std::async(std::launch::async, [to_write] { write_and_release(*to_write); })});
              if (pending.size() > kMaxPendingWrites) finish_oldest();
            }
          } catch (const std::exception& e) {
            note_missing_sheets(name);
            unwritten.emplace();
            unwritten->line = failure_line(e.what(), name, idx, total);
            unwritten->error = e.what();
          }
          if (unwritten) {
            finish_all();
            report_file(*unwritten, idx);
          }
        });
    finish_all();
    while (!preparing.empty()) spool_oldest();
    seconds = format_seconds(clock.seconds());
  } catch (const std::exception& e) {
    // Setting up the run failed (output folder, listing, injector): say so instead of ending silently.
    view.log(kStep, fmt::format("[错误] 步骤 2 中止: {}", e.what()));
    summary.outcome = RunOutcome::kStoppedEarly;
    return summary;
  }

  const std::string rule(55, '=');
  view.log(kStep, "\n" + rule);
  view.log(kStep, fmt::format("步骤 2 全部完成！成功: {}/{} 张，耗时: {} 秒", summary.success, summary.total,
                              seconds));
  view.log(kStep, fmt::format("汇总: 注入变色设备 {} 个 (连续三态 {} 个, 开关二态 {} 个)", sums.valves,
                              sums.mod, sums.sw));
  view.log(kStep, fmt::format("模拟量点位: {} 个 | 清理拔除小锁子: {} 个", sums.tele, sums.padlocks));
  view.log(kStep, fmt::format("输出目录: {}", out_dir_text));
  view.log(kStep, rule + "\n");
  view.set_status(fmt::format("全部完成！成功 {}/{} 张，总注入设备 {} 个，耗时 {} 秒", summary.success,
                              summary.total, sums.valves, seconds));
  summary.outcome = RunOutcome::kCompleted;
  run_report.seconds = seconds;
  run_report.finished_at = report::local_time_text();
  view.run_recorded(run_report);
  if (on_complete) {
    on_complete();
  } else {
    view.show_info("步骤 2 全部完成", fmt::format("测点穿透与脚本直灌全部完成！\n\n"
                                                  "• 处理图纸: {}/{} 张 (耗时 {} 秒)\n"
                                                  "• 注入变色设备: {} 个 (三态调门 {} 个, 二态开关 {} 个)\n"
                                                  "• 格式化模拟量: {} 个\n"
                                                  "• 拔除清理小锁子: {} 个\n\n"
                                                  "输出目录: {}",
                                                  summary.success, summary.total, seconds, sums.valves,
                                                  sums.mod, sums.sw, sums.tele, sums.padlocks, out_dir_text));
  }
  return summary;
}

}  // namespace corvane
