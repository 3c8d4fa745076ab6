// Folder exchange and moves on Windows: no exchange call; MoveFileExW with retries; held files found by
// opening them for deletion.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <vector>

#include "common/files.h"
#include "common/platform/files.h"
#include "common/platform/folder_exchange.h"
#include "common/platform/windows_retry.h"

namespace corvane::platform {
namespace {

namespace fs = std::filesystem;

// Whether another program has the file open without letting others delete it: asking for deletion
// access then meets a sharing violation (nothing is deleted by asking).
bool held_open(const fs::path& file) {
  const HANDLE handle = CreateFileW(
      extended_length_path(file).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// The first held file of `dir` (and with `below` of its sub-folders, walked with an explicit stack);
// empty when none is.
fs::path first_held_file(const fs::path& dir, bool below) {
  std::vector<fs::path> pending{dir};
  while (!pending.empty()) {
    const fs::path folder = std::move(pending.back());
    pending.pop_back();
    std::vector<FolderEntry> entries;
    if (!list_folder(folder, entries).empty()) continue;
    for (const FolderEntry& entry : entries) {
      const fs::path path = folder / path_from_utf8(entry.name);
      if (entry.is_folder && !entry.is_link) {
        if (below) pending.push_back(path);
      } else if (held_open(path)) {
        return path;
      }
    }
  }
  return {};
}

}  // namespace

// MoveFileExW replaces files only, and no other call exchanges two folders in one step.
bool exchange_folders(const fs::path&, const fs::path&) { return false; }

std::string move_folder(const fs::path& from, const fs::path& to) {
  const fs::path source = extended_length_path(from);
  const fs::path target = extended_length_path(to);
  const DWORD error = retry_while_held(
      [&]() -> unsigned long { return MoveFileExW(source.c_str(), target.c_str(), 0) ? 0 : GetLastError(); });
  if (error == 0) return "";
  return error_text(std::error_code(static_cast<int>(error), std::system_category()), from);
}

fs::path file_held_open_in(const fs::path& dir, bool below) {
  fs::path held = first_held_file(dir, below);
  if (held.empty()) return held;
  // Wait for that file to be let go as replace_file waits, then look once more for any other.
  retry_while_held([&]() -> unsigned long { return held_open(held) ? ERROR_SHARING_VIOLATION : 0; });
  return first_held_file(dir, below);
}

}  // namespace corvane::platform
