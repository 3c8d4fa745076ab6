// The library walk: every library file indexed by name, drop and sheet, without opening a file.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/files.h"
#include "common/platform/files.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/sama_file_names.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

struct Listing {
  std::vector<fs::path> files;
  std::vector<fs::path> dirs;
};

// One folder's entries, sorted by name so that the paths under a key come in the same order on
// every machine. Symbolic links to folders are left out; an unlistable folder lists nothing.
Listing list_folder(const fs::path& dir) {
  Listing out;
  std::vector<platform::FolderEntry> entries;
  platform::list_folder(dir, entries);
  for (const platform::FolderEntry& entry : entries) {
    if (entry.is_folder && entry.is_link) continue;
    (entry.is_folder ? out.dirs : out.files).push_back(dir / path_from_utf8(entry.name));
  }
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.dirs.begin(), out.dirs.end());
  return out;
}

std::string lower_file_name(const std::string& name) {
  return valid_utf8(name) ? to_lower_unicode(name) : to_lower_ascii(name);
}

}  // namespace

bool sama_library_listable(const std::string& sama_root) {
  if (sama_root.empty()) return false;
  const fs::path root = path_from_utf8(sama_root);
  std::error_code ec;
  if (!fs::is_directory(platform::extended_length_path(root), ec)) return false;
  std::vector<platform::FolderEntry> entries;
  return platform::list_folder(root, entries).empty();
}

void DcsPointInjector::_index_sama() {
  if (sama_root.empty()) return;
  const fs::path root = path_from_utf8(sama_root);
  std::error_code ec;
  if (!fs::is_directory(platform::extended_length_path(root), ec)) return;

  // Depth-first with an explicit stack: a folder's files, then each sub-folder in turn.
  std::vector<fs::path> pending{root};
  while (!pending.empty()) {
    const fs::path dir = std::move(pending.back());
    pending.pop_back();
    Listing listing = list_folder(dir);
    for (const fs::path& file : listing.files) {
      const std::string name = path_to_utf8(file.filename());
      const std::string lower = lower_file_name(name);
      if (ends_with_any(lower, {".lock", ".tmp"})) continue;
      const std::string path = path_to_utf8(file);
      if (auto sheet = parse_sama_file_name(name)) {
        for (const std::string& key : sama_sheet_keys(sheet->drop, sheet->sheet, lower)) {
          sama_gbp_map[key].push_back(path);
        }
      }
      if (has_library_extension(lower)) {
        for (const std::string& key : library_file_keys(path, lower)) all_goc.add(key, path);
      }
    }
    for (auto it = listing.dirs.rbegin(); it != listing.dirs.rend(); ++it) pending.push_back(*it);
  }
}

}  // namespace corvane
