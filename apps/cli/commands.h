// The subcommands of dcs-corvane-cli; each registers its options and the action that runs it.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>

namespace corvane::cli {

// Exit statuses shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailedFiles = 1;
inline constexpr int kExitStopped = 2;
inline constexpr int kExitUsage = 64;

// The action of the chosen subcommand; returns the exit status.
using CommandAction = std::function<int()>;

void add_step1_command(CLI::App& app, CommandAction& action);
void add_step2_command(CLI::App& app, CommandAction& action);
void add_pipeline_command(CLI::App& app, CommandAction& action);
void add_translate_command(CLI::App& app, CommandAction& action);
void add_inject_command(CLI::App& app, CommandAction& action);
void add_native_command(CLI::App& app, CommandAction& action);
void add_resolve_command(CLI::App& app, CommandAction& action);
void add_overrides_command(CLI::App& app, CommandAction& action);

}  // namespace corvane::cli
