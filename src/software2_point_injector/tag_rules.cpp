// The pure name rules of step 2: unit prefix, full tags, domain prefixes and numbers, ids, pinyin names.
#include "software2_point_injector/tag_rules.h"

#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/pinyin.h"

namespace corvane {

namespace {

// Unicode \d, \s and \w, as every step-2 text rule expects; subjects must be valid UTF-8.
constexpr uint32_t kUnicodeCaseless = Regex::kUnicode | Regex::kCaseless;

// Number of code points in valid UTF-8 (continuation bytes are not counted).
size_t code_point_count(std::string_view utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The numeric value of a run of decimal digits (any script) as ASCII text without leading zeros,
// zero-padded on the left to three digits. Works on text so that no length can overflow.
std::string padded_domain_number(std::string_view digits_utf8) {
  std::string value;
  for (char32_t c : utf8_to_u32(digits_utf8)) {
    int digit = decimal_digit_value(c);
    if (value.empty() && digit == 0) continue;
    value.push_back(static_cast<char>('0' + digit));
  }
  if (value.size() < 3) value.insert(0, 3 - value.size(), '0');
  return value;
}

}  // namespace

std::string normalize_unit_prefix(const std::optional<std::string>& custom_prefix) {
  if (!custom_prefix || custom_prefix->empty()) return {};
  std::string prefix = trim_unicode(*custom_prefix);
  if (prefix.empty()) return {};
  if (prefix.back() != '.') prefix.push_back('.');
  return prefix;
}

std::string remove_domain_prefix(std::string_view text, bool extended) {
  static const Regex plain(R"(\A(?:(?:UNIT|COM|DCS)\d+|#\d+)[.:])", kUnicodeCaseless);
  static const Regex wide(R"(\A(?:(?:UNIT|COM|DCS)\d+|#\d+|\d+DCS)[.:])", kUnicodeCaseless);
  // Names come from files; stray bytes cannot be part of a point name and would stop the matcher.
  const std::string clean = drop_invalid_utf8(text);
  std::string_view rest = clean;
  if (auto m = (extended ? wide : plain).search(clean)) rest.remove_prefix(m->end());
  return trim_unicode(rest);
}

std::string_view point_name_of(std::string_view unit_prefix, std::string_view tag) {
  if (!unit_prefix.empty() && tag.starts_with(unit_prefix)) tag.remove_prefix(unit_prefix.size());
  return tag;
}

std::string format_full_tag(std::string_view unit_prefix, std::string_view tag) {
  if (tag.empty()) return {};
  // Without a unit prefix the caller wants names exactly as found.
  if (unit_prefix.empty()) return std::string(tag);

  std::string name = remove_domain_prefix(tag, /*extended=*/true);

  // Bare domain words ("COM21", "unit3", "DCS") name a controller, not a point.
  static const Regex domain_word(R"((?:COM|UNIT|DCS)\d*)", kUnicodeCaseless);
  // Drawing object names such as 1_12_3 look like points but are not.
  static const Regex object_name(R"(\A\d{1,3}_\d{1,4}_)", Regex::kUnicode);
  if (domain_word.full_match(name) || code_point_count(name) < 3) return {};
  const std::string upper = to_upper_unicode(name);
  if (upper.starts_with("DESKTOP-") || upper.starts_with("WIN-")) return {};  // computer names
  if (contains(upper, "DIAGRAM=")) return {};                                 // display references
  if (object_name.search(name)) return {};

  if (name.starts_with(unit_prefix)) return name;
  return std::string(unit_prefix) + name;
}

std::string extract_target_domain(std::string_view text) {
  if (text.empty()) return {};
  // A domain word stands alone: a word character on either side makes it part of another word.
  static const Regex com(R"((?<!\w)COM(\d+)(?!\w))", kUnicodeCaseless);
  static const Regex unit(R"((?<!\w)UNIT(\d+)(?!\w))", kUnicodeCaseless);
  static const Regex dcs(R"((?<!\w)DCS(\d+)(?!\w))", kUnicodeCaseless);
  // KKS codes: J0... belongs to the common domain 021, N0... (N = 1..9) to unit N.
  static const Regex common_kks(R"((?<!\w)J0[A-Z]{2,4}\d{2,3})", Regex::kUnicode);
  static const Regex unit_kks(R"((?<!\w)([1-9])0[A-Z]{2,4}\d{2,3})", Regex::kUnicode);

  const std::string clean = drop_invalid_utf8(text);
  for (const Regex* word : {&com, &unit, &dcs}) {
    if (auto m = word->search(clean)) return padded_domain_number(m->group(1));
  }
  if (common_kks.search(clean)) return "021";
  if (auto m = unit_kks.search(clean)) return padded_domain_number(m->group(1));
  return {};
}

std::string normalize_svg_id(std::string_view tname, std::string_view eid) {
  if (eid.empty()) return {};
  std::string id(eid);
  for (char& c : id) {
    if (c == '.') c = '_';
  }
  const unsigned char first = static_cast<unsigned char>(id.front());
  const bool ascii_letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  // The viewer's selectors need an id that starts like an identifier.
  if (ascii_letter || first == '_') return id;
  return std::string(tname) + id;
}

std::string to_pinyin_filename(std::string_view name) {
  const bool has_extension = name.size() >= 4 && to_lower_ascii(name.substr(name.size() - 4)) == ".svg";
  const std::string_view base = has_extension ? name.substr(0, name.size() - 4) : name;
  const std::string pinyin = to_toneless_pinyin(drop_invalid_utf8(base));

  std::u32string kept;
  for (char32_t c : utf8_to_u32(pinyin)) {
    if (is_word_char(c) || c == U'-' || c == U'.') kept.push_back(c);
  }
  std::string out = u32_to_utf8(kept);
  if (has_extension) out += ".svg";
  return out;
}

std::string convert_to_call_pinyin(std::string_view onclick_val) {
  // The path is the shortest run on one line that a closing quote and ")" follow.
  static const Regex jump_call(R"(\A(To\s*\(\s*['"])(.*?)(['"]\s*\)))", Regex::kUnicode);
  const std::string clean = drop_invalid_utf8(onclick_val);
  auto m = jump_call.search(clean);
  if (!m) return std::string(onclick_val);

  const std::string_view path = m->group(2);
  std::string directory;
  std::string_view file = path;
  if (size_t slash = path.rfind('/'); slash != std::string_view::npos) {
    directory = std::string(path.substr(0, slash + 1));
    file = path.substr(slash + 1);
  } else if (size_t backslash = path.rfind('\\'); backslash != std::string_view::npos) {
    // Only the last separator turns into "/": the viewer needs it to find the file part.
    directory = std::string(path.substr(0, backslash)) + "/";
    file = path.substr(backslash + 1);
  }
  std::string out(m->group(1));
  out += directory;
  out += to_pinyin_filename(file);
  out += m->group(3);
  return out;
}

}  // namespace corvane
