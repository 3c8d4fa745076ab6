// The "overrides" subcommand: the starting correction table of a step-2 run, made from its run report.
#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <string>

#include "cli_settings.h"
#include "commands.h"
#include "common/error.h"
#include "common/files.h"
#include "dcs_corvane/corrections/starting_table.h"
#include "dcs_corvane/report/output_siblings.h"

namespace corvane::cli {
namespace {

// Builds a correction table from a finished run's report and writes it where an engineer can fill
// it in. The table is made in memory first, then the target path is chosen, and an existing file
// stops the command unless replacement was requested. Nothing is written before that check, so a
// refusal leaves the old table as it was.
struct OverridesOptions {
  std::string report_dir;
  std::string out;
  bool force = false;
};

int run_overrides(const OverridesOptions& options) {
  try {
    // Comes before the choice of path because the default name is derived from table.report_file;
    // an unusable report therefore ends the command before the output is looked at.
    const StartingTable table = make_starting_table(path_from_utf8(options.report_dir));
    // Beside the report folder given, never where the report's own output_dir points.
    const std::filesystem::path out = options.out.empty()
                                          ? report::overrides_file_beside_report(table.report_file)
                                          : path_from_utf8(options.out);
    // The table may already hold an engineer's answers.
    if (!options.force && path_exists(out)) {
      std::cerr << "人工修正表 " << path_to_utf8(out) << " 已存在; 要替换它请加 --force\n";
      // A refusal counts as stopped, not as a failed file, so a script can tell it from status 1.
      return kExitStopped;
    }
    write_file_atomic(out, table.text);
    std::cout << fmt::format("已写入人工修正表 {}: {} 个待确认的设备\n", path_to_utf8(out), table.rows);
    return kExitOk;
  } catch (const CorvaneError& failure) {
    // Only the program's own error type is handled here; other exceptions pass to the caller of
    // the action, which also returns kExitStopped for them.
    std::cerr << failure.what() << '\n';
    return kExitStopped;
  }
}

}  // namespace

void add_overrides_command(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<OverridesOptions>();
  auto* cmd = app.add_subcommand(
      "overrides", "write the starting correction table of a step-2 run: its missing and guessed devices");
  cmd->add_option("--report", options->report_dir, "the run's report folder (or its report.json)")
      ->required()
      ->transform(path_text());
  cmd->add_option("--out", options->out,
                  "table to write (default: beside the report folder, …/2-report -> …/2-overrides.csv)")
      ->transform(path_text());
  cmd->add_flag("--force", options->force, "replace an existing table");
  cmd->callback([&action, options] { action = [options] { return run_overrides(*options); }; });
}

}  // namespace corvane::cli
