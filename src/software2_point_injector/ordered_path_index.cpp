// A map from key to a list of paths that iterates its keys in first-registration order.
#include <unordered_set>

#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {

void OrderedPathIndex::add(const std::string& key, const std::string& path) {
  auto [it, inserted] = lists_.try_emplace(key);
  if (inserted) keys_.push_back(key);
  it->second.push_back(path);
}

const std::vector<std::string>* OrderedPathIndex::find(const std::string& key) const {
  auto it = lists_.find(key);
  return it == lists_.end() ? nullptr : &it->second;
}

size_t OrderedPathIndex::distinct_path_count() const {
  std::unordered_set<std::string_view> paths;
  for (const auto& [key, list] : lists_) {
    for (const std::string& path : list) paths.insert(path);
  }
  return paths.size();
}

}  // namespace corvane
