// File operations on POSIX systems: plain fopen, exclusive open and mkdir, fsync and rename; paths go to the
// system as they are.
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/files.h"
#include "common/platform/files.h"

namespace corvane::platform {
namespace {

// The causes a file call meets most, as the user reads them; the rest keep the C library's text.
constexpr std::array<std::pair<int, std::string_view>, 26> kErrnoTexts{{
    {ENOSPC, "磁盘空间不足"},
    {EDQUOT, "超出磁盘配额"},
    {EACCES, "权限不足"},
    {EPERM, "权限不足"},
    {EROFS, "文件系统为只读"},
    {ENOENT, "文件或目录不存在"},
    {EEXIST, "文件或目录已存在"},
    {ENOTDIR, "路径中有一部分不是目录"},
    {EISDIR, "这是一个目录"},
    {ENOTEMPTY, "目录不为空"},
    {ENAMETOOLONG, "路径过长"},
    {ELOOP, "符号链接层数过多（可能是循环链接）"},
    {EMFILE, "本程序打开的文件过多"},
    {ENFILE, "系统打开的文件过多"},
    {EFBIG, "文件过大"},
    {EIO, "磁盘或设备读写出错"},
    {EBUSY, "文件或设备正被占用"},
    {ETXTBSY, "文件正被占用"},
    {EXDEV, "不能跨文件系统移动"},
    {ENOMEM, "内存不足"},
    {EINVAL, "参数无效"},
    {EINTR, "操作被中断"},
    {EAGAIN, "资源暂时不可用，请稍后重试"},
    {ENODEV, "设备不存在"},
    {ESTALE, "网络文件已失效，请重新打开所在目录"},
    {ETIMEDOUT, "操作超时"},
}};

// The cause of an errno value in Chinese; an uncommon one keeps the C library's text and its number.
std::string cause_of_errno(int code) {
  for (const auto& [known, text] : kErrnoTexts) {
    if (known == code) return std::string(text);
  }
  return fmt::format("{} (错误码 {})", std::strerror(code), code);
}

}  // namespace

std::filesystem::path extended_length_path(const std::filesystem::path& path) { return path; }

std::string error_text(const std::error_code& error, const std::filesystem::path&) {
  // On POSIX systems the system's codes are errno values as well.
  if (error.category() == std::generic_category() || error.category() == std::system_category()) {
    return cause_of_errno(error.value());
  }
  return error.message();
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode, std::string& cause) {
  std::FILE* file = open_file(path, mode);
  if (!file) cause = cause_of_errno(errno);
  return file;
}

std::FILE* open_new_file(const std::filesystem::path& path, std::string& cause, bool& name_taken) {
  name_taken = false;
  // O_EXCL fails on any entry of that name, a link included; 0666 less the umask is what fopen gives.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    name_taken = errno == EEXIST;
    cause = cause_of_errno(errno);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    cause = cause_of_errno(errno);
    ::close(fd);
    ::unlink(path.c_str());
  }
  return file;
}

std::string create_new_folder(const std::filesystem::path& path, bool& name_taken) {
  name_taken = false;
  if (::mkdir(path.c_str(), 0777) == 0) return "";
  name_taken = errno == EEXIST;
  return cause_of_errno(errno);
}

std::FILE* open_self_removing_file(const std::filesystem::path& path, std::string& cause) {
  // "x": never an existing file. Once open, the name goes: the data live until the stream is closed.
  std::FILE* file = std::fopen(path.c_str(), "w+bx");
  if (!file) {
    cause = cause_of_errno(errno);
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
  return ec ? error_text(ec, dir) : "";
}

void set_hidden(const std::filesystem::path&, bool) {}

std::string flush_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return cause_of_errno(errno);
  // EINVAL: a file system that keeps nothing to sync (a pipe, some virtual file systems).
  if (::fsync(fileno(file)) != 0 && errno != EINVAL) return cause_of_errno(errno);
  return "";
}

std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  // rename() replaces the target atomically within one file system (a link there is replaced, not
  // followed); the folder holds the new name.
  if (std::rename(source.c_str(), target.c_str()) != 0) return cause_of_errno(errno);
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
