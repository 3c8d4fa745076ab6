// The "native" subcommand (not available yet).
#include <iostream>

#include "commands.h"

namespace corvane::cli {

void add_native_command(CLI::App& app, CommandAction& action) {
  auto* cmd = app.add_subcommand("native", "not available yet");
  cmd->allow_extras();
  cmd->callback([&action] {
    action = [] {
      std::cerr << "native: not available yet\n";
      return kExitStopped;
    };
  });
}

}  // namespace corvane::cli
