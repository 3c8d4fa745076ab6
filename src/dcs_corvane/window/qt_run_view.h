// The window's side of a batch run: every report from the worker is applied on the UI thread, in order.
#pragma once

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>

#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/run_view.h"

namespace corvane::window {

class DcsCorvane;

// Raised to a worker that asks for the settings after the window has begun to close.
class RunCancelled : public RunStopped {
 public:
  RunCancelled() : RunStopped("run cancelled: the window is closing") {}
};

// Queues each call onto the window's thread; settings are read there too.
class QtRunView : public RunView {
 public:
  explicit QtRunView(DcsCorvane& window) : window_(window) {}

  void log(Step step, const std::string& line) override;
  void clear_log(Step step) override;
  void set_progress_maximum(Step step, int maximum) override;
  void set_progress_value(Step step, int value) override;
  void set_status(const std::string& text) override;
  void show_info(const std::string& title, const std::string& text) override;
  void show_error(const std::string& title, const std::string& text) override;
  void switch_tab(Step step) override;
  Settings current_settings() override;
  // Writes the run report beside the output folder (on the worker), then hands the figures and
  // the report's page to the window.
  void run_recorded(const report::RunReport& report) override;
  std::optional<std::string> recorded_report_folder() const override { return recorded_folder_; }
  bool wants_run_report() const override { return true; }

  // From now on nothing reaches the window, and the next settings read ends the run.
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_.load(); }

 private:
  // Posts `action` to the UI thread; it is dropped there if the view was cancelled meanwhile.
  template <class Action>
  void post(Action action);

  DcsCorvane& window_;
  std::atomic<bool> cancelled_{false};
  std::optional<std::string> recorded_folder_;  // written and read on the run's thread
};

}  // namespace corvane::window
