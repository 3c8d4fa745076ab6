// Cleans typed, pasted, chosen and dropped paths.
#include "common/path_text.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace corvane {
namespace {

// Blanks around a pasted path: ASCII white space, the no-break space and the ideographic space that
// Chinese input methods type. Trimmed byte-wise, so a name that is not valid UTF-8 keeps its bytes.
constexpr std::array<std::string_view, 8> kBlanks = {" ", "\t", "\r", "\n", "\v", "\f", "\u00A0", "\u3000"};

std::string_view trim_blanks(std::string_view text) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view blank : kBlanks) {
      while (text.starts_with(blank)) text.remove_prefix(blank.size()), trimmed = true;
      while (text.ends_with(blank)) text.remove_suffix(blank.size()), trimmed = true;
    }
  }
  return text;
}

}  // namespace

std::string clean_path_text(std::string_view text) {
  std::string cleaned(trim_blanks(text));
  if (cleaned.size() >= 2 && cleaned.front() == '"' && cleaned.back() == '"') {
    cleaned = cleaned.substr(1, cleaned.size() - 2);
  }
  // Swapped byte by byte rather than through a path, so that bytes which are not valid UTF-8 survive.
  constexpr auto kSeparator = std::filesystem::path::preferred_separator;
  if constexpr (kSeparator != '/')
    std::replace(cleaned.begin(), cleaned.end(), '/', static_cast<char>(kSeparator));
  return cleaned;
}

}  // namespace corvane
