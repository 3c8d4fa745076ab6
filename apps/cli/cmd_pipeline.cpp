// The "pipeline" subcommand (not available yet).
#include <iostream>

#include "commands.h"

namespace corvane::cli {

void add_pipeline_command(CLI::App& app, CommandAction& action) {
  auto* cmd = app.add_subcommand("pipeline", "not available yet");
  cmd->allow_extras();
  cmd->callback([&action] {
    action = [] {
      std::cerr << "pipeline: not available yet\n";
      return kExitStopped;
    };
  });
}

}  // namespace corvane::cli
