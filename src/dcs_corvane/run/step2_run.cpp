// The step-2 run object: the folders, the library, the drawings in file order and the run's close.
#include "dcs_corvane/run/step2_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "common/files.h"
#include "common/platform/thread_priority.h"
#include "common/text.h"
#include "dcs_corvane/report/drawing_text.h"
#include "dcs_corvane/report/report_spool.h"
#include "dcs_corvane/run/ordered_parallel.h"
#include "dcs_corvane/run/run_failure.h"
#include "dcs_corvane/run/run_library.h"
#include "dcs_corvane/run/run_log.h"
#include "dcs_corvane/run/svg_listing.h"

namespace corvane {
namespace {

// What the step-2 run says at its opening and close.
constexpr RunFrameTexts kStep2Texts{Step::kStep2,
                                    "正在批量运行【步骤 2：测点穿透与脚本直灌】...",
                                    "=== 开始批量执行步骤 2：测点穿透与脚本直灌 ===",
                                    "[错误] 输入 SVG 目录不存在: {}",
                                    "步骤 2 错误: 目录不存在",
                                    "[警告] 在 {} 中未找到待处理的 SVG 图纸！",
                                    "找到 {} 张待直灌 SVG 图纸，正在索引 SAMA 逻辑图库...",
                                    "[错误] 步骤 2 中止: {}",
                                    "步骤 2 全部完成"};

// Drawings read ahead of the resolution beyond one per worker (at least four in all). With the drawings
// being written behind it (one per worker) they bound the drawings held in memory at once.
constexpr int kLoadWindowBeyondWorkers = 2;
constexpr int kMinLoadWindow = 4;
// Drawings being turned into report text at once, behind the run, at least.
constexpr size_t kMinPreparing = 2;

// The success line of one drawing.
std::string injected_line(const InjectionResult& r, const std::string& name, int idx, int total) {
  return fmt::format("[{}/{}] 成功 {} -> 灌入变色: {} (3态:{}, 2态:{}), 模拟量:{}, 拔除小锁子:{}", idx, total,
                     name, r.valves_injected, r.mod_3state, r.sw_2state, r.telemetry_formatted,
                     r.deleted_padlocks);
}

// The failure line of one drawing.
std::string not_injected_line(const std::string& message, const std::string& name, int idx, int total) {
  return fmt::format("[{}/{}] 失败 {}: {}", idx, total, name, message);
}

// Writes a drawing and frees its tree on the writing thread: freeing a large drawing costs as much as
// a small pass, and the thread that resolves tags should not wait for it. Only the name and the
// result stay for the commit.
void write_and_release(TransformedDrawing& drawing) {
  struct Release {
    TransformedDrawing& drawing;
    ~Release() {
      drawing.document = Document();
      drawing.devices = DevicePlan();
      drawing.spent.clear();
    }
  } release{drawing};
  DcsPointInjector::write_drawing(drawing);
}

// Starts `work` behind the run: on a helper thread of lower priority, or, with one worker, deferred to the
// run's own thread when it is awaited (whose priority then stays as it is).
template <typename Work>
auto start_behind(std::launch launch, Work work) {
  return std::async(launch, [launch, work = std::move(work)]() mutable {
    if (launch == std::launch::async) platform::lower_helper_thread_priority();
    return work();
  });
}

}  // namespace

Step2Run::Step2Run(RunView& view, const RunSummary* step1, int workers)
    : frame_(view, kStep2Texts),
      view_(view),
      step1_(step1),
      settings_(view.current_settings()),
      prefix_(trim_unicode(settings_.sw2_prefix)),
      raw_dir_(path_from_utf8(settings_.sw2_raw_dir)),
      out_dir_(path_from_utf8(settings_.sw2_out_dir)),
      workers_(effective_worker_count(workers)),
      behind_(workers_ > 1 ? std::launch::async : std::launch::deferred) {}

RunSummary Step2Run::run(const SummaryAction& on_complete) {
  if (!frame_.check_input_directory(settings_.sw2_raw_dir)) return frame_.summary();
  if (!prepare()) return frame_.summary();
  if (!frame_.guard([this] { return process(); })) return frame_.summary();
  frame_.finish("汇总步骤 2 的运行结果", [&] {
    log_closing();
    finish_report();
    std::function<void()> then;
    if (on_complete) then = [&] { on_complete(frame_.summary()); };
    frame_.close(run_report_, seconds_, then, closing_box_text());
  });
  if (freeing_.valid()) freeing_.wait();
  return frame_.summary();
}

bool Step2Run::prepare() {
  // Without its library the run would guess every tag: a missing or unreadable library folder stops it
  // before anything is written.
  if (!library_usable(view_, settings_.sw2_sama_dir)) {
    frame_.end_early();
    return false;
  }
  // The correction table is read before the output folder is made: a bad one stops the run before any
  // file is written.
  const std::optional<std::filesystem::path> file =
      correction_table_for(view_.correction_table_file(), out_dir_);
  if (!file) return true;
  try {
    corrections_ = read_run_corrections(*file, prefix_);
  } catch (const std::exception& e) {
    report_unusable_correction_table(view_, *file, e);
    frame_.end_early();
    return false;
  }
  return true;
}

bool Step2Run::process() {
  frame_.now_doing("列出中间图纸目录 " + settings_.sw2_raw_dir);
  entries_ = frame_.open_folders(raw_dir_, settings_.sw2_raw_dir, out_dir_,
                                 [this](std::vector<std::string>& listed) { set_aside_unwritten(listed); });
  if (entries_.empty()) return false;
  frame_.now_doing("索引 SAMA 逻辑图库 " + settings_.sw2_sama_dir);
  injector_.emplace(settings_.sw2_sama_dir, prefix_);
  frame_.log(fmt::format("已索引 SAMA 逻辑图文件 {} 个，测点前缀设为: {}", injector_->indexed_file_count(),
                         injector_->custom_prefix));
  if (injector_->indexed_file_count() == 0) frame_.log(empty_library_line(settings_.sw2_sama_dir));
  if (corrections_) {
    injector_->set_manual_corrections(corrections_->corrections);
    frame_.log(corrections_read_line(*corrections_));
  }
  frame_.now_doing(fmt::format("转换 {} 中的图纸", settings_.sw2_raw_dir));
  const Stopwatch clock;
  try {
    start_report();
    inject_all();
  } catch (...) {
    release_work();  // the writes under way finish before the run says it stopped
    throw;
  }
  seconds_ = format_seconds(clock.seconds());
  note_library_read_failures();
  release_work();
  return true;
}

void Step2Run::set_aside_unwritten(std::vector<std::string>& listed) {
  // Another input folder than step 1's output is the user's choice: all of it is converted.
  if (step1_ == nullptr || !same_folder(raw_dir_, path_from_utf8(step1_->output_dir))) return;
  const std::vector<std::string> set_aside = leave_out_unwritten(listed, step1_->written);
  if (!set_aside.empty()) frame_.log(set_aside_line(set_aside));
}

void Step2Run::start_report() {
  run_report_.step = Step::kStep2;
  run_report_.input_dir = settings_.sw2_raw_dir;
  run_report_.output_dir = settings_.sw2_out_dir;
  run_report_.sama_dir = settings_.sw2_sama_dir;
  run_report_.prefix = injector_->custom_prefix;
  run_report_.step2.resize(entries_.size());
  // Each written drawing becomes report text on a helper thread, which goes into the spool in file
  // order: the end of the run only writes text, and the run's memory does not grow with the drawings.
  if (view_.wants_run_report()) run_report_.spool = report::ReportSpool::create();
  corrected_ids_.resize(entries_.size());
  // The records say whether the library knows each tag, whichever way the report is made.
  library_words_ = start_behind(behind_, [paths = injector_->all_goc.distinct_paths(),
                                          failures = injector_->library_read_failures()] {
                     return std::make_shared<const LibraryWords>(LibraryWords::read(paths, failures.get()));
                   }).share();
}

void Step2Run::inject_all() {
  // Tags are resolved here, in file order, with the injector's caches: the cache look-ups, the merging
  // of sheets into the pin map and the pin-map look-ups, whose answers depend on the drawings before.
  // Loading, with every stage that needs no resolution and the parts of the resolutions that depend on
  // their arguments and the library only (plans, sheet parsing, library scans), runs ahead on the
  // workers; each drawing is finished and written on another thread while the next drawing's tags are
  // resolved, and its line is logged once its write has ended, so lines, sums and failures stay those
  // of one thread. With one worker everything runs here, one drawing after the other.
  const bool ahead = workers_ > 1;
  run_in_file_order<LoadedDrawing>(
      static_cast<int>(entries_.size()), workers_,
      std::max(kMinLoadWindow, workers_ + kLoadWindowBeyondWorkers), [](int) {},
      [this, ahead](int i) {
        const std::string& name = entries_[static_cast<size_t>(i)];
        LoadedDrawing loaded = injector_->load_drawing(path_to_utf8(raw_dir_ / path_from_utf8(name)));
        if (ahead) injector_->prepare_ahead(loaded, path_to_utf8(out_dir_ / path_from_utf8(name)));
        return loaded;
      },
      [this](int i, LoadedDrawing& loaded) { inject_loaded(i, loaded); });
  finish_all();
  while (!preparing_.empty()) spool_oldest();
}

void Step2Run::inject_loaded(int i, LoadedDrawing& loaded) {
  const int idx = i + 1;
  const int total = static_cast<int>(entries_.size());
  const std::string& name = entries_[static_cast<size_t>(i)];
  // The pinyin option is read again for every file, just before its pass: a change during the run
  // applies to the rest.
  const bool use_pinyin = view_.current_settings().sw2_use_pinyin;
  const std::filesystem::path in_path = raw_dir_ / path_from_utf8(name);
  const std::filesystem::path out_path = out_dir_ / path_from_utf8(name);
  std::optional<DrawingReport> unwritten;
  try {
    if (same_existing_file(in_path, out_path)) {
      unwritten.emplace();
      unwritten->error = fmt::format("输出文件与输入图纸相同，已拒绝覆盖原图 ({})", path_to_utf8(out_path));
      unwritten->line = not_injected_line(unwritten->error, name, idx, total);
    } else {
      write_behind(idx, name, loaded, path_to_utf8(out_path), use_pinyin);
    }
  } catch (const std::exception& e) {
    note_missing_sheets(name);
    unwritten.emplace();
    unwritten->error = failure_text(e, "转换图纸 " + path_to_utf8(in_path));
    unwritten->line = not_injected_line(unwritten->error, name, idx, total);
  }
  if (unwritten) {
    finish_all();
    report_file(*unwritten, idx);
  }
}

void Step2Run::write_behind(int idx, const std::string& name, LoadedDrawing& loaded,
                            const std::string& out_text, bool use_pinyin) {
  // Whether this name clashes depends on whether a pending write of the same name succeeds.
  const std::string key = DcsPointInjector::planned_output_key(out_text, use_pinyin, &loaded);
  auto same_name = std::find_if(pending_.begin(), pending_.end(),
                                [&key](const PendingWrite& p) { return p.drawing->output_key == key; });
  if (same_name != pending_.end()) {
    for (auto n = same_name - pending_.begin() + 1; n > 0; --n) finish_oldest();
  }
  auto drawing = std::make_unique<TransformedDrawing>(
      injector_->transform_drawing(std::move(loaded), out_text, use_pinyin));
  note_missing_sheets(name);
  TransformedDrawing* to_write = drawing.get();
  pending_.push_back(PendingWrite{idx, name, std::move(drawing),
                                  start_behind(behind_, [to_write] { write_and_release(*to_write); })});
  // One drawing written per worker; with one worker, each is written before the next is resolved.
  if (pending_.size() >= static_cast<size_t>(workers_)) finish_oldest();
}

void Step2Run::finish_oldest() {
  PendingWrite done = std::move(pending_.front());
  pending_.pop_front();
  DrawingReport report;
  try {
    done.written.get();
    report.result = injector_->commit_drawing(*done.drawing);
    report.ok = true;
    report.line = injected_line(report.result, done.name, done.idx, static_cast<int>(entries_.size()));
  } catch (const std::exception& e) {
    report.error = failure_text(e, "写入图纸 " + path_to_utf8(done.drawing->out_path));
    report.line = not_injected_line(report.error, done.name, done.idx, static_cast<int>(entries_.size()));
  }
  report_file(report, done.idx);
}

void Step2Run::finish_all() {
  while (!pending_.empty()) finish_oldest();
}

void Step2Run::report_file(DrawingReport& report, int idx) {
  report::Step2DrawingRecord& record = run_report_.step2[static_cast<size_t>(idx - 1)];
  record.file = entries_[static_cast<size_t>(idx - 1)];
  record.ok = report.ok;
  if (!report.ok) record.error = std::move(report.error);
  if (report.ok) {
    sums_.valves += report.result.valves_injected;
    sums_.mod += report.result.mod_3state;
    sums_.sw += report.result.sw_2state;
    sums_.tele += report.result.telemetry_formatted;
    sums_.padlocks += report.result.deleted_padlocks;
  }
  frame_.file_done(idx, report.ok, report.line);
  if (report.ok) {
    if (corrections_) corrected_ids_[static_cast<size_t>(idx - 1)] = corrected_element_ids(report.result);
    record.result = std::move(report.result);
    record.outcomes = report::device_outcomes(record.result);
    if (run_report_.spool && !spool_broken_) {
      prepare_text(record);
    } else {
      mark_tags_in_library(record.result.devices, *library_words_.get(), run_report_.prefix);
    }
  }
}

void Step2Run::prepare_text(report::Step2DrawingRecord& record) {
  if (preparing_.size() >= std::max(kMinPreparing, static_cast<size_t>(workers_))) spool_oldest();
  report::Step2DrawingRecord* source = &record;
  preparing_.push_back(
      {&record, start_behind(behind_, [source, words = library_words_, prefix = run_report_.prefix] {
         mark_tags_in_library(source->result.devices, *words.get(), prefix);
         return report::prepare_step2_drawing(*source);
       })});
}

void Step2Run::spool_oldest() {
  PreparingText done = std::move(preparing_.front());
  preparing_.pop_front();
  report::PreparedDrawingText text = done.text.get();
  if (spool_broken_) return;  // an earlier drawing could not be spooled: records are kept
  try {
    done.record->spooled = run_report_.spool->add(text);
    report::release_drawing_records(*done.record);
  } catch (const std::exception&) {
    // The temporary folder is full: the drawings spooled so far stay readable; the report of the
    // rest is written from their records, kept in memory.
    spool_broken_ = true;
  }
}

void Step2Run::note_missing_sheets(const std::string& name) {
  // Sheets missing from the library are noted under the drawing whose resolution first named them.
  for (size_t i = run_report_.missing_sheets.size(); i < injector_->sama_missing_sheets.size(); ++i) {
    const auto [drop, sheet] = injector_->sama_missing_sheets[i];
    run_report_.missing_sheets.push_back({drop, sheet, name});
  }
}

void Step2Run::note_library_read_failures() {
  // The words thread reads every library file: its failures are all in once it has ended.
  library_words_.wait();
  run_report_.library_read_failures = injector_->library_read_failures()->list();
  frame_.count_library_read_failures(static_cast<int>(run_report_.library_read_failures.size()));
}

void Step2Run::release_work() {
  preparing_.clear();
  pending_.clear();
  if (workers_ > 1 && injector_) {
    // Freeing the library's maps takes a while; the closing lines and the report need none of it.
    freeing_ = std::async(std::launch::async, [injector = std::move(*injector_)]() mutable {
      platform::lower_helper_thread_priority();
      DcsPointInjector freed = std::move(injector);
    });
  }
  injector_.reset();
}

void Step2Run::log_closing() {
  const RunSummary& summary = frame_.summary();
  const std::string rule(55, '=');
  frame_.log("\n" + rule);
  frame_.log(
      fmt::format("步骤 2 全部完成！成功: {}/{} 张，耗时: {} 秒", summary.success, summary.total, seconds_));
  frame_.log(fmt::format("汇总: 注入变色设备 {} 个 (连续三态 {} 个, 开关二态 {} 个)", sums_.valves, sums_.mod,
                         sums_.sw));
  frame_.log(fmt::format("模拟量点位: {} 个 | 清理拔除小锁子: {} 个", sums_.tele, sums_.padlocks));
  if (!run_report_.library_read_failures.empty())
    frame_.log(library_read_failures_line(run_report_.library_read_failures.size()));
  frame_.log(fmt::format("输出目录: {}", settings_.sw2_out_dir));
  frame_.log(rule + "\n");
  view_.set_status(fmt::format("全部完成！成功 {}/{} 张，总注入设备 {} 个，耗时 {} 秒", summary.success,
                               summary.total, sums_.valves, seconds_));
}

void Step2Run::finish_report() {
  // Every member the run fills as it goes is in place; members that need the whole run go here.
  if (corrections_) {
    frame_.now_doing(fmt::format("汇总人工修正表 {} 的使用情况", path_to_utf8(corrections_->table.file)));
    run_report_.overrides = summarize_corrections(*corrections_, run_report_.step2, corrected_ids_);
    frame_.now_doing("汇总步骤 2 的运行结果");
  }
}

std::string Step2Run::closing_box_text() const {
  const RunSummary& summary = frame_.summary();
  return fmt::format(
      "测点穿透与脚本直灌全部完成！\n\n"
      "• 处理图纸: {}/{} 张 (耗时 {} 秒)\n"
      "• 注入变色设备: {} 个 (三态调门 {} 个, 二态开关 {} 个)\n"
      "• 格式化模拟量: {} 个\n"
      "• 拔除清理小锁子: {} 个\n{}\n"
      "输出目录: {}",
      summary.success, summary.total, seconds_, sums_.valves, sums_.mod, sums_.sw, sums_.tele, sums_.padlocks,
      run_report_.library_read_failures.empty()
          ? std::string()
          : fmt::format("• SAMA 文件读取失败: {} 个\n", run_report_.library_read_failures.size()),
      settings_.sw2_out_dir);
}

}  // namespace corvane
