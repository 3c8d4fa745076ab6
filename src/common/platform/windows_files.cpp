// File operations on Windows: wide paths in the "\\?\" form where they are long, Windows's own error
// texts, FindFirstFileExW listings, FlushFileBuffers and MoveFileExW replacement with retries.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/long_paths.h"
#include "common/platform/files.h"
#include "common/platform/windows_retry.h"
#include "common/platform/windows_text.h"

namespace corvane::platform {
namespace {

// The Windows error code of a C library errno value, so that its text comes from the system.
DWORD windows_error_of_errno(int value) {
  switch (value) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOTDIR:
      return ERROR_DIRECTORY;
    case EBUSY:
      return ERROR_BUSY;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EMFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return 0;
  }
}

// Whether the path is longer than the system takes even in the "\\?\" form.
bool too_long_for_windows(const std::filesystem::path& path) {
  constexpr size_t kLongestPath = 32767;
  return has_overlong_name(path.native()) || extended_length_path(path).native().size() >= kLongestPath;
}

std::string text_of_windows_error(DWORD code, const std::filesystem::path& path) {
  if (code == ERROR_FILENAME_EXCED_RANGE || too_long_for_windows(path)) return "路径过长";
  return system_message(code);
}

}  // namespace

std::filesystem::path extended_length_path(const std::filesystem::path& path) {
  const std::wstring& text = path.native();
  if (text.empty() || text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\")) return path;
  // Short full paths go as they are, without a call; anything else is resolved against the current
  // folder (of its drive) first, since the "\\?\" form takes no relative part.
  const bool full = text.size() >= 3 && text[1] == L':' && (text[2] == L'\\' || text[2] == L'/');
  if (full && text.size() < kLongPathFrom) return path;
  const DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring resolved(size, L'\0');
  const DWORD length = GetFullPathNameW(text.c_str(), size, resolved.data(), nullptr);
  if (length == 0 || length >= size) return path;
  resolved.resize(length);
  if (resolved.size() < kLongPathFrom) return path;
  return std::filesystem::path(extended_length_form(resolved));
}

std::string error_text(const std::error_code& error, const std::filesystem::path& path) {
  DWORD code = 0;
  if (error.category() == std::system_category()) {
    code = static_cast<DWORD>(error.value());
  } else if (error.category() == std::generic_category()) {
    code = windows_error_of_errno(error.value());
  }
  if (code == 0) return too_long_for_windows(path) ? "路径过长" : error.message();
  return text_of_windows_error(code, path);
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(extended_length_path(path).c_str(), wide_mode.c_str());
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode, std::string& cause) {
  _doserrno = 0;
  std::FILE* file = open_file(path, mode);
  if (file) return file;
  // The C library keeps the system's own error code beside its errno.
  const DWORD code = _doserrno != 0 ? static_cast<DWORD>(_doserrno) : windows_error_of_errno(errno);
  cause = code != 0 ? text_of_windows_error(code, path) : std::strerror(errno);
  return nullptr;
}

std::FILE* open_new_file(const std::filesystem::path& path, std::string& cause, bool& name_taken) {
  name_taken = false;
  // CREATE_NEW fails on any entry of that name; the reparse flag keeps a link there from being followed.
  // The sharing is that of _wfopen.
  const HANDLE handle =
      CreateFileW(extended_length_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    name_taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    cause = text_of_windows_error(error, path);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd == -1) {
    cause = std::strerror(errno);
    CloseHandle(handle);
    DeleteFileW(extended_length_path(path).c_str());
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) {
    cause = std::strerror(errno);
    _close(fd);
    DeleteFileW(extended_length_path(path).c_str());
  }
  return file;
}

std::string create_new_folder(const std::filesystem::path& path, bool& name_taken) {
  name_taken = false;
  if (CreateDirectoryW(extended_length_path(path).c_str(), nullptr)) return "";
  const DWORD error = GetLastError();
  name_taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return text_of_windows_error(error, path);
}

std::FILE* open_self_removing_file(const std::filesystem::path& path, std::string& cause) {
  const HANDLE handle =
      CreateFileW(extended_length_path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    cause = text_of_windows_error(GetLastError(), path);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd == -1) {
    cause = std::strerror(errno);
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "w+b");
  if (!file) {
    cause = std::strerror(errno);
    _close(fd);
  }
  return file;
}

std::string list_folder(const std::filesystem::path& dir, std::vector<FolderEntry>& entries) {
  // The C library's directory reading stops at 260 characters in any form; FindFirstFileExW does not.
  const std::wstring pattern = (extended_length_path(dir) / L"*").native();
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder without any entry (a drive's empty root) answers "no file found".
    const DWORD attributes = GetFileAttributesW(extended_length_path(dir).c_str());
    if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return "";
    }
    return text_of_windows_error(error, dir);
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    FolderEntry entry;
    entry.name = utf8_from_wide(name);
    entry.is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.is_link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? "" : text_of_windows_error(error, dir);
}

void set_hidden(const std::filesystem::path& path, bool hidden) {
  const std::filesystem::path system_path = extended_length_path(path);
  const DWORD attributes = GetFileAttributesW(system_path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  const DWORD wanted = hidden ? attributes | FILE_ATTRIBUTE_HIDDEN : attributes & ~FILE_ATTRIBUTE_HIDDEN;
  if (wanted != attributes) SetFileAttributesW(system_path.c_str(), wanted);
}

std::string flush_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return error_text(std::error_code(errno, std::generic_category()), {});
  const intptr_t handle = _get_osfhandle(_fileno(file));
  if (handle == -1) return system_message(ERROR_INVALID_HANDLE);
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(handle))) return system_message(GetLastError());
  return "";
}

std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  const std::filesystem::path from = extended_length_path(source);
  const std::filesystem::path to = extended_length_path(target);
  // Windows refuses to replace a read-only file; saying so at once spares the retries and the wrong cause.
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return "目标文件为只读，无法替换（原文件保持不变）";
  }
  const DWORD error = retry_while_held([&]() -> unsigned long {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return GetLastError();
  });
  if (error == 0) return "";
  if (may_be_held_by_another_program(error)) {
    // A viewer or editor that holds the old file open keeps it from being replaced; it stays intact.
    return "文件正被其他程序打开，无法替换（原文件保持不变）";
  }
  return text_of_windows_error(error, target);
}

// Windows documents no call that puts a folder's entries on the disk; file replacements are write-through.
void sync_folder(const std::filesystem::path&) {}

std::string with_platform_line_ends(std::string text) {
  size_t breaks = 0;
  for (char c : text) breaks += c == '\n';
  if (breaks == 0) return text;
  std::string out;
  out.reserve(text.size() + breaks);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace corvane::platform
