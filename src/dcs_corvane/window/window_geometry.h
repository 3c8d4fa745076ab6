// Keeping the main window's size and position between starts, in a file beside the settings file.
#pragma once

#include <filesystem>

class QWidget;

namespace corvane::window {

// Full path of "dcs_corvane_window.json" in `program_dir` (the settings file keeps its nine keys alone).
std::filesystem::path get_window_state_path(const std::filesystem::path& program_dir);

// Writes the window's geometry atomically; failures are ignored.
void save_window_geometry(const QWidget& window, const std::filesystem::path& state_path);

// Restores a stored geometry; returns false (leaving the window as it is) when the file is missing or
// unreadable. Qt moves a window stored on a screen that is gone back onto a present one.
bool restore_window_geometry(QWidget& window, const std::filesystem::path& state_path);

}  // namespace corvane::window
