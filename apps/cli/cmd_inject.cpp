// The "inject" subcommand: one intermediate SVG through step 2, its counters printed as JSON.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli_settings.h"
#include "commands.h"
#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/run/run_failure.h"
#include "library_state.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace corvane::cli {

namespace {

// Converts a single drawing and prints its counters. Parsing fills a shared options object, and
// the parse callback only stores an action, which the tool's main routine runs once the whole
// command line has been accepted. That action lays the options over the saved settings, refuses to
// start when the library folder is not usable, converts, and lets library read failures change the
// exit status. The JSON goes to standard output and the messages to standard error, so the two can
// be redirected separately.
struct InjectOptions {
  std::string in;
  std::string out;
  // Stays empty when the option is not given, so value_or in run_inject can fall back to the
  // settings file's value.
  std::optional<std::string> sama_dir;
  std::optional<std::string> prefix;
  bool pinyin = false;
  bool no_pinyin = false;
};

// The ordered JSON type keeps the keys in the order they are assigned here; a plain json object
// would sort them by name.
nlohmann::ordered_json result_json(const InjectionResult& r) {
  nlohmann::ordered_json json;
  json["file"] = r.file;
  json["valves_injected"] = r.valves_injected;
  json["mod_3state"] = r.mod_3state;
  json["sw_2state"] = r.sw_2state;
  json["telemetry_formatted"] = r.telemetry_formatted;
  json["bars_formatted"] = r.bars_formatted;
  json["deleted_triangles"] = r.deleted_triangles;
  json["deleted_padlocks"] = r.deleted_padlocks;
  json["deleted_button_boxes"] = r.deleted_button_boxes;
  json["out_path"] = r.out_path;
  return json;
}

int run_inject(const InjectOptions& options) {
  // Options left out take the values of the settings file beside the program, then the defaults.
  const Settings settings = load_cli_settings();
  // A flag beats the saved setting: with sw2_use_pinyin true and --no-pinyin given, the first test
  // fails, the second holds and the result is false. Both flags cannot be true, because the parser
  // rejects the pair.
  const bool use_pinyin = options.pinyin ? true : options.no_pinyin ? false : settings.sw2_use_pinyin;
  const std::string sama_dir = options.sama_dir.value_or(settings.sw2_sama_dir);
  // As a batch run does: without its library every tag would be a guess.
  if (!library_usable_for_command(sama_dir)) return kExitStopped;
  try {
    DcsPointInjector injector(sama_dir, options.prefix.value_or(settings.sw2_prefix));
    const InjectionResult result = injector.process_svg(options.in, options.out, use_pinyin);
    std::cout << result_json(result).dump(2) << '\n';
    // Asked after the conversion, so a drawing that was written can still end with
    // kExitFailedFiles.
    return with_library_read_failures(injector, kExitOk);
  } catch (const std::exception& e) {
    std::cerr << failure_text(e, "转换图纸 " + options.in) << '\n';
    return kExitFailedFiles;
  }
}

}  // namespace

void add_inject_command(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<InjectOptions>();
  auto* cmd =
      app.add_subcommand("inject", "one intermediate SVG to one final SVG; prints the counters as JSON");
  cmd->add_option("--in", options->in, "intermediate SVG")->required()->transform(path_text());
  cmd->add_option("--out", options->out, "final SVG to write")->required()->transform(path_text());
  cmd->add_option("--sama-dir", options->sama_dir, "SAMA library folder (default: the settings file)")
      ->transform(path_text());
  cmd->add_option("--prefix", options->prefix, "unit prefix, e.g. DCS05. (default: the settings file)");
  auto* pinyin = cmd->add_flag("--pinyin", options->pinyin, "write the file name and jump targets in pinyin");
  auto* no_pinyin = cmd->add_flag("--no-pinyin", options->no_pinyin, "keep the file name and jump targets");
  pinyin->excludes(no_pinyin);
  // The shared pointer is copied into the action, so the options outlive this function; action
  // itself is held by reference and must exist until parsing ends.
  cmd->callback([&action, options] { action = [options] { return run_inject(*options); }; });
}

}  // namespace corvane::cli
