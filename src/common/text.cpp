// Text helpers shared by both steps: trimming, case, substring tests, UTF-8 and Unicode classes.
#include "common/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace corvane {
namespace {

// The range from \t to \r is 0x09 to 0x0D, so vertical tab and form feed count too. Bytes of a
// multi-byte UTF-8 sequence never match, which lets trim_ascii run on any UTF-8 text.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The white space that str.strip() removes.
bool is_unicode_space(char32_t c) {
  // 0x1C to 0x1F are ASCII separators that is_ascii_space does not take, so trim_ascii and
  // trim_unicode can differ even on plain ASCII text.
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes one code point at `i`, or returns nullopt for an invalid sequence (advancing one byte).
bool next_code_point(std::string_view s, size_t& i, char32_t& out) {
  // U8_NEXT counts in int32_t, so the length of the text has to fit in that type.
  int32_t index = static_cast<int32_t>(i);
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), index, static_cast<int32_t>(s.size()), c);
  // The index is stored before the validity test, so `i` moves on after a failure too; callers
  // that go on from there set it themselves.
  i = static_cast<size_t>(index);
  if (c < 0) return false;
  out = static_cast<char32_t>(c);
  return true;
}

}  // namespace

std::string_view trim_ascii(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

// Most texts of a drawing are plain ASCII; for them the Unicode rules reduce to byte rules, which
// spares a round trip through UTF-16 or UTF-32.
bool is_ascii(std::string_view text) {
  // Without the cast, a platform with signed char would see bytes from 0x80 up as negative and
  // pass them as ASCII. Empty text counts as ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Call this only with ASCII text: it tests bytes as if they were code points, and 0x85 and 0xA0
// are white space. "à" is C3 A0 in UTF-8 and would lose its second byte.
std::string_view trim_unicode_ascii(std::string_view ascii_text) {
  auto space = [](char c) { return is_unicode_space(static_cast<char32_t>(static_cast<unsigned char>(c))); };
  while (!ascii_text.empty() && space(ascii_text.front())) ascii_text.remove_prefix(1);
  while (!ascii_text.empty() && space(ascii_text.back())) ascii_text.remove_suffix(1);
  return ascii_text;
}

std::string trim_unicode(std::string_view text) {
  if (is_ascii(text)) return std::string(trim_unicode_ascii(text));
  std::u32string u = utf8_to_u32(text);
  size_t begin = 0;
  size_t end = u.size();
  while (begin < end && is_unicode_space(u[begin])) ++begin;
  while (end > begin && is_unicode_space(u[end - 1])) --end;
  // The original bytes are returned only if nothing was trimmed and nothing was invalid. Otherwise
  // the result is encoded again from `u`, where utf8_to_u32 has already left out the invalid
  // bytes.
  if (begin == 0 && end == u.size() && valid_utf8(text)) return std::string(text);
  return u32_to_utf8(std::u32string_view(u).substr(begin, end - begin));
}

std::string to_lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string to_upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string to_lower_unicode(std::string_view text) {
  if (is_ascii(text)) return to_lower_ascii(text);
  std::string out;
  // The root locale keeps the result independent of the machine's language; Turkish rules, for
  // one, map "I" differently.
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string to_upper_unicode(std::string_view text) {
  if (is_ascii(text)) return to_upper_ascii(text);
  std::string out;
  // The result may differ in length from the input: "ß" becomes "SS".
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// An empty `part` is found in every text, so it gives true.
bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return contains(text, p); });
}

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return text.starts_with(p); });
}

bool ends_with_any(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return text.ends_with(p); });
}

// The pieces are views into `text`, whose storage must outlive them. "a;;b" split at ";" gives
// "a", "" and "b"; an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    // An empty separator is found at `start` itself and would never advance the loop, so the whole
    // text is returned as one piece.
    if (at == std::string_view::npos || separator.empty()) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

bool valid_utf8(std::string_view bytes) {
  size_t i = 0;
  char32_t c;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    if (!next_code_point(bytes, i, c)) return false;
  }
  return true;
}

std::string drop_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  char32_t c;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out.push_back(bytes[i++]);
      continue;
    }
    const size_t start = i;
    if (next_code_point(bytes, i, c)) {
      out.append(bytes.substr(start, i - start));
    } else {
      i = start + 1;  // drop one byte and try again from the next
    }
  }
  return out;
}

bool has_cjk_ideograph(std::string_view utf8) {
  size_t i = 0;
  char32_t c;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t start = i;
    if (next_code_point(utf8, i, c)) {
      // Only this block counts: kana, Hangul and the ideographs of the extension blocks do not.
      if (c >= 0x4E00 && c <= 0x9FFF) return true;
    } else {
      i = start + 1;
    }
  }
  return false;
}

std::u32string utf8_to_u32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t i = 0;
  char32_t c;
  while (i < utf8.size()) {
    const size_t start = i;
    if (next_code_point(utf8, i, c)) {
      out.push_back(c);
    } else {
      // For E4 B8 41 the decoder fails at E4; the scan resumes at B8, which fails alone, and then
      // keeps "A".
      i = start + 1;
    }
  }
  return out;
}

std::string u32_to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    uint8_t buffer[4];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
    // Surrogates and values above U+10FFFF cannot be encoded and are skipped; `error` is fresh for
    // each code point, so the next ones are unaffected.
    if (!error) out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
  }
  return out;
}

bool is_word_char(char32_t c) { return c == U'_' || u_isalnum(static_cast<UChar32>(c)); }

bool is_decimal_digit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }

// Gives 3 for U+0663, the Arabic-Indic three, and -1 for a character that is no decimal digit.
int decimal_digit_value(char32_t c) { return u_charDigitValue(static_cast<UChar32>(c)); }

std::string escape_script_literal(std::string_view value, char quote) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\' || c == quote) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace corvane
