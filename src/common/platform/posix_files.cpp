// File operations on POSIX systems: plain fopen, exclusive open and mkdir, fsync and rename; paths go to the
// system as they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files.h"
#include "common/platform/files.h"

namespace corvane::platform {

std::filesystem::path extended_length_path(const std::filesystem::path& path) { return path; }

std::string error_text(const std::error_code& error, const std::filesystem::path&) { return error.message(); }

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode, std::string& cause) {
  std::FILE* file = open_file(path, mode);
  if (!file) cause = std::strerror(errno);
  return file;
}

std::FILE* open_new_file(const std::filesystem::path& path, std::string& cause, bool& name_taken) {
  name_taken = false;
  // O_EXCL fails on any entry of that name, a link included; 0666 less the umask is what fopen gives.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    name_taken = errno == EEXIST;
    cause = std::strerror(errno);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    cause = std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
  }
  return file;
}

std::string create_new_folder(const std::filesystem::path& path, bool& name_taken) {
  name_taken = false;
  if (::mkdir(path.c_str(), 0777) == 0) return "";
  name_taken = errno == EEXIST;
  return std::strerror(errno);
}

std::FILE* open_self_removing_file(const std::filesystem::path& path, std::string& cause) {
  // "x": never an existing file. Once open, the name goes: the data live until the stream is closed.
  std::FILE* file = std::fopen(path.c_str(), "w+bx");
  if (!file) {
    cause = std::strerror(errno);
    return nullptr;
  }
  ::unlink(path.c_str());
  return file;
}

std::string list_folder(const std::filesystem::path& dir, std::vector<FolderEntry>& entries) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    FolderEntry entry;
    entry.name = path_to_utf8(it->path().filename());
    std::error_code kind_ec;
    entry.is_link = it->is_symlink(kind_ec);
    entry.is_folder = it->is_directory(kind_ec);  // follows links
    entries.push_back(std::move(entry));
  }
  return ec ? ec.message() : "";
}

void set_hidden(const std::filesystem::path&, bool) {}

std::string flush_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return std::strerror(errno);
  // EINVAL: a file system that keeps nothing to sync (a pipe, some virtual file systems).
  if (::fsync(fileno(file)) != 0 && errno != EINVAL) return std::strerror(errno);
  return "";
}

std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  // rename() replaces the target atomically within one file system (a link there is replaced, not
  // followed); the folder holds the new name.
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
