// File operations on Windows: wide-path opens, FlushFileBuffers and MoveFileExW replacement.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "common/platform/files.h"
#include "common/platform/windows_text.h"

namespace corvane::platform {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
}

std::string flush_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return std::strerror(errno);
  const intptr_t handle = _get_osfhandle(_fileno(file));
  if (handle == -1) return std::strerror(EBADF);
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(handle))) return system_message(GetLastError());
  return "";
}

std::string replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return "";
  const DWORD error = GetLastError();
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
      // A viewer or editor that holds the old file open keeps it from being replaced; it stays intact.
      return "文件正被其他程序打开或为只读，无法替换（原文件保持不变）";
    default:
      return system_message(error);
  }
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
