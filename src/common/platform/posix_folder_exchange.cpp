// Folder exchange on POSIX systems: renameat2 with RENAME_EXCHANGE on Linux.
#include <fcntl.h>
#include <stdio.h>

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

}  // namespace corvane::platform
