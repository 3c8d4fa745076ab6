// The "translate" subcommand (not available yet).
#include <iostream>

#include "commands.h"

namespace corvane::cli {

void add_translate_command(CLI::App& app, CommandAction& action) {
  auto* cmd = app.add_subcommand("translate", "not available yet");
  cmd->allow_extras();
  cmd->callback([&action] {
    action = [] {
      std::cerr << "translate: not available yet\n";
      return kExitStopped;
    };
  });
}

}  // namespace corvane::cli
