// The nine settings of the workbench, their defaults and the settings file (beside the program, or in
// the per-user folder when the program folder cannot be written).
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace corvane {

// The nine values, in the order of the settings file.
struct Settings {
  std::string sw1_svg_dir;
  std::string sw1_gbp_dir;
  std::string sw1_out_dir;
  std::string sw1_jump_prefix;
  std::string sw2_raw_dir;
  std::string sw2_sama_dir;
  std::string sw2_out_dir;
  std::string sw2_prefix = "DCS05.";
  bool sw2_use_pinyin = true;
};

// The folder that holds the running executable.
std::filesystem::path program_directory();

// The fixed base folder of the build: the demo plant beside the executables unless the build
// names another one.
std::filesystem::path base_folder();

// Whether base_folder() is the demo plant beside the executables (not a plant's own fixed folder).
bool base_folder_is_demo_plant();

// Built-in defaults derived from `base` (the drawing-export folder is tested for existence).
Settings default_settings(const std::filesystem::path& base);

// Full path of "dcs_corvane_config.json" in `program_dir`.
std::filesystem::path get_config_path(const std::filesystem::path& program_dir);

// The stored object, or an empty one when the file is missing, unreadable, not JSON or no object.
nlohmann::ordered_json _load_config(const std::filesystem::path& config_path);

// Stored values over defaults: a key present in `stored` wins, a missing key takes the default.
Settings merge_settings(const Settings& defaults, const nlohmann::ordered_json& stored);

// The settings file text: the nine keys in order, two-blank indent, Chinese unescaped, no final newline.
std::string settings_to_json_text(const Settings& settings);

// Writes the settings file atomically; returns "" or, when it could not be written, the cause naming
// the file (never throws).
std::string _save_config(const std::filesystem::path& config_path, const Settings& settings);

}  // namespace corvane
