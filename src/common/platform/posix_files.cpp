// File operations on POSIX systems: plain fopen, fsync and rename.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/platform/files.h"

namespace corvane::platform {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::string flush_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return std::strerror(errno);
  // EINVAL: a file system that keeps nothing to sync (a pipe, some virtual file systems).
  if (::fsync(fileno(file)) != 0 && errno != EINVAL) return std::strerror(errno);
  return "";
}

std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  // rename() replaces the target atomically within one file system; the folder holds the new name.
  if (std::rename(source.c_str(), target.c_str()) != 0) return std::strerror(errno);
  return "";
}

void sync_folder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string with_platform_line_ends(std::string text) { return text; }

}  // namespace corvane::platform
