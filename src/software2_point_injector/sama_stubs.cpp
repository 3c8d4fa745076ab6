// Placeholder library side of the injector, until the SAMA library lands.
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

// The list is created empty on the first use of a key, and only then does the key enter keys_, so
// keys_ holds each key once in first-seen order. The path is appended either way: adding a path
// twice under one key lists it twice.
void OrderedPathIndex::add(const std::string& key, const std::string& path) {
  auto [it, inserted] = lists_.try_emplace(key);
  if (inserted) keys_.push_back(key);
  it->second.push_back(path);
}
// An unknown key gives null and is not inserted, so a lookup leaves lists_ and keys_ in step.
const std::vector<std::string>* OrderedPathIndex::find(const std::string& key) const {
  auto it = lists_.find(key);
  return it == lists_.end() ? nullptr : &it->second;
}
size_t OrderedPathIndex::distinct_path_count() const { return 0; }

// The prefix is normalized once here; the root is only stored, and no folder is read during
// construction.
DcsPointInjector::DcsPointInjector(std::string sama_root_dir, std::optional<std::string> prefix)
    : sama_root(std::move(sama_root_dir)), custom_prefix(normalize_unit_prefix(prefix)) {}
void DcsPointInjector::_index_sama() {}
void DcsPointInjector::parse_sama_sheet_blocks(int, int, const std::string&) {}
std::optional<FallbackTag> DcsPointInjector::find_fallback_tag(const ResolutionContext&) { return std::nullopt; }
ResolutionTrace DcsPointInjector::resolve_sama_traced(const std::string& raw_tag, const std::string&,
                                                      const std::string&, const std::string&,
                                                      const std::string&, const std::string&,
                                                      const std::string&, const std::string&) {
  // Only the raw tag shapes this answer; the other seven arguments are unnamed and have no effect.
  return {format_full_tag(raw_tag), "switch", "raw tag"};
}
std::pair<std::string, std::string> DcsPointInjector::resolve_sama(
    const std::string& a, const std::string& b, const std::string& c, const std::string& d,
    const std::string& e, const std::string& f, const std::string& g, const std::string& h) {
  // Keeps the tag and type of the traced answer and drops its stage.
  ResolutionTrace t = resolve_sama_traced(a, b, c, d, e, f, g, h);
  return {t.tag, t.type};
}

}  // namespace corvane
