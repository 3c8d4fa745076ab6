// The terminal front end of the batch runs: the run log on stdout, a progress bar on stderr.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "dcs_corvane/run/run_view.h"

namespace corvane::cli {

// Prints each run-log entry as the window shows it ("[HH:MM:SS] line"), coloured by style when
// stdout is a terminal; draws a progress bar only when stderr is a terminal; prints message boxes.
class TerminalView : public RunView {
 public:
  explicit TerminalView(Settings settings, std::FILE* out = stdout, std::FILE* err = stderr);
  ~TerminalView() override;

  void log(Step step, const std::string& line) override;
  void clear_log(Step step) override;
  void set_progress_maximum(Step step, int maximum) override;
  void set_progress_value(Step step, int value) override;
  void set_status(const std::string& text) override;
  void show_info(const std::string& title, const std::string& text) override;
  void show_error(const std::string& title, const std::string& text) override;
  void switch_tab(Step step) override;
  // The settings; throws RunStopped once the user has interrupted the tool, which stops the run.
  Settings current_settings() override;
  void run_recorded(const report::RunReport& report) override;
  std::optional<std::string> recorded_report_folder() const override { return recorded_folder_; }
  bool wants_run_report() const override { return static_cast<bool>(on_recorded_); }
  std::optional<std::string> correction_table_file() const override { return correction_table_; }

  // Names the correction table of step 2 (--overrides); without it the run looks beside its output.
  void set_correction_table_file(std::optional<std::string> file) { correction_table_ = std::move(file); }

  // Hands each completed run's record to `handler` (the report writing), which returns the report
  // folder it wrote, if any.
  void on_run_recorded(std::function<std::optional<std::string>(const report::RunReport&)> handler) {
    on_recorded_ = std::move(handler);
  }

  // The last status line text.
  const std::string& status() const { return status_; }

 private:
  void erase_bar();
  void draw_bar();

  Settings settings_;
  std::FILE* out_;
  std::FILE* err_;
  bool colour_;
  bool bar_enabled_;
  bool bar_shown_ = false;
  int maximum_ = 0;
  int value_ = 0;
  std::string status_;
  std::function<std::optional<std::string>(const report::RunReport&)> on_recorded_;
  std::optional<std::string> recorded_folder_;
  std::optional<std::string> correction_table_;
};

}  // namespace corvane::cli
