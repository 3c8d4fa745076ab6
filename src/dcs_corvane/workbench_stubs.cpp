// Placeholder workbench logic, until the settings and batch runs land.
#include "dcs_corvane/batch_runs.h"
#include "dcs_corvane/run_log.h"
#include "dcs_corvane/settings.h"

namespace corvane {

// The folder is the process's current directory, not the executable's location, so the default
// paths depend on where the program is started. Started in /opt, base_folder gives
// /opt/demo_plant.
std::filesystem::path program_directory() { return std::filesystem::current_path(); }
std::filesystem::path base_folder() { return program_directory() / "demo_plant"; }
Settings default_settings(const std::filesystem::path& base) {
  Settings s;
  s.sw1_svg_dir = (base / "svg").string();
  s.sw1_gbp_dir = (base / "project").string();
  s.sw1_out_dir = (base / "1").string();
  // Step 2 reads from the folder step 1 writes to, and its SAMA folder is step 1's project folder.
  // With base /opt/demo_plant, both sw1_out_dir and sw2_raw_dir are /opt/demo_plant/1. These are
  // copies, so changing one later does not move the other.
  s.sw2_raw_dir = s.sw1_out_dir;
  s.sw2_sama_dir = s.sw1_gbp_dir;
  s.sw2_out_dir = (base / "2").string();
  return s;
}
std::filesystem::path get_config_path(const std::filesystem::path& dir) { return dir / "dcs_corvane_config.json"; }
// The result is an empty object whatever the path, and no file is read.
nlohmann::ordered_json _load_config(const std::filesystem::path&) { return nlohmann::ordered_json::object(); }
Settings merge_settings(const Settings& defaults, const nlohmann::ordered_json&) { return defaults; }
std::string settings_to_json_text(const Settings&) { return "{}"; }
void _save_config(const std::filesystem::path&, const Settings&) {}
LogStyle choose_log_style(std::string_view) { return LogStyle::kInfo; }
std::string log_time_stamp(std::chrono::system_clock::time_point) { return "[00:00:00] "; }
std::string_view log_style_name(LogStyle) { return "info"; }
std::string format_seconds(double) { return "0.00"; }
// Returns a value-initialised summary at once, without touching the view or calling the callback.
RunSummary _run_sw1_batch_thread(RunView&, const std::function<void()>&) { return {}; }
RunSummary _run_sw2_batch_thread(RunView&, const std::function<void()>&) { return {}; }
RunSummary run_full_pipeline_worker(RunView&) { return {}; }

}  // namespace corvane
