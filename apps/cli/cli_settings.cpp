// Settings-backed options of the tool and the exit status of the batch commands.
#include "cli_settings.h"

#include <algorithm>

#include "commands.h"
#include "common/path_text.h"
#include "dcs_corvane/app/own_files.h"

namespace corvane::cli {

namespace {

// Builds the Settings that a command runs with and turns a batch summary into an exit status.
// Defaults come first, the settings file goes over them, and the options given on the command line
// go over both. SettingOptions ties flags to members of Settings during registration, CLI11 fills
// the bound values while parsing, and apply then copies only what was given, so it has to run
// after the parse. Every text member except the two prefixes counts as a folder and gets path
// cleaning.
bool is_folder_setting(SettingOptions::TextMember member) {
  return member != &Settings::sw1_jump_prefix && member != &Settings::sw2_prefix;
}

}  // namespace

Settings load_cli_settings() {
  const std::filesystem::path own_dir = own_files_folder(program_directory(), /*create=*/false).dir;
  return merge_settings(default_settings(usable_base_folder(/*may_copy=*/false).dir),
                        _load_config(get_config_path(own_dir)));
}

CLI::Validator path_text() {
  return CLI::Validator(
      [](std::string& value) {
        // CLI11 takes an empty result as success, so this validator rewrites the value in place
        // and never rejects one.
        value = clean_path_text(value);
        return std::string();
      },
      "");
}

void SettingOptions::add_text(CLI::App& cmd, const std::string& flag,
                              std::initializer_list<TextMember> members, const std::string& help) {
  auto text = std::make_unique<TextOption>();
  text->members.assign(members);
  text->option = cmd.add_option(flag, text->value, help);
  // "--prefix=" stands for an empty value; without this the next argument would be taken as the value.
  text->option->expected(0, 1);
  // A single prefix among the members is enough to leave the text exactly as typed.
  if (std::all_of(members.begin(), members.end(), is_folder_setting)) text->option->transform(path_text());
  texts_.push_back(std::move(text));
}

void SettingOptions::add_pinyin(CLI::App& cmd) {
  pinyin_on_ =
      cmd.add_flag("--pinyin", pinyin_on_value_, "write final file names and jump targets in pinyin");
  pinyin_off_ =
      cmd.add_flag("--no-pinyin", pinyin_off_value_, "keep final file names and jump targets as they are");
  pinyin_on_->excludes(pinyin_off_);
}

Settings SettingOptions::apply(Settings base) const {
  for (const auto& text : texts_) {
    // The count decides, not the text: "--prefix=" clears the prefix, while leaving the flag out
    // keeps the one in base.
    if (text->option->count() == 0) continue;
    for (TextMember member : text->members) base.*member = text->value;
  }
  // Both pointers stay null for a command that never called add_pinyin, such as step1.
  if (pinyin_on_ != nullptr && pinyin_on_->count() > 0) base.sw2_use_pinyin = true;
  if (pinyin_off_ != nullptr && pinyin_off_->count() > 0) base.sw2_use_pinyin = false;
  return base;
}

int batch_exit_status(const RunSummary& summary) {
  if (summary.outcome != RunOutcome::kCompleted) return kExitStopped;
  // A library file that could not be read changes tags as a failed drawing changes outputs.
  const bool all_whole = summary.success == summary.total && summary.library_read_failures == 0;
  return all_whole && !summary.close_failed ? kExitOk : kExitFailedFiles;
}

}  // namespace corvane::cli
