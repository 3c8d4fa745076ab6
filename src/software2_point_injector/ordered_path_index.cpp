// A map from key to a list of paths that iterates its keys in first-registration order.
#include <algorithm>
#include <unordered_set>

#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {

void OrderedPathIndex::add(const std::string& key, const std::string& path) {
  auto [it, inserted] = lists_.try_emplace(key);
  if (inserted) {
    keys_.push_back(key);
    key_starts_.push_back(joined_keys_.size());
    joined_keys_ += key;
    joined_keys_ += '\0';
  }
  it->second.push_back(path);
}

std::vector<size_t> OrderedPathIndex::keys_containing(std::string_view part) const {
  std::vector<size_t> hits;
  // No key holds a NUL (file names cannot), while the joined text would match one across two keys.
  if (part.find('\0') != std::string_view::npos) return hits;
  size_t from = 0;
  while (from < joined_keys_.size()) {
    const size_t at = joined_keys_.find(part, from);
    if (at == std::string::npos) break;
    // The key the match starts in; the match cannot run past it, as no key holds the separator.
    const size_t key = static_cast<size_t>(std::upper_bound(key_starts_.begin(), key_starts_.end(), at) -
                                           key_starts_.begin()) -
                       1;
    hits.push_back(key);
    from = key + 1 < key_starts_.size() ? key_starts_[key + 1] : joined_keys_.size();
  }
  return hits;
}

const std::vector<std::string>* OrderedPathIndex::find(const std::string& key) const {
  auto it = lists_.find(key);
  return it == lists_.end() ? nullptr : &it->second;
}

std::vector<std::string> OrderedPathIndex::distinct_paths() const {
  std::vector<std::string> paths;
  std::unordered_set<std::string_view> seen;
  for (const std::string& key : keys_) {
    for (const std::string& path : lists_.at(key)) {
      if (seen.insert(path).second) paths.push_back(path);
    }
  }
  return paths;
}

size_t OrderedPathIndex::distinct_path_count() const {
  std::unordered_set<std::string_view> paths;
  for (const auto& [key, list] : lists_) {
    for (const std::string& path : list) paths.insert(path);
  }
  return paths.size();
}

}  // namespace corvane
