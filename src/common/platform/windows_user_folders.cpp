// The per-user folders on Windows: the known folders Roaming AppData and Documents.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The shell declarations need windows.h first.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "common/platform/user_folders.h"

namespace corvane::platform {
namespace {

std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw)) && raw != nullptr) folder = raw;
  CoTaskMemFree(raw);  // also owed when the call failed
  return folder;
}

}  // namespace

std::filesystem::path user_config_folder() {
  const std::filesystem::path app_data = known_folder(FOLDERID_RoamingAppData);
  return app_data.empty() ? app_data : app_data / L"DcsCorvane";
}

std::filesystem::path user_documents_folder() { return known_folder(FOLDERID_Documents); }

}  // namespace corvane::platform
