// The per-user folders the program may keep its own files in when its own folder cannot be written.
#pragma once

#include <filesystem>

namespace corvane::platform {

// The folder for this program's own files of the current user: %APPDATA%\DcsCorvane on Windows,
// $XDG_CONFIG_HOME/dcs-corvane (else ~/.config/dcs-corvane) elsewhere. Empty when the system names none.
// The folder may not exist yet.
std::filesystem::path user_config_folder();

// The current user's documents folder (Windows' Documents; the XDG documents folder, else ~/Documents).
// Empty when the system names none.
std::filesystem::path user_documents_folder();

}  // namespace corvane::platform
