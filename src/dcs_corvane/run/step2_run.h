// One step-2 batch run as an object: every intermediate SVG of a folder through one point injector,
// loaded ahead, written behind, turned into report text on helper threads, with the run's sums.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "dcs_corvane/report/run_report.h"
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/run_corrections.h"
#include "dcs_corvane/run/run_frame.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/library_words.h"

namespace corvane {

// A step-2 run over the intermediate folder the settings name. Made and run once, on the run's thread.
class Step2Run {
 public:
  // Shows the running status and the opening line, then takes the settings. After `step1` (the full
  // pipeline), an input folder that is step 1's output folder gives only what that step 1 wrote.
  // `workers` threads load and write drawings (0 or less: one per core); with 1 the whole run stays on
  // the run's thread.
  explicit Step2Run(RunView& view, const RunSummary* step1 = nullptr, int workers = 0);
  Step2Run(const Step2Run&) = delete;
  Step2Run& operator=(const Step2Run&) = delete;

  // Runs the step; runs `on_complete` (given the summary) instead of the closing box.
  RunSummary run(const SummaryAction& on_complete);

 private:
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

  // A drawing whose tags are resolved and whose write runs on another thread while later drawings
  // are resolved. The write uses the drawing: `written` comes after it, so it is waited for first.
  struct PendingWrite {
    int idx = 0;
    std::string name;
    std::unique_ptr<TransformedDrawing> drawing;
    std::future<void> written;
  };

  // A reported drawing being turned into report text on a helper thread, which reads its record.
  struct PreparingText {
    report::Step2DrawingRecord* record;
    std::future<report::PreparedDrawingText> text;
  };

  // Reads what the run needs before anything is written; false when that ended the run early.
  bool prepare();
  // Makes the folders, indexes the library and injects every listed drawing; false when there are none.
  bool process();
  // Leaves out of the listing what step 1 did not write this time, and says so (after step 1 only).
  void set_aside_unwritten(std::vector<std::string>& listed);
  // Fills the report's run members and starts its spool.
  void start_report();
  // Loads ahead on helper threads and hands each drawing to inject_loaded in file order.
  void inject_all();
  // Resolves one loaded drawing and hands it to a writing thread, or reports why it failed.
  void inject_loaded(int i, LoadedDrawing& loaded);
  // Transforms a drawing and starts its write behind the run, keeping at most a few in flight.
  void write_behind(int idx, const std::string& name, LoadedDrawing& loaded, const std::string& out_text,
                    bool use_pinyin);
  // Waits for the oldest pending write and reports its drawing.
  void finish_oldest();
  // Waits for every pending write, oldest first.
  void finish_all();
  // Counts, logs and records one drawing (`idx` counts from 1).
  void report_file(DrawingReport& report, int idx);
  // Starts turning a reported drawing into report text, spooling the oldest when too many are at it.
  void prepare_text(report::Step2DrawingRecord& record);
  // Puts the oldest prepared text into the spool and frees its record's details.
  void spool_oldest();
  // Notes the sheets missing from the library that `name`'s resolution named first.
  void note_missing_sheets(const std::string& name);
  // Takes the library files that could not be read into the report, once the words thread has ended.
  void note_library_read_failures();
  // Waits for the work still in flight and frees the injector, as the run's memory did before its close.
  void release_work();
  // Logs the closing lines and sets the closing status.
  void log_closing();
  // Completes the report's members that need the whole run, before the report is recorded.
  void finish_report();
  // The closing box's text.
  std::string closing_box_text() const;

  // The frame announces the run when it is made, so it comes before the settings are read.
  RunFrame frame_;
  RunView& view_;
  const RunSummary* step1_;  // the pipeline's step 1, or null
  const Settings settings_;
  const std::string prefix_;  // the settings' prefix without surrounding blanks
  const std::filesystem::path raw_dir_;
  const std::filesystem::path out_dir_;
  const int workers_;
  // How work behind the run is started: on a thread of its own, or on the run's thread when it is awaited.
  const std::launch behind_;
  std::vector<std::string> entries_;
  InjectionSums sums_;
  std::string seconds_;
  // The records the text threads read, and the injector the loading threads use: declared before the
  // queues of work in flight, so they are destroyed after it.
  report::RunReport run_report_;
  // The engineers' corrections, read before anything is written; the injector's loading threads read them.
  std::optional<RunCorrections> corrections_;
  std::vector<std::unordered_set<std::string>> corrected_ids_;  // per drawing, the elements corrected
  // Every word of the library, read on a helper thread while the drawings are converted; the text
  // threads wait for it to tell whether the library knows a tag.
  std::shared_future<std::shared_ptr<const LibraryWords>> library_words_;
  std::optional<DcsPointInjector> injector_;
  std::deque<PendingWrite> pending_;
  std::deque<PreparingText> preparing_;
  bool spool_broken_ = false;  // a drawing could not be spooled: later records stay in memory
  // The injector being freed on a helper thread while the run closes (with more than one worker).
  std::future<void> freeing_;
};

}  // namespace corvane
