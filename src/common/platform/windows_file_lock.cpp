// Lock files on Windows: CreateFileW on the name itself (never a reparse point's target), LockFileEx.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "common/platform/file_lock.h"
#include "common/platform/files.h"
#include "common/platform/windows_text.h"

namespace corvane::platform {

LockFileOpening open_lock_file(const std::filesystem::path& path, LockFile& file, std::string& cause) {
  // Reading is all a lock needs; every sharing is allowed, so the file never stands in anyone's way.
  const HANDLE handle =
      CreateFileW(extended_length_path(path).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    cause = error_text(std::error_code(static_cast<int>(error), std::system_category()), path);
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? LockFileOpening::kNotPermitted
                                                                        : LockFileOpening::kFailed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    cause = system_message(GetLastError());
    CloseHandle(handle);
    return LockFileOpening::kFailed;
  }
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    cause = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? "该位置是一个链接，不是锁文件"
                                                                        : "该位置不是普通文件，不是锁文件";
    CloseHandle(handle);
    return LockFileOpening::kFailed;
  }
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  file.identity =
      std::to_string(info.dwVolumeSerialNumber) + ":" +
      std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
  return LockFileOpening::kOpened;
}

LockTaking try_lock_file(const LockFile& file, std::string& cause) {
  OVERLAPPED at_start{};
  if (LockFileEx(reinterpret_cast<HANDLE>(file.handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                 0, 1, 0, &at_start)) {
    return LockTaking::kTaken;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockTaking::kHeld;
  cause = system_message(error);
  return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ? LockTaking::kUnsupported
                                                                         : LockTaking::kFailed;
}

void close_lock_file(LockFile& file) {
  if (file.handle == -1) return;
  const HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
  // Closing drops the lock too, but the system may take a while to do so; letting go first is at once.
  OVERLAPPED at_start{};
  UnlockFileEx(handle, 0, 1, 0, &at_start);
  CloseHandle(handle);
  file.handle = -1;
}

}  // namespace corvane::platform
