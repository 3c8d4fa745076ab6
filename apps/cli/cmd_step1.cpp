// The "step1" subcommand: the step-1 run over a folder of display SVGs.
#include <memory>

#include "cli_settings.h"
#include "commands.h"
#include "dcs_corvane/app/worker_count.h"
#include "report_options.h"
#include "terminal_view.h"

namespace corvane::cli {

// Registers the folder run of step 1. The action applies the given options to the saved settings,
// runs the batch through a terminal view and turns its summary into the exit status. The option
// objects are shared with the action because they are filled by parsing and read later.
void add_step1_command(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<SettingOptions>();
  auto reports = std::make_shared<ReportOptions>();
  auto* cmd = app.add_subcommand("step1", "translate every display SVG of a folder into an intermediate SVG");
  options->add_text(*cmd, "--svg-dir", {&Settings::sw1_svg_dir}, "folder of display SVGs");
  options->add_text(*cmd, "--gbp-dir", {&Settings::sw1_gbp_dir}, "folder tree of native graphic files");
  options->add_text(*cmd, "--out-dir", {&Settings::sw1_out_dir}, "output folder of intermediate SVGs");
  options->add_text(*cmd, "--jump-prefix", {&Settings::sw1_jump_prefix}, "jump-path prefix");
  reports->add_to(*cmd, false);
  cmd->callback([&action, options, reports] {
    action = [options, reports] {
      // Applying asks CLI11's option objects whether they were given, so the CLI::App that owns
      // them must still exist when the action runs.
      TerminalView view(options->apply(load_cli_settings()));
      if (reports->enabled()) {
        view.on_run_recorded([&reports](const report::RunReport& report) { return reports->write(report); });
      }
      const int status = batch_exit_status(_run_sw1_batch_thread(view, nullptr, workers_from_environment()));
      // The batch status passes through finish, whose result is what the command returns.
      return reports->finish(status);
    };
  });
}

}  // namespace corvane::cli
