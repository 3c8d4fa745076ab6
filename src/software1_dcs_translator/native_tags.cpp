// The tag grammar of native graphic files: opening tags and their double-quoted attributes.
#include "software1_dcs_translator/native_rules.h"

namespace corvane::native {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool is_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Hand-written rather than a pattern so that a file full of "<" without ">" stays linear: the next
// ">" is searched once and reused by every "<" before it.
std::vector<Tag> scan_tags(std::string_view text) {
  std::vector<Tag> tags;
  const size_t n = text.size();
  size_t next_gt = 0;
  bool gt_searched = false;
  size_t pos = 0;
  while (true) {
    const size_t lt = text.find('<', pos);
    if (lt == std::string_view::npos) break;
    pos = lt + 1;
    size_t name_end = lt + 1;
    while (name_end < n && is_word_char(text[name_end])) ++name_end;
    if (name_end == lt + 1) continue;
    size_t blanks_end = name_end;
    while (blanks_end < n && is_space(text[blanks_end])) ++blanks_end;
    if (blanks_end == name_end) continue;
    if (!gt_searched || next_gt < blanks_end) {
      next_gt = text.find('>', blanks_end);
      gt_searched = true;
      if (next_gt == std::string_view::npos) break;  // no tag can close any more
    }
    std::string_view attributes = text.substr(blanks_end, next_gt - blanks_end);
    if (attributes.empty()) {
      // The attribute text needs one character; the last of two or more blanks can serve.
      if (blanks_end - name_end < 2) continue;
      attributes = text.substr(next_gt - 1, 1);
    }
    tags.push_back(Tag{text.substr(lt + 1, name_end - lt - 1), attributes, lt});
    pos = next_gt + 1;
  }
  return tags;
}

Attributes::Attributes(std::string_view attribute_text) {
  const std::string_view text = attribute_text;
  size_t pos = 0;
  while (pos < text.size()) {
    // The leftmost attribute starts at the word run just before the first '="' that has one.
    size_t eq = text.find("=\"", pos);
    while (eq != std::string_view::npos && (eq == pos || !is_word_char(text[eq - 1])))
      eq = text.find("=\"", eq + 1);
    if (eq == std::string_view::npos) break;
    size_t name_start = eq - 1;
    while (name_start > pos && is_word_char(text[name_start - 1])) --name_start;
    const size_t close = text.find('"', eq + 2);
    if (close == std::string_view::npos) break;  // an unterminated value: no later attribute can close either
    items_.emplace_back(text.substr(name_start, eq - name_start), text.substr(eq + 2, close - eq - 2));
    pos = close + 1;
  }
}

std::string_view Attributes::get(std::string_view name) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return {};
}

}  // namespace corvane::native
