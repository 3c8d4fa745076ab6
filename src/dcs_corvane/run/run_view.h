// What a batch run needs of its front end: logs, progress, status, boxes, view switch, settings.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/run/step.h"

namespace corvane {

namespace report {
struct RunReport;
}

// The seven run-log styles.
enum class LogStyle { kTime, kInfo, kMatch, kSuccess, kClean, kError, kBanner };

// Implemented by the Qt window (queued onto the UI thread), the terminal tool and test recorders.
// Every call comes from the run's worker thread, in the order the run issues them.
class RunView {
 public:
  virtual ~RunView() = default;
  // Appends one run-log entry (time stamp + line) to the step's log.
  virtual void log(Step step, const std::string& line) = 0;
  virtual void clear_log(Step step) = 0;
  virtual void set_progress_maximum(Step step, int maximum) = 0;
  virtual void set_progress_value(Step step, int value) = 0;
  virtual void set_status(const std::string& text) = 0;
  virtual void show_info(const std::string& title, const std::string& text) = 0;
  // Shows an error box (a run that could not start); front ends without one show it as information.
  virtual void show_error(const std::string& title, const std::string& text) { show_info(title, text); }
  // Shows a step view as its tab does (step 2 copies the step-1 output folder into its input).
  virtual void switch_tab(Step step) = 0;
  // The current setting values (read on the UI thread, or a synchronised copy).
  virtual Settings current_settings() = 0;
  // What a completed run did to every drawing, handed over after its summary and before its box or
  // completion action (on the run's thread). Front ends write the run report from it.
  virtual void run_recorded(const report::RunReport& report) { (void)report; }
  // The folder of the report that the last run_recorded call wrote; nullopt when it wrote none (no
  // report wanted, or writing it failed). Asked on the run's thread right after run_recorded.
  virtual std::optional<std::string> recorded_report_folder() const { return std::nullopt; }
  // Whether the front end writes a report from run_recorded: a step-2 run then turns each drawing into
  // its report text on a helper thread as it goes (the report is the same either way).
  virtual bool wants_run_report() const { return false; }
  // The correction table a step-2 run reads, when the front end names one; otherwise the run reads the
  // table beside its output folder (…/2 -> …/2-overrides.csv) when it exists.
  virtual std::optional<std::string> correction_table_file() const { return std::nullopt; }
};

}  // namespace corvane
