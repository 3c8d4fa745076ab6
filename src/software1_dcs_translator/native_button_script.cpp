// Button scripts of native files: the InScpt text, the "$W=" point choice, pop-up type, device name, diagram
// target.
#include <array>

#include "common/regex.h"
#include "common/text.h"
#include "software1_dcs_translator/native_rules.h"

namespace corvane::native {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t skip_digits(std::string_view text, size_t pos) {
  while (pos < text.size() && is_digit(text[pos])) ++pos;
  return pos;
}

// Whether the script ends before `pos`: "]", or "@<digits>@@", or "@<digits>@<digits>@<digits>".
bool script_ends_at(std::string_view text, size_t pos) {
  if (text[pos] == ']') return true;
  if (text[pos] != '@') return false;
  const size_t first_end = skip_digits(text, pos + 1);
  if (first_end == pos + 1 || first_end >= text.size() || text[first_end] != '@') return false;
  if (first_end + 1 < text.size() && text[first_end + 1] == '@') return true;
  const size_t second_end = skip_digits(text, first_end + 1);
  return second_end > first_end + 1 && second_end + 1 < text.size() && text[second_end] == '@' &&
         is_digit(text[second_end + 1]);
}

// The value after the first `key` that is followed by at least one character outside `stops`,
// up to the next stop character or the end.
std::string_view value_after(std::string_view text, std::string_view key, std::string_view stops) {
  size_t pos = text.find(key);
  while (pos != std::string_view::npos) {
    const size_t start = pos + key.size();
    const size_t end = std::min(text.find_first_of(stops, start), text.size());
    if (end > start) return text.substr(start, end - start);
    pos = text.find(key, pos + 1);
  }
  return {};
}

// A point of a device's own output or feedback (XC01 command, ZO position, AA drive...).
bool ends_with_device_suffix(std::string_view piece) {
  static constexpr std::array<std::string_view, 15> kSuffixes = {
      "XC01", "ZO", "ZO1", "AA", "AA1", "VO", "VO1", "ZS", "ZS1", "RN", "RN1", "ZZ", "ZZ1", "MY", "MY1"};
  for (std::string_view suffix : kSuffixes) {
    if (piece.ends_with(suffix)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> diagram_target(std::string_view udef) {
  static const Regex kDiagram(R"(diagram=([^;@\]]+))");
  const auto m = kDiagram.search(udef);
  if (!m) return std::nullopt;
  return m->group(1);
}

// Hand-written: a lazy pattern with look-ahead over a 10 MB property string is slow and deep.
std::string_view button_script(std::string_view udef) {
  static constexpr std::string_view kKey = "InScpt@";
  for (size_t key = udef.find(kKey); key != std::string_view::npos; key = udef.find(kKey, key + 1)) {
    // "InScpt@", text without "@", "@@", digits, "@@": each part is forced, so no other split exists.
    size_t pos = udef.find('@', key + kKey.size());
    if (pos == std::string_view::npos || udef.substr(pos, 2) != "@@") continue;
    const size_t flag_end = skip_digits(udef, pos + 2);
    if (flag_end == pos + 2 || udef.substr(flag_end, 2) != "@@") continue;
    const size_t body = flag_end + 2;
    for (size_t end = body; end < udef.size(); ++end) {
      if (script_ends_at(udef, end)) return trim_ascii(udef.substr(body, end - body));
    }
    return {};  // nothing ends the script here, so nothing can end one that starts later either
  }
  return {};
}

std::string write_target_choice(std::string_view script) {
  static const Regex kKksStart("^[0-9J]{1,2}[A-Z]{2,4}[0-9]{1,3}");
  const std::string_view value = value_after(script, "$W=", ";$@");
  if (value.empty()) return {};
  std::vector<std::string_view> pieces;
  for (std::string_view piece : split(value, "|")) {
    piece = trim_ascii(piece);
    if (!piece.empty()) pieces.push_back(trim_ascii(strip_domain_prefix(piece)));
  }
  for (std::string_view piece : pieces) {
    if (ends_with_device_suffix(piece)) return std::string(piece);
  }
  for (std::string_view piece : pieces) {
    if (kKksStart.search(piece)) return std::string(piece);
  }
  return {};
}

std::string button_point_name(std::string_view script) {
  static const Regex kKksRun("[0-9J][A-Za-z0-9_]{5,25}");
  std::string name = write_target_choice(script);
  if (name.empty()) {
    if (const auto m = kKksRun.search(script)) name = std::string(m->group());
  }
  if (name.empty()) name = std::string(gpo_name(script));
  return std::string(strip_domain_prefix(name));
}

std::string popup_type(std::string_view script) {
  return std::string(trim_ascii(value_after(script, "popup=", ";@")));
}

std::string device_name(std::string_view script) {
  static const Regex kBarredName(R"(\|([^|;@]+);)");
  std::string name(trim_ascii(value_after(script, "$S=", ";@")));
  if (name.empty()) {
    if (const auto m = kBarredName.search(script)) {
      const std::string_view captured = m->group(1);
      if (!contains_any(captured, {"diagram", ".svg", "DESKTOP", "_"})) name = std::string(captured);
    }
  }
  if (contains_any(name, {"diagram=", "type=0"})) name.clear();
  return name;
}

}  // namespace corvane::native
