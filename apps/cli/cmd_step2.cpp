// The "step2" subcommand: the step-2 run over a folder of intermediate SVGs.
#include <memory>
#include <string>

#include "cli_settings.h"
#include "commands.h"
#include "dcs_corvane/app/worker_count.h"
#include "report_options.h"
#include "terminal_view.h"

namespace corvane::cli {

// Registers the folder run of step 2. Its action combines saved settings with the given options,
// hands the view an optional correction table and a report callback, and then starts the batch.
// Both must be set before the run starts, since the view is what the run works with.
void add_step2_command(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<SettingOptions>();
  auto reports = std::make_shared<ReportOptions>();
  auto overrides = std::make_shared<std::string>();
  auto* cmd =
      app.add_subcommand("step2", "inject point tags and scripts into every intermediate SVG of a folder");
  options->add_text(*cmd, "--raw-dir", {&Settings::sw2_raw_dir}, "folder of intermediate SVGs");
  options->add_text(*cmd, "--sama-dir", {&Settings::sw2_sama_dir}, "root of the SAMA library");
  options->add_text(*cmd, "--out-dir", {&Settings::sw2_out_dir}, "output folder of final SVGs");
  options->add_text(*cmd, "--prefix", {&Settings::sw2_prefix}, "unit prefix of point tags, e.g. DCS05.");
  // Neither flag given leaves sw2_use_pinyin as the settings file has it; the two together are a
  // usage error.
  options->add_pinyin(*cmd);
  cmd->add_option(
         "--overrides", *overrides,
         "correction table of step 2 (default: <out-dir>-overrides.csv beside the output folder, if any)")
      ->transform(path_text());
  reports->add_to(*cmd, false);
  cmd->callback([&action, options, reports, overrides] {
    action = [options, reports, overrides] {
      TerminalView view(options->apply(load_cli_settings()));
      // The table path is kept apart from the settings, so it applies to this run only and is
      // passed on only when not empty.
      if (!overrides->empty()) view.set_correction_table_file(*overrides);
      if (reports->enabled()) {
        view.on_run_recorded([&reports](const report::RunReport& report) { return reports->write(report); });
      }
      const int status = batch_exit_status(_run_sw2_batch_thread(view, nullptr, workers_from_environment()));
      return reports->finish(status);
    };
  });
}

}  // namespace corvane::cli
