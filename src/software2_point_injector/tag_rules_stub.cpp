// Placeholder name rules, until the tag rules land.
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

// Values pass through these functions unchanged, except that the tag builders put the prefix
// directly in front of a non-empty tag and the domain lookup answers "" for any text.
std::string normalize_unit_prefix(const std::optional<std::string>& p) { return p.value_or(""); }
std::string format_full_tag(std::string_view prefix, std::string_view tag) {
  return tag.empty() ? std::string() : std::string(prefix) + std::string(tag);
}
std::string remove_domain_prefix(std::string_view text, bool) { return std::string(text); }
std::string extract_target_domain(std::string_view) { return {}; }
std::string normalize_svg_id(std::string_view, std::string_view eid) { return std::string(eid); }
std::string to_pinyin_filename(std::string_view name) { return std::string(name); }
std::string convert_to_call_pinyin(std::string_view v) { return std::string(v); }
// The call is qualified because a plain `format_full_tag` would find this member first and hide
// the two-argument function.
std::string DcsPointInjector::format_full_tag(std::string_view tag) const {
  return corvane::format_full_tag(custom_prefix, tag);
}

}  // namespace corvane
