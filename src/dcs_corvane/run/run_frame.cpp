// The shared opening and close of a step's batch run.
#include "dcs_corvane/run/run_frame.h"

#include <fmt/format.h>

#include <new>

#include "common/error.h"
#include "common/files.h"
#include "common/stale_temp_files.h"
#include "dcs_corvane/report/run_report.h"
#include "dcs_corvane/run/run_failure.h"
#include "dcs_corvane/run/svg_listing.h"

namespace corvane {

// Keeps the shared edges of a batch run and its outcome and counts in summary_, which a step can
// return as soon as a call here says the run is over. A step calls check_input_directory first,
// then open_folders inside guard so that a failing folder call becomes a logged stop, then
// file_done per drawing, and close last. close overwrites the outcome with kCompleted, so it must
// not follow a stop. The texts are held by reference and must outlive the frame.
RunFrame::RunFrame(RunView& view, const RunFrameTexts& texts) : view_(view), texts_(texts) {
  view_.set_status(std::string(texts_.running_status));
  view_.log(texts_.step, std::string(texts_.opening_line));
}

bool RunFrame::check_input_directory(const std::string& input_text) {
  // Empty text counts as a missing folder without a look at the disk.
  if (!input_text.empty() && path_exists(path_from_utf8(input_text))) return true;
  view_.log(texts_.step, fmt::format(fmt::runtime(texts_.missing_input_line), input_text));
  view_.set_status(std::string(texts_.missing_input_status));
  summary_.outcome = RunOutcome::kMissingDirectory;
  return false;
}

std::vector<std::string> RunFrame::open_folders(
    const std::filesystem::path& input, const std::string& input_text, const std::filesystem::path& output,
    const std::function<void(std::vector<std::string>&)>& select) {
  if (!lock_output_folder(output)) return {};
  create_output_directory(output);
  // Temporary files of an earlier run that was killed while writing would stay for good.
  remove_stale_temp_files(output);
  std::vector<std::string> entries = list_svg_entries(input);
  if (select) select(entries);
  if (entries.empty()) {
    view_.log(texts_.step, fmt::format(fmt::runtime(texts_.no_svg_line), input_text));
    summary_.outcome = RunOutcome::kNoSvg;
    return entries;
  }
  summary_.total = static_cast<int>(entries.size());
  view_.log(texts_.step, fmt::format(fmt::runtime(texts_.found_line), summary_.total));
  view_.set_progress_maximum(texts_.step, summary_.total);
  view_.set_progress_value(texts_.step, 0);
  return entries;
}

bool RunFrame::lock_output_folder(const std::filesystem::path& output) {
  // An empty folder setting is refused by create_output_directory with its own line.
  if (output.empty()) return true;
  output_lock_.emplace(output);
  switch (output_lock_->state()) {
    case FolderLock::State::kBusy:
      // Two runs into one folder would mix their drawings, and the report would claim one of them.
      stop(fmt::format("[错误] 输出目录正被另一个运行使用: {}", path_to_utf8(output)));
      return false;
    case FolderLock::State::kFailed:
      throw CorvaneError(fmt::format("无法锁定输出目录 {}: {}", path_to_utf8(output), output_lock_->cause()));
    case FolderLock::State::kHeld:
    case FolderLock::State::kUnlockable:
      break;
  }
  return true;
}

bool RunFrame::guard(const std::function<bool()>& work) {
  try {
    return work();
  } catch (const RunStopped&) {
    // The front end stopped the run and says so itself.
    end_early();
    return false;
  } catch (const std::bad_alloc&) {
    stop(fmt::format("[错误] {}，步骤 {} 中止", out_of_memory_text(doing_),
                     texts_.step == Step::kStep1 ? 1 : 2));
    return false;
  } catch (const std::exception& e) {
    // Setting up the run failed (output folder, listing, library): say so instead of ending silently.
    stop(fmt::format(fmt::runtime(texts_.stopped_line), e.what()));
    return false;
  }
}

void RunFrame::stop(const std::string& line) {
  view_.log(texts_.step, line);
  summary_.outcome = RunOutcome::kStoppedEarly;
}

void RunFrame::file_done(int idx, bool ok, const std::string& line) {
  // A failed file still moves the progress: 12 files with 2 failures end at value 12 with success
  // 10.
  if (ok) ++summary_.success;
  view_.log(texts_.step, line);
  view_.set_progress_value(texts_.step, idx);
}

void RunFrame::log(const std::string& line) { view_.log(texts_.step, line); }

void RunFrame::finish(std::string doing, const std::function<void()>& closing) {
  doing_ = std::move(doing);
  try {
    closing();
  } catch (const std::bad_alloc&) {
    // Every drawing was handled: the run completed, but not its close.
    log(fmt::format("[错误] {}", out_of_memory_text(doing_)));
    summary_.outcome = RunOutcome::kCompleted;
    summary_.close_failed = true;
  }
}

void RunFrame::close(report::RunReport& run_report, const std::string& seconds,
                     const std::function<void()>& on_complete, const std::string& box_text) {
  summary_.outcome = RunOutcome::kCompleted;
  run_report.seconds = seconds;
  run_report.finished_at = report::local_time_text();
  view_.run_recorded(run_report);
  summary_.report_folder = view_.recorded_report_folder();
  if (on_complete) {
    on_complete();
  } else {
    view_.show_info(std::string(texts_.closing_box_title), box_text);
  }
}

}  // namespace corvane
