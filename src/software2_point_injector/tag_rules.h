// The pure name rules of step 2: unit prefix, full tags, domain prefixes and numbers, ids, pinyin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// "" for an absent/empty/blank prefix; otherwise trimmed, with a final "." added when missing.
std::string normalize_unit_prefix(const std::optional<std::string>& custom_prefix);

// The full point tag of `tag` under `unit_prefix`, or "" when the name is not usable.
std::string format_full_tag(std::string_view unit_prefix, std::string_view tag);

// The point name of a full tag: `tag` without `unit_prefix` in front (a tag without it as it is).
std::string_view point_name_of(std::string_view unit_prefix, std::string_view tag);

// Removes one domain prefix at position 0 (UNIT1. COM21: DCS3. #2.; extended: also 4DCS.), then trims.
std::string remove_domain_prefix(std::string_view text, bool extended = false);

// The control domain number named in free text ("021"), or "".
std::string extract_target_domain(std::string_view text);

// An element id made safe for the viewer's selectors.
std::string normalize_svg_id(std::string_view tname, std::string_view eid);

// A file name in toneless pinyin, with characters other than word characters, "-" and "." removed.
std::string to_pinyin_filename(std::string_view name);

// A jump call To('…') whose file name is written in pinyin; other values unchanged.
std::string convert_to_call_pinyin(std::string_view onclick_val);

}  // namespace corvane
