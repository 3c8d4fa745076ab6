// The "resolve" subcommand: one device's point tag, device type and the stage that found them.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_settings.h"
#include "commands.h"
#include "library_state.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace corvane::cli {

namespace {

// Resolves a single device from values typed on the command line and prints the tag, its type and
// the stage that found it. The library folder and the prefix go through SettingOptions over the
// settings file; the other eight values go straight to the injector. The output is either three
// text lines or one line of JSON. Nothing is caught here, so an exception reaches run_command in
// main.cpp and ends as status 2.
struct ResolveOptions {
  SettingOptions settings;
  // Each one stays empty when its option is left out, so the resolver cannot tell a missing option
  // from an empty value.
  std::string raw_tag, raw_scpt, popup, dev_name, raw_anim, raw_domain, gbp_udef, default_domain;
  bool json = false;
};

int run_resolve(const ResolveOptions& options) {
  const Settings settings = options.settings.apply(load_cli_settings());
  // As a batch run does: an answer without the library would look like one from it.
  if (!library_usable_for_command(settings.sw2_sama_dir)) return kExitStopped;
  DcsPointInjector injector(settings.sw2_sama_dir, settings.sw2_prefix);
  const ResolutionTrace trace = injector.resolve_sama_traced(
      options.raw_tag, options.raw_scpt, options.popup, options.dev_name, options.raw_anim,
      options.raw_domain, options.gbp_udef, options.default_domain);
  if (options.json) {
    nlohmann::ordered_json json;
    json["tag"] = trace.tag;
    json["type"] = trace.type;
    json["stage"] = trace.stage;
    // Annotations copied from legacy files may hold stray bytes; show them rather than fail.
    std::cout << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    std::cout << "tag: " << (trace.tag.empty() ? "(none)" : trace.tag) << '\n'
              << "type: " << trace.type << '\n'
              << "stage: " << trace.stage << '\n';
  }
  return with_library_read_failures(injector, kExitOk);
}

}  // namespace

void add_resolve_command(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<ResolveOptions>();
  auto* cmd =
      app.add_subcommand("resolve",
                         "one device's point tag, device type and the stage that found them (values starting "
                         "with \"-\" as --raw-tag=-x)");
  options->settings.add_text(*cmd, "--sama-dir", {&Settings::sw2_sama_dir},
                             "SAMA library folder (default: the settings file)");
  options->settings.add_text(*cmd, "--prefix", {&Settings::sw2_prefix},
                             "unit prefix, e.g. DCS05. (default: the settings file)");
  cmd->add_option("--raw-tag", options->raw_tag, "raw point name of the element");
  cmd->add_option("--raw-scpt", options->raw_scpt, "script of the device button");
  cmd->add_option("--popup", options->popup, "pop-up type of the button");
  cmd->add_option("--dev-name", options->dev_name, "device name(s), separated by |");
  cmd->add_option("--raw-anim", options->raw_anim, "animation kind: modulating, switch or empty");
  cmd->add_option("--raw-domain", options->raw_domain, "domain word of the native object, e.g. COM21");
  cmd->add_option("--gbp-udef", options->gbp_udef, "property string of the native object");
  cmd->add_option("--default-domain", options->default_domain, "domain number of the drawing, e.g. 021");
  cmd->add_flag("--json", options->json, "print one JSON object {tag, type, stage}");
  // "--raw-tag=" stands for an empty value; without this the next argument would be taken as the value.
  for (const char* name : {"--sama-dir", "--prefix", "--raw-tag", "--raw-scpt", "--popup", "--dev-name",
                           "--raw-anim", "--raw-domain", "--gbp-udef", "--default-domain"}) {
    // get_option throws for an unknown name, so each name in the list must match an option
    // registered above. A new option that takes a value belongs in the list too; with it, "--popup
    // --json" leaves popup empty and still turns JSON on.
    cmd->get_option(name)->expected(0, 1);
  }
  cmd->callback([&action, options] { action = [options] { return run_resolve(*options); }; });
}

}  // namespace corvane::cli
