// The opening and the close that every step's batch run shares: folders, listing, progress, outcome, box.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/folder_lock.h"
#include "dcs_corvane/run/batch_runs.h"

namespace corvane {

// What one step's run says at its opening and close; a "{}" takes the folder, the count or the cause.
struct RunFrameTexts {
  Step step;
  std::string_view running_status;
  std::string_view opening_line;
  std::string_view missing_input_line;  // {} the input folder as the settings give it
  std::string_view missing_input_status;
  std::string_view no_svg_line;   // {} the input folder as the settings give it
  std::string_view found_line;    // {} the number of drawings
  std::string_view stopped_line;  // {} what went wrong
  std::string_view closing_box_title;
};

// One run's frame: says the run started, checks and lists the folders, counts the files into the
// summary, and closes the run with its report and box. The step does the work in between.
class RunFrame {
 public:
  // Shows the running status and the opening line.
  RunFrame(RunView& view, const RunFrameTexts& texts);

  // Whether the input folder exists; when not, logs it, sets the status and ends the run.
  bool check_input_directory(const std::string& input_text);
  // Locks the output folder for the rest of the run (the frame's life), makes it, clears an earlier run's
  // temporaries and lists the input's drawings, of which `select` (when given) may leave some out; starts the
  // progress, or warns and ends the run when there are none. A folder that another run (another process)
  // writes ends the run before anything is written, with its line; returns no drawings then. Throws when a
  // folder fails, the lock file included.
  std::vector<std::string> open_folders(
      const std::filesystem::path& input, const std::string& input_text, const std::filesystem::path& output,
      const std::function<void(std::vector<std::string>&)>& select = nullptr);
  // Runs `work` (false: it ended the run, e.g. no drawings); a failure outside the per-file step is
  // logged and ends the run (memory running out with what was being done), a RunStopped ends it without
  // a line. Whether the run goes on to its close.
  bool guard(const std::function<bool()>& work);
  // Says what the run is doing now, with its file or folder ("索引 SAMA 逻辑图库 D:\sama"), for the line
  // that says memory ran out.
  void now_doing(std::string doing) { doing_ = std::move(doing); }
  // Runs the run's closing (summary lines, report, close) as `doing`. When memory runs out there, says so;
  // the run then counts as completed with `close_failed`.
  void finish(std::string doing, const std::function<void()>& closing);

  // Logs why the run stops before its close and ends it early.
  void stop(const std::string& line);
  // Ends the run early when the step has said why itself.
  void end_early() { summary_.outcome = RunOutcome::kStoppedEarly; }

  // Counts one finished file, logs its line and moves the progress to it (`idx` counts from 1).
  void file_done(int idx, bool ok, const std::string& line);
  // Notes the library files the run could not read: a completed run with any is not a full success.
  void count_library_read_failures(int count) { summary_.library_read_failures = count; }
  // Appends a line to the step's log.
  void log(const std::string& line);

  // Completes the run: records its report (noting the folder the front end wrote it to), then runs
  // `on_complete` or shows the closing box.
  void close(report::RunReport& run_report, const std::string& seconds,
             const std::function<void()>& on_complete, const std::string& box_text);

  // The run's outcome and counts so far.
  const RunSummary& summary() const { return summary_; }

 private:
  // Whether this run may write into `output`: takes its lock, or says that another run has it and ends
  // the run. Throws when the lock file cannot be used.
  bool lock_output_folder(const std::filesystem::path& output);

  RunView& view_;
  const RunFrameTexts& texts_;
  RunSummary summary_;
  std::string doing_;
  std::optional<FolderLock> output_lock_;
};

}  // namespace corvane
