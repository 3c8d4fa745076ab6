// Builds the native-file index by two ordered walks and pairs displays by exact key, then by substring.
#include "dcs_corvane/run/native_file_index.h"

#include <system_error>

#include "common/files.h"
#include "common/platform/files.h"
#include "common/text.h"

namespace corvane {
namespace {

// Collects, in walk order, every non-folder entry below `root` whose lower-cased name ends in `suffix`.
void walk_collect(const std::filesystem::path& root, std::string_view suffix,
                  std::vector<std::filesystem::path>& found) {
  namespace fs = std::filesystem;
  // An explicit stack keeps deep folder trees from exhausting the call stack.
  std::vector<fs::path> pending{root};
  while (!pending.empty()) {
    const fs::path dir = std::move(pending.back());
    pending.pop_back();
    std::vector<platform::FolderEntry> entries;
    // An unreadable folder is skipped (what it listed before failing counts), as a walk that ignores errors
    // does.
    platform::list_folder(dir, entries);
    std::vector<fs::path> sub_dirs;
    for (const platform::FolderEntry& entry : entries) {
      if (entry.name.starts_with('.')) continue;
      if (entry.is_folder) {
        // Symlinked folders count as folders (so they are not files) but are not entered.
        if (!entry.is_link) sub_dirs.push_back(dir / path_from_utf8(entry.name));
        continue;
      }
      if (to_lower_unicode(entry.name).ends_with(suffix)) found.push_back(dir / path_from_utf8(entry.name));
    }
    // Pushed in reverse so the first sub-folder is walked next: pre-order, depth first.
    for (auto rit = sub_dirs.rbegin(); rit != sub_dirs.rend(); ++rit) pending.push_back(std::move(*rit));
  }
}

}  // namespace

std::string file_key(std::string_view file_name) {
  size_t first = 0;
  while (first < file_name.size() && file_name[first] == '.') ++first;
  const size_t dot = file_name.rfind('.');
  std::string_view stem = file_name;
  if (dot != std::string_view::npos && dot >= first && first < file_name.size())
    stem = file_name.substr(0, dot);
  return to_lower_unicode(stem);
}

void NativeFileIndex::insert(const std::string& key, const std::string& path) {
  auto [it, inserted] = positions_.try_emplace(key, entries_.size());
  if (inserted) {
    entries_.emplace_back(key, path);
  } else {
    entries_[it->second].second = path;
  }
}

const std::string* NativeFileIndex::find(const std::string& key) const {
  auto it = positions_.find(key);
  return it == positions_.end() ? nullptr : &entries_[it->second].second;
}

std::optional<std::string> NativeFileIndex::pair_display(std::string_view display_name) const {
  const std::string display_key = file_key(display_name);
  if (const std::string* exact = find(display_key)) return *exact;
  for (const auto& [key, path] : entries_) {
    if (contains(display_key, key) || contains(key, display_key)) return path;
  }
  return std::nullopt;
}

NativeFileIndex build_native_file_index(const std::filesystem::path& native_dir) {
  NativeFileIndex index;
  if (!path_exists(native_dir)) return index;
  std::vector<std::filesystem::path> found;
  walk_collect(native_dir, ".gbp", found);
  walk_collect(native_dir, ".gbw", found);
  for (const std::filesystem::path& path : found) {
    index.insert(file_key(path_to_utf8(path.filename())), path_to_utf8(path));
  }
  return index;
}

}  // namespace corvane
