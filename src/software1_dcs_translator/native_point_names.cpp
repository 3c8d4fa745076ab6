// Point names, domain words and animation kinds found in the property strings of native shapes.
#include <array>

#include "common/regex.h"
#include "common/text.h"
#include "software1_dcs_translator/native_rules.h"

namespace corvane::native {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool starts_with_caseless(std::string_view text, std::string_view upper_prefix) {
  if (text.size() < upper_prefix.size()) return false;
  for (size_t i = 0; i < upper_prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_prefix[i]) return false;
  }
  return true;
}

// The first accepted IF operand; the domain prefix sits outside the captured candidate.
std::string if_candidate(std::string_view udef) {
  static const Regex kIfOperand(R"(IF\s*\(+\s*(?:(?:UNIT|COM|DCS)[0-9]+[.:]|#[0-9]+[.:])?([A-Za-z0-9_.]+))",
                                Regex::kCaseless);
  size_t offset = 0;
  while (auto m = kIfOperand.search(udef, offset)) {
    offset = m->end();
    std::string_view candidate = m->group(1);
    candidate = trim_ascii(candidate.substr(0, candidate.find('.')));
    if (is_reserved_word(candidate)) continue;
    bool has_letter = false;
    for (char c : candidate) has_letter = has_letter || is_letter(c);
    if (has_letter) return std::string(candidate);
  }
  return {};
}

// The first run of 3..30 word characters before ".AS", ".AV", ".A2", ".A1", ".B1", ".B2" or ".STATUS".
// Scanned by hand from each dot: the leftmost match of such a pattern always belongs to the first dot
// that qualifies, and a longer run gives its last 30 characters.
std::string suffix_candidate(std::string_view udef) {
  static constexpr std::array<std::string_view, 7> kSuffixes = {"AS", "AV", "A2", "A1", "B1", "B2", "STATUS"};
  size_t floor = 0;  // matches never overlap: a run starts after the previous match
  size_t dot = udef.find('.');
  while (dot != std::string_view::npos) {
    const std::string_view after = udef.substr(dot + 1);
    size_t suffix_length = 0;
    for (std::string_view suffix : kSuffixes) {
      if (after.starts_with(suffix)) {
        suffix_length = suffix.size();
        break;
      }
    }
    size_t run_start = dot;
    while (run_start > floor && dot - run_start < 30 && is_word_char(udef[run_start - 1])) --run_start;
    if (suffix_length > 0 && dot - run_start >= 3) {
      const std::string_view run = udef.substr(run_start, dot - run_start);
      if (!is_reserved_word(run)) return std::string(run);
      floor = dot + 1 + suffix_length;
      dot = udef.find('.', floor);
      continue;
    }
    dot = udef.find('.', dot + 1);
  }
  return {};
}

}  // namespace

std::string_view strip_domain_prefix(std::string_view name) {
  size_t i = 0;
  if (name.starts_with('#')) {
    i = 1;
  } else if (starts_with_caseless(name, "UNIT")) {
    i = 4;
  } else if (starts_with_caseless(name, "COM") || starts_with_caseless(name, "DCS")) {
    i = 3;
  } else {
    return name;
  }
  const size_t digits_start = i;
  while (i < name.size() && is_digit(name[i])) ++i;
  if (i == digits_start || i == name.size() || (name[i] != '.' && name[i] != ':')) return name;
  return name.substr(i + 1);
}

bool is_reserved_word(std::string_view candidate) {
  static constexpr std::array<std::string_view, 9> kReserved = {"SET",  "BLINK", "ON",   "OFF",  "HIDE",
                                                                "SHOW", "COLOR", "TRUE", "FALSE"};
  if (candidate.size() > 5) return false;
  const std::string upper = to_upper_ascii(candidate);
  for (std::string_view word : kReserved) {
    if (upper == word) return true;
  }
  return false;
}

std::string domain_word(std::string_view text) {
  static const Regex kDomainWord(R"(\b(?:COM|UNIT|DCS)[0-9]+\b)", Regex::kCaseless);
  const auto m = kDomainWord.search(text);
  return m ? to_upper_ascii(m->group()) : std::string();
}

std::string point_name_chain(std::string_view udef) {
  std::string name = if_candidate(udef);
  if (name.empty()) name = suffix_candidate(udef);
  return name;
}

std::string_view gpo_name(std::string_view text) {
  static const Regex kGpo("G[0-9]{1,3}P[0-9]{3,4}O[0-9]?");
  const auto m = kGpo.search(text);
  return m ? m->group() : std::string_view();
}

bool hidden_by_filter(std::string_view udef) {
  return contains(udef, "HIDE()") && !contains_any(udef, {"IF(", "COLOR(", "==ON", "!=ON", "==OFF", "!=OFF",
                                                          "==1", "==0", "!=0", ".AS", ".AV"});
}

std::string_view animation_kind(std::string_view udef) {
  // Substring tests on the raw text, entities included, so a comparison with 50 also counts as "<5".
  if (contains_any(udef, {"&lt;5", "&lt; 5", "<5", "< 5", "&gt;95", "&gt; 95", ">95", "> 95"}))
    return "modulating";
  if (contains_any(udef, {"==ON", "!=ON", "==OFF", "!=OFF", "==1", "==0", "!=0", "COLOR"})) return "switch";
  return {};
}

}  // namespace corvane::native
