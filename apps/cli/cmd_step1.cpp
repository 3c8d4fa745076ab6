// The "step1" subcommand (not available yet).
#include <iostream>

#include "commands.h"

namespace corvane::cli {

void add_step1_command(CLI::App& app, CommandAction& action) {
  auto* cmd = app.add_subcommand("step1", "not available yet");
  cmd->allow_extras();
  cmd->callback([&action] {
    action = [] {
      std::cerr << "step1: not available yet\n";
      return kExitStopped;
    };
  });
}

}  // namespace corvane::cli
