// The window-state file ({"geometry": "<Qt's saved geometry, base64>"}) and the placement on a screen.
#include "dcs_corvane/window/window_geometry.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/files.h"

namespace corvane::window {
namespace {

// The band at the top of the window that must lie on a screen for the window to be dragged: the
// height of a title bar, and enough width to grab it.
constexpr int kGripHeight = 30;
constexpr int kGripWidth = 120;

bool grippable_on(const QRect& placed, const QRect& screen) {
  const QRect band(placed.left(), placed.top(), placed.width(), kGripHeight);
  const QRect visible = band.intersected(screen);
  return visible.height() == kGripHeight && visible.width() >= std::min(kGripWidth, placed.width());
}

QSize fitted(const QSize& size, const QRect& screen, const QSize& minimum) {
  return size.boundedTo(screen.size()).expandedTo(minimum);
}

}  // namespace

std::filesystem::path get_window_state_path(const std::filesystem::path& dir) {
  return dir / "dcs_corvane_window.json";
}

std::string save_window_geometry(const QWidget& window, const std::filesystem::path& state_path) {
  try {
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    state["geometry"] = window.saveGeometry().toBase64().toStdString();
    write_file_atomic(state_path, state.dump(2));
    return {};
  } catch (const std::exception& failure) {
    return failure.what();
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

QRect visible_geometry(const QRect& placed, const QList<QRect>& screens, const QRect& primary,
                       const QSize& minimum) {
  for (const QRect& screen : screens) {
    if (!grippable_on(placed, screen)) continue;
    QRect kept(placed.topLeft(), fitted(placed.size(), screen, minimum));
    // What still reaches past the screen's right or bottom edge is pulled back onto it.
    kept.moveLeft(std::max(screen.left(), std::min(kept.left(), screen.right() + 1 - kept.width())));
    kept.moveTop(std::max(screen.top(), std::min(kept.top(), screen.bottom() + 1 - kept.height())));
    return kept;
  }
  QRect centred(QPoint(), fitted(placed.size(), primary, minimum));
  centred.moveCenter(primary.center());
  centred.moveTop(std::max(centred.top(), primary.top()));
  centred.moveLeft(std::max(centred.left(), primary.left()));
  return centred;
}

void place_on_screen(QWidget& window, bool keep_position) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  QList<QRect> screens;
  if (keep_position) {
    for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->availableGeometry());
  }
  const QRect placed = window.geometry();
  const QRect visible = visible_geometry(placed, screens, primary->availableGeometry(), window.minimumSize());
  if (visible.topLeft() != placed.topLeft()) {
    window.setGeometry(visible);
  } else if (visible.size() != placed.size()) {
    window.resize(visible.size());
  }
}

}  // namespace corvane::window
