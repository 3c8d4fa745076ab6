// Writing the run reports of the batch commands and printing where they are.
#include "report_options.h"

#include <fmt/format.h>

#include <exception>

#include "cli_settings.h"
#include "common/files.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"

namespace corvane::cli {

// CLI11 keeps references to report_dir_ and no_report_ and fills them while parsing, so this
// object must stay in place until parsing ends. The mode is kept for write, which picks the folder
// by it.
void ReportOptions::add_to(CLI::App& cmd, bool pipeline) {
  pipeline_ = pipeline;
  auto* dir = cmd.add_option("--report-dir", report_dir_,
                             pipeline ? "folder receiving both run reports (step1-report, step2-report); "
                                        "default: beside each output folder as <name>-report"
                                      : "folder of the run report (default: beside the output folder as "
                                        "<name>-report)");
  dir->transform(path_text());
  auto* off = cmd.add_flag("--no-report", no_report_, "write no run report");
  // Giving both options is a parse error, so write never has to weigh a folder against
  // --no-report.
  dir->excludes(off);
}

std::optional<std::string> ReportOptions::write(const report::RunReport& report) {
  if (no_report_) return std::nullopt;
  std::filesystem::path dir;
  if (report_dir_.empty()) {
    dir = report::default_report_dir(path_from_utf8(report.output_dir));
  } else if (pipeline_) {
    // Separate subfolders keep the two steps apart: with --report-dir out, step 1 goes to
    // out/step1-report.
    dir = path_from_utf8(report_dir_) / (report.step == Step::kStep1 ? "step1-report" : "step2-report");
  } else {
    dir = path_from_utf8(report_dir_);
  }
  // A failed report must not end the run, so the exception's text is stored and the next report
  // can still be written.
  try {
    const std::filesystem::path written = report::write_run_report(report, dir);
    written_.push_back(path_to_utf8(written / "index.html"));
    return path_to_utf8(written);
  } catch (const std::exception& e) {
    errors_.push_back(e.what());
    return std::nullopt;
  }
}

int ReportOptions::finish(int status, std::FILE* out, std::FILE* err) const {
  for (const std::string& error : errors_) fmt::print(err, "[错误] {}\n", error);
  for (const std::string& page : written_) fmt::print(out, "运行报告: {}\n", page);
  std::fflush(out);
  std::fflush(err);
  // A failing status is kept: 2 with errors stays 2, while 0 with one error becomes 1.
  return errors_.empty() || status != 0 ? status : 1;
}

}  // namespace corvane::cli
