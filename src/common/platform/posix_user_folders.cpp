// The per-user folders on POSIX systems, after the XDG base-directory and user-directory conventions.
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "common/files.h"
#include "common/platform/user_folders.h"

namespace corvane::platform {
namespace {

namespace fs = std::filesystem;

// An environment variable that is set and not empty; XDG treats an empty one as unset.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

fs::path config_home() {
  const std::string xdg = environment("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return path_from_utf8(xdg);
  const std::string home = environment("HOME");
  return home.empty() ? fs::path() : path_from_utf8(home) / ".config";
}

// The documents folder named in user-dirs.dirs (XDG_DOCUMENTS_DIR="$HOME/文档"), or empty.
fs::path documents_from_user_dirs(const fs::path& config, const std::string& home) {
  std::ifstream file(config / "user-dirs.dirs");
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(kKey)) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    if (value.empty() || value.front() != '/') return {};
    return path_from_utf8(value);
  }
  return {};
}

}  // namespace

fs::path user_config_folder() {
  const fs::path config = config_home();
  return config.empty() ? config : config / "dcs-corvane";
}

fs::path user_documents_folder() {
  const std::string home = environment("HOME");
  const fs::path config = config_home();
  if (!config.empty()) {
    fs::path named = documents_from_user_dirs(config, home);
    if (!named.empty()) return named;
  }
  return home.empty() ? fs::path() : path_from_utf8(home) / "Documents";
}

}  // namespace corvane::platform
