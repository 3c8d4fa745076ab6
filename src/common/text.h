// Text helpers: trimming, case, substring tests, UTF-8 repair and Unicode character classes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The UTF-8 byte-order mark: Excel writes it, and reads a CSV file as UTF-8 only when it is there.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// ASCII whitespace trimming (space, \t, \n, \r, \f, \v), for the native-file grammar and step 1.
std::string_view trim_ascii(std::string_view text);
// Unicode whitespace trimming (Python's str.strip()), for step 2's text rules.
std::string trim_unicode(std::string_view text);
// Whether every byte is ASCII (then every Unicode rule here reduces to a byte rule).
bool is_ascii(std::string_view text);
// trim_unicode of a text that is all ASCII, without a copy.
std::string_view trim_unicode_ascii(std::string_view ascii_text);

std::string to_lower_ascii(std::string_view text);
std::string to_upper_ascii(std::string_view text);
// Unicode-aware case mapping (Python's str.lower()/str.upper()).
std::string to_lower_unicode(std::string_view text);
std::string to_upper_unicode(std::string_view text);

bool contains(std::string_view text, std::string_view part);
bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts);
bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> parts);
bool ends_with_any(std::string_view text, std::initializer_list<std::string_view> parts);

// Splits at every occurrence of `separator` (no trimming, empty pieces kept).
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

// Whether the bytes are valid UTF-8.
bool valid_utf8(std::string_view bytes);
// Keeps valid UTF-8 sequences and drops every invalid byte.
std::string drop_invalid_utf8(std::string_view bytes);

// Whether the text holds a character from U+4E00 to U+9FFF.
bool has_cjk_ideograph(std::string_view utf8);

// Decodes UTF-8 to code points (invalid bytes skipped) and back.
std::u32string utf8_to_u32(std::string_view utf8);
std::string u32_to_utf8(std::u32string_view text);

// Unicode classes of Python's str methods: \w (letters, digits, "_") and decimal digits.
bool is_word_char(char32_t c);
bool is_decimal_digit(char32_t c);
// The value of a decimal digit of any script (0..9).
int decimal_digit_value(char32_t c);

// Escapes a value for a single- or double-quoted script string literal: the quote and "\".
std::string escape_script_literal(std::string_view value, char quote);

}  // namespace corvane
