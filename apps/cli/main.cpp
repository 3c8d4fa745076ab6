// dcs-corvane-cli: the batch runs and single-drawing diagnostics on the command line.
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "commands.h"
#include "common/platform/console.h"
#include "common/platform/memory_tuning.h"
#include "common/platform/process.h"
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/run_failure.h"
#include "interrupts.h"
#include "own_console.h"

namespace {

using namespace corvane::cli;

// Parses the arguments and runs the chosen subcommand; returns the exit status.
int run_command(const std::vector<std::string>& arguments) {
  std::vector<const char*> utf8_argv;
  for (const std::string& argument : arguments) utf8_argv.push_back(argument.c_str());
  CLI::App app{"DCS Corvane command-line tool"};
  app.require_subcommand(1);
  app.allow_windows_style_options(false);
  CommandAction action;
  add_step1_command(app, action);
  add_step2_command(app, action);
  add_pipeline_command(app, action);
  add_translate_command(app, action);
  add_inject_command(app, action);
  add_native_command(app, action);
  add_resolve_command(app, action);
  add_overrides_command(app, action);
  try {
    app.parse(static_cast<int>(utf8_argv.size()), utf8_argv.data());
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kExitUsage;
  }
  try {
    return action ? action() : kExitUsage;
  } catch (const corvane::RunStopped&) {
    return kExitStopped;  // interrupted between two steps; the caller says so
  } catch (const std::bad_alloc&) {
    // The runs say themselves what ran out of memory; this is what no run caught.
    const std::string command =
        app.get_subcommands().empty() ? "" : app.get_subcommands().front()->get_name();
    std::cerr << "[错误] " << corvane::out_of_memory_text("执行 " + command + " 命令") << '\n';
    return kExitStopped;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return kExitStopped;
  }
}

}  // namespace

int main(int argc, char** argv) {
  corvane::platform::tune_memory_for_batch_runs();
  corvane::platform::prepare_console_for_utf8();
  handle_interrupts();
  // Folder and file names arrive as UTF-8 on every platform.
  const std::vector<std::string> arguments = corvane::platform::utf8_arguments(argc, argv);
  int status = kExitOk;
  if (arguments.size() <= 1 && corvane::platform::console_is_own()) {
    // Double-clicked in Explorer: say what the tool is rather than flash a usage error.
    std::fputs(double_click_help().c_str(), stdout);
  } else {
    status = interrupted_status(run_command(arguments));
  }
  if (status != kExitOk || arguments.size() <= 1) wait_before_closing_own_console();
  corvane::platform::restore_console();
  return status;
}
