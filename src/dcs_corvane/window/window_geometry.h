// Keeping the main window's size and position between starts, in a file beside the settings file, and
// keeping it on a screen that is there.
#pragma once

#include <QList>
#include <QRect>
#include <filesystem>
#include <string>

class QWidget;

namespace corvane::window {

// Full path of "dcs_corvane_window.json" in `dir` (the settings file keeps its nine keys alone).
std::filesystem::path get_window_state_path(const std::filesystem::path& dir);

// Writes the window's geometry atomically; returns "" or, when it could not be written, the cause
// naming the file (never throws).
std::string save_window_geometry(const QWidget& window, const std::filesystem::path& state_path);

// Restores a stored geometry; returns false (leaving the window as it is) when the file is missing or
// unreadable.
bool restore_window_geometry(QWidget& window, const std::filesystem::path& state_path);

// Where a window at `placed` goes, given the available areas of the screens (`primary` among them):
// it stays where it is when its top band (where the title bar is grabbed) lies on one of them, shrunk
// to fit that screen; otherwise it is shrunk to fit `primary` and centred on it. Never below `minimum`.
QRect visible_geometry(const QRect& placed, const QList<QRect>& screens, const QRect& primary,
                       const QSize& minimum);

// Puts `window` on a screen that is there, fitting its size: with `keep_position` where it stands as
// long as visible_geometry keeps it (a restored position may be on a screen that is gone, a restored
// size larger than today's screen), else centred on the primary screen (the first start).
void place_on_screen(QWidget& window, bool keep_position);

}  // namespace corvane::window
