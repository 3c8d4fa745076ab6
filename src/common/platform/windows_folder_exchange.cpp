// Folder exchange on Windows: not offered by the system.
#include "common/platform/folder_exchange.h"

namespace corvane::platform {

// MoveFileExW replaces files only, and no other call exchanges two folders in one step.
bool exchange_folders(const std::filesystem::path&, const std::filesystem::path&) { return false; }

}  // namespace corvane::platform
