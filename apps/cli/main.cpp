// dcs-corvane-cli: the batch runs and single-drawing diagnostics on the command line.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "common/platform/console.h"
#include "common/platform/memory_tuning.h"
#include "common/platform/process.h"

int main(int argc, char** argv) {
  using namespace corvane::cli;
  corvane::platform::tune_memory_for_batch_runs();
  corvane::platform::prepare_console_for_utf8();
  // Folder and file names arrive as UTF-8 on every platform.
  const std::vector<std::string> arguments = corvane::platform::utf8_arguments(argc, argv);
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
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return kExitStopped;
  }
}
