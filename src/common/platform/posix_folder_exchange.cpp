// Folder exchange and moves on POSIX systems: renameat2 with RENAME_EXCHANGE on Linux, rename.
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

#include "common/platform/files.h"
#include "common/platform/folder_exchange.h"

namespace corvane::platform {

bool exchange_folders(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
  (void)a;
  (void)b;
  return false;
#endif
}

std::string move_folder(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    return error_text(std::error_code(errno, std::generic_category()), from);
  }
  return "";
}

std::filesystem::path file_held_open_in(const std::filesystem::path&, bool) { return {}; }

}  // namespace corvane::platform
