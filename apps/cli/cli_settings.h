// Option plumbing of the tool: settings-backed options over the settings file beside the program.
#pragma once

#include <CLI/CLI.hpp>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/run/batch_runs.h"

namespace corvane::cli {

// The values the tool starts from: the settings file beside the program (in the per-user folder when
// the program folder cannot be written, as the window keeps it) over the built-in defaults of the
// base folder the window uses. The tool only reads that file, it never writes it.
Settings load_cli_settings();

// Cleans a path option's value as the window cleans its path fields: surrounding blanks and quotes
// go, the platform's separator is used.
CLI::Validator path_text();

// Options that, when given, replace setting values; the rest keep the settings file's values.
class SettingOptions {
 public:
  using TextMember = std::string Settings::*;

  // Adds `flag VALUE`; when given, VALUE replaces every listed text setting (cleaned by path_text when
  // those are folders).
  void add_text(CLI::App& cmd, const std::string& flag, std::initializer_list<TextMember> members,
                const std::string& help);
  // Adds the exclusive pair --pinyin / --no-pinyin for sw2_use_pinyin.
  void add_pinyin(CLI::App& cmd);
  // `base` with every given option applied.
  Settings apply(Settings base) const;

 private:
  struct TextOption {
    CLI::Option* option = nullptr;
    std::string value;
    std::vector<TextMember> members;
  };
  std::vector<std::unique_ptr<TextOption>> texts_;  // stable addresses: CLI11 writes into `value`
  CLI::Option* pinyin_on_ = nullptr;
  CLI::Option* pinyin_off_ = nullptr;
  bool pinyin_on_value_ = false;
  bool pinyin_off_value_ = false;
};

// The exit status of a batch command: 0 all files succeeded, 1 some failed (drawings, or library files that
// could not be read, or the run's close ran out of memory), 2 stopped or never started.
int batch_exit_status(const RunSummary& summary);

}  // namespace corvane::cli
