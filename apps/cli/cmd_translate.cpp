// The "translate" subcommand: one display SVG through step 1, its counters printed as JSON.
#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli_settings.h"
#include "commands.h"
#include "dcs_corvane/run/run_failure.h"
#include "software1_dcs_translator/dcs_raw_translator.h"

namespace corvane::cli {
namespace {

// What the user passed for one drawing.
struct TranslateArgs {
  std::string svg;
  std::string gbp;
  std::string out;
  // Kept so that run_translate can tell an option that was not given from one whose value is
  // empty; the string alone is empty in both cases. CLI11 owns the object, so the app must outlive
  // the action.
  CLI::Option* gbp_option = nullptr;
  SettingOptions settings;
};

// Only the jump prefix comes from the settings; the file paths come from the command line alone.
// Settings are loaded outside the try block, so a failure there goes to the caller and is not
// reported as a failed drawing.
int run_translate(const TranslateArgs& args) {
  const Settings settings = args.settings.apply(load_cli_settings());
  // Without --gbp the translator receives nullopt, not an empty path.
  const std::optional<std::string> gbp =
      args.gbp_option->count() > 0 ? std::optional<std::string>(args.gbp) : std::nullopt;
  try {
    const TranslationResult r =
        DcsRawTranslator().convert_single(args.svg, gbp, args.out, settings.sw1_jump_prefix);
    nlohmann::ordered_json json;
    json["file"] = r.file;
    json["physical_equipment_tagged"] = r.physical_equipment_tagged;
    json["telemetry_lables"] = r.telemetry_lables;
    json["bars_attached"] = r.bars_attached;
    json["nav_buttons_attached"] = r.nav_buttons_attached;
    json["out_path"] = r.out_path;
    // Stray bytes in a name are replaced, so printing does not throw once the drawing has been
    // converted.
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    return kExitOk;
  } catch (const std::exception& e) {
    std::cerr << failure_text(e, "转换图纸 " + args.svg) << '\n';
    return kExitFailedFiles;
  }
}

}  // namespace

void add_translate_command(CLI::App& app, CommandAction& action) {
  auto args = std::make_shared<TranslateArgs>();
  auto* cmd = app.add_subcommand("translate", "translate one display SVG and print its counters as JSON");
  cmd->add_option("--svg", args->svg, "display SVG")->required()->transform(path_text());
  // transform returns the option it was called on, so the chain still yields the pointer to store.
  args->gbp_option = cmd->add_option("--gbp", args->gbp, "native graphic file")->transform(path_text());
  cmd->add_option("--out", args->out, "intermediate SVG to write")->required()->transform(path_text());
  args->settings.add_text(*cmd, "--jump-prefix", {&Settings::sw1_jump_prefix}, "jump-path prefix");
  cmd->callback([&action, args] { action = [args] { return run_translate(*args); }; });
}

}  // namespace corvane::cli
