// The window-state file: {"geometry": "<Qt's saved geometry, base64>"}.
#include "dcs_corvane/window/window_geometry.h"

#include <QByteArray>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "common/files.h"

namespace corvane::window {

std::filesystem::path get_window_state_path(const std::filesystem::path& program_dir) {
  return program_dir / "dcs_corvane_window.json";
}

void save_window_geometry(const QWidget& window, const std::filesystem::path& state_path) {
  try {
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    state["geometry"] = window.saveGeometry().toBase64().toStdString();
    write_file_atomic(state_path, state.dump(2));
  } catch (...) {
    // Housekeeping, like the settings file: a failed write never disturbs the user.
  }
}

bool restore_window_geometry(QWidget& window, const std::filesystem::path& state_path) {
  try {
    if (!path_exists(state_path)) return false;
    const auto state = nlohmann::ordered_json::parse(read_file_bytes(state_path), nullptr, false);
    if (!state.is_object() || !state.contains("geometry") || !state["geometry"].is_string()) return false;
    const QByteArray geometry =
        QByteArray::fromBase64(QByteArray::fromStdString(state["geometry"].get<std::string>()));
    return window.restoreGeometry(geometry);
  } catch (...) {
    return false;
  }
}

}  // namespace corvane::window
