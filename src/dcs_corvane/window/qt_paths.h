// Paths as the window shows them.
#pragma once

#include <QString>
#include <filesystem>

#include "common/files.h"

namespace corvane::window {

// `path` as Qt text (UTF-8 on every platform, as path_to_utf8 gives it).
inline QString path_qstring(const std::filesystem::path& path) {
  return QString::fromStdString(path_to_utf8(path));
}

}  // namespace corvane::window
