// The nine workbench settings: defaults from the base folder, and the settings file beside the program.
#include "dcs_corvane/app/settings.h"

#include <system_error>

#include "common/files.h"
#include "common/platform/process.h"
#include "common/text.h"

namespace corvane {
namespace {

using nlohmann::ordered_json;

// A stored text value; any other JSON type leaves the default in place (a number or null in a
// folder field is more likely a hand edit gone wrong than a folder name).
void take_text(const ordered_json& stored, const char* key, std::string& target) {
  auto it = stored.find(key);
  if (it != stored.end() && it->is_string()) target = it->get<std::string>();
}

}  // namespace

std::filesystem::path program_directory() {
  const std::filesystem::path exe = platform::executable_path();
  if (!exe.empty()) return exe.parent_path();
  // When the system does not name the executable, the working folder is the best remaining guess.
  std::error_code ec;
  return std::filesystem::current_path(ec);
}

std::filesystem::path base_folder() {
#ifdef CORVANE_FIXED_BASE_DIR
  return path_from_utf8(CORVANE_FIXED_BASE_DIR);
#else
  return program_directory() / "demo_plant";
#endif
}

bool base_folder_is_demo_plant() {
#ifdef CORVANE_FIXED_BASE_DIR
  return false;
#else
  return true;
#endif
}

Settings default_settings(const std::filesystem::path& base) {
  Settings s;
  const std::filesystem::path svg_dir = base / "svg";
  s.sw1_svg_dir = path_to_utf8(path_exists(svg_dir) ? svg_dir : base);
  s.sw1_gbp_dir = path_to_utf8(base / "project");
  s.sw1_out_dir = path_to_utf8(base / "1");
  s.sw1_jump_prefix = "";
  s.sw2_raw_dir = s.sw1_out_dir;
  s.sw2_sama_dir = s.sw1_gbp_dir;
  s.sw2_out_dir = path_to_utf8(base / "2");
  s.sw2_prefix = "DCS05.";
  s.sw2_use_pinyin = true;
  return s;
}

std::filesystem::path get_config_path(const std::filesystem::path& program_dir) {
  return program_dir / "dcs_corvane_config.json";
}

ordered_json _load_config(const std::filesystem::path& config_path) {
  try {
    if (!path_exists(config_path)) return ordered_json::object();
    std::string text = read_file_bytes(config_path);
    // Editors on Windows like to prepend a byte-order mark; it carries no content.
    if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
    ordered_json parsed = ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return ordered_json::object();
    return parsed;
  } catch (const std::exception&) {
    return ordered_json::object();
  }
}

Settings merge_settings(const Settings& defaults, const ordered_json& stored) {
  Settings s = defaults;
  if (!stored.is_object()) return s;
  take_text(stored, "sw1_svg_dir", s.sw1_svg_dir);
  take_text(stored, "sw1_gbp_dir", s.sw1_gbp_dir);
  take_text(stored, "sw1_out_dir", s.sw1_out_dir);
  take_text(stored, "sw1_jump_prefix", s.sw1_jump_prefix);
  take_text(stored, "sw2_raw_dir", s.sw2_raw_dir);
  take_text(stored, "sw2_sama_dir", s.sw2_sama_dir);
  take_text(stored, "sw2_out_dir", s.sw2_out_dir);
  take_text(stored, "sw2_prefix", s.sw2_prefix);
  auto it = stored.find("sw2_use_pinyin");
  if (it != stored.end() && it->is_boolean()) s.sw2_use_pinyin = it->get<bool>();
  return s;
}

std::string settings_to_json_text(const Settings& settings) {
  ordered_json obj = ordered_json::object();
  obj["sw1_svg_dir"] = settings.sw1_svg_dir;
  obj["sw1_gbp_dir"] = settings.sw1_gbp_dir;
  obj["sw1_out_dir"] = settings.sw1_out_dir;
  obj["sw1_jump_prefix"] = settings.sw1_jump_prefix;
  obj["sw2_raw_dir"] = settings.sw2_raw_dir;
  obj["sw2_sama_dir"] = settings.sw2_sama_dir;
  obj["sw2_out_dir"] = settings.sw2_out_dir;
  obj["sw2_prefix"] = settings.sw2_prefix;
  obj["sw2_use_pinyin"] = settings.sw2_use_pinyin;
  // A field can hold bytes that are not UTF-8 (a raw folder name); replacing them keeps the file
  // writable instead of losing all nine values.
  return obj.dump(2, ' ', /*ensure_ascii=*/false, ordered_json::error_handler_t::replace);
}

std::string _save_config(const std::filesystem::path& config_path, const Settings& settings) {
  try {
    write_text_file_atomic(config_path, settings_to_json_text(settings));
    return {};
  } catch (const std::exception& failure) {
    // Never thrown: the caller reports it where the user looks, a failed save must not stop a run.
    return failure.what();
  }
}

}  // namespace corvane
