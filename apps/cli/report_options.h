// The run-report options of the batch commands (--report-dir, --no-report) and the report writing.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dcs_corvane/report/run_report.h"

namespace corvane::cli {

// Where a batch command writes its run reports, and what it wrote.
class ReportOptions {
 public:
  // Adds --report-dir and --no-report. In the pipeline --report-dir names a folder that receives
  // both reports, as step1-report and step2-report.
  void add_to(CLI::App& cmd, bool pipeline);

  // False with --no-report.
  bool enabled() const { return !no_report_; }

  // Writes the report of a completed run (called from the run's thread, after its summary). Returns the
  // report folder written, nullopt when none was (--no-report, or a failure kept for finish).
  std::optional<std::string> write(const report::RunReport& report);

  // Prints the written report pages last on `out`, and failures to write one on `err`. Returns the
  // exit status: `status`, or 1 instead of 0 when a report could not be written.
  int finish(int status, std::FILE* out = stdout, std::FILE* err = stderr) const;

 private:
  std::string report_dir_;
  bool no_report_ = false;
  bool pipeline_ = false;
  std::vector<std::string> written_;  // index.html of each report written
  std::vector<std::string> errors_;
};

}  // namespace corvane::cli
