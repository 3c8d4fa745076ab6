// The "resolve" subcommand (not available yet).
#include <iostream>

#include "commands.h"

namespace corvane::cli {

void add_resolve_command(CLI::App& app, CommandAction& action) {
  auto* cmd = app.add_subcommand("resolve", "not available yet");
  cmd->allow_extras();
  cmd->callback([&action] {
    action = [] {
      std::cerr << "resolve: not available yet\n";
      return kExitStopped;
    };
  });
}

}  // namespace corvane::cli
