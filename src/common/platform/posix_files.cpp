// File operations on POSIX systems: plain fopen and rename.
#include <cerrno>
#include <cstring>

#include "common/platform/files.h"

namespace corvane::platform {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  // rename() replaces the target atomically within one file system.
  if (std::rename(source.c_str(), target.c_str()) == 0) return "";
  return std::strerror(errno);
}

std::string with_platform_line_ends(std::string text) { return text; }

}  // namespace corvane::platform
