// The "inject" subcommand (not available yet).
#include <iostream>

#include "commands.h"

namespace corvane::cli {

void add_inject_command(CLI::App& app, CommandAction& action) {
  auto* cmd = app.add_subcommand("inject", "not available yet");
  cmd->allow_extras();
  cmd->callback([&action] {
    action = [] {
      std::cerr << "inject: not available yet\n";
      return kExitStopped;
    };
  });
}

}  // namespace corvane::cli
