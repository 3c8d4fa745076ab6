// The "pipeline" subcommand: step 1 into the middle folder, then step 2 from it.
#include <memory>
#include <string>

#include "cli_settings.h"
#include "commands.h"
#include "dcs_corvane/app/worker_count.h"
#include "report_options.h"
#include "terminal_view.h"

namespace corvane::cli {

// Registers both steps as one command whose action runs them through a single terminal view.
// Options given on the command line replace values from the settings file when the action starts,
// not when the command is registered. The batch summary becomes an exit status, which the report
// options get the last word on.
void add_pipeline_command(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<SettingOptions>();
  auto reports = std::make_shared<ReportOptions>();
  auto overrides = std::make_shared<std::string>();
  auto* cmd = app.add_subcommand("pipeline", "run step 1 and then step 2 over its output");
  options->add_text(*cmd, "--svg-dir", {&Settings::sw1_svg_dir}, "folder of display SVGs");
  options->add_text(*cmd, "--gbp-dir", {&Settings::sw1_gbp_dir}, "folder tree of native graphic files");
  // One value fills two settings, so step 2 reads the folder step 1 wrote: --mid-dir work/mid sets
  // both sw1_out_dir and sw2_raw_dir to work/mid. Without the flag each setting keeps its own
  // saved value, and the two may differ.
  options->add_text(*cmd, "--mid-dir", {&Settings::sw1_out_dir, &Settings::sw2_raw_dir},
                    "folder of intermediate SVGs (step-1 output, step-2 input)");
  options->add_text(*cmd, "--jump-prefix", {&Settings::sw1_jump_prefix}, "jump-path prefix");
  options->add_text(*cmd, "--sama-dir", {&Settings::sw2_sama_dir}, "root of the SAMA library");
  options->add_text(*cmd, "--out-dir", {&Settings::sw2_out_dir}, "output folder of final SVGs");
  options->add_text(*cmd, "--prefix", {&Settings::sw2_prefix}, "unit prefix of point tags, e.g. DCS05.");
  options->add_pinyin(*cmd);
  cmd->add_option(
         "--overrides", *overrides,
         "correction table of step 2 (default: <out-dir>-overrides.csv beside the output folder, if any)")
      ->transform(path_text());
  reports->add_to(*cmd, true);
  cmd->callback([&action, options, reports, overrides] {
    action = [options, reports, overrides] {
      TerminalView view(options->apply(load_cli_settings()));
      view.switch_tab(Step::kStep1);
      // An empty string means no table was named, and the view is then left with its default.
      if (!overrides->empty()) view.set_correction_table_file(*overrides);
      if (reports->enabled()) {
        // The inner lambda refers to the action's own copy of reports, so the view must not call
        // it after the action has returned; the view is local and ends first.
        view.on_run_recorded([&reports](const report::RunReport& report) { return reports->write(report); });
      }
      const int status = batch_exit_status(run_full_pipeline_worker(view, workers_from_environment()));
      return reports->finish(status);
    };
  });
}

}  // namespace corvane::cli
