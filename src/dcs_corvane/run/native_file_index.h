// The native-file index of a step-1 run and the pairing of a display with its native graphic file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvane {

// A file name without its last extension, lower-cased ("Boiler_Main.SVG" -> "boiler_main").
// Leading dots do not start an extension (".svg" stays ".svg").
std::string file_key(std::string_view file_name);

// Ordered map from key to native file path: keys keep their first-insertion position; a later
// insertion of the same key replaces the path.
class NativeFileIndex {
 public:
  // Inserts or replaces the path under `key`.
  void insert(const std::string& key, const std::string& path);
  // The path under `key`, or nullptr.
  const std::string* find(const std::string& key) const;
  // Keys and paths in index order.
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

  // The native file for a display entry: the exact key, else the first key in index order that
  // is contained in the display key or contains it, else none.
  std::optional<std::string> pair_display(std::string_view display_name) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unordered_map<std::string, size_t> positions_;
};

// Indexes every ".gbp" file below `native_dir`, then every ".gbw" file (so a ".gbw" replaces a
// ".gbp" of the same name), each walk in file-system order, a folder's entries before its
// sub-folders, depth first, skipping names that begin with "." and symlinked folders.
// A missing or unreadable folder gives what could be read (possibly nothing).
NativeFileIndex build_native_file_index(const std::filesystem::path& native_dir);

}  // namespace corvane
