// Decimal number text to double, accepting exactly the forms a drawing's attributes may use, and the
// number scanner of path data.
#include "common/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/text.h"

namespace corvane {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// digits [. digits] [e [sign] digits], at least one digit in the mantissa.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_decimal_literal(std::string_view s) {
  size_t i = 0;
  size_t mantissa_digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == s.size();
}

// For an out-of-range literal: whether it is too large (rather than too small).
bool overflows(std::string_view s) {
  const size_t e = s.find_first_of("eE");
  if (e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-') return false;
  const std::string_view integer_part = s.substr(0, std::min(s.find('.'), e));
  return integer_part.find_first_not_of('0') != std::string_view::npos || e != std::string_view::npos;
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  // Attribute numbers are ASCII nearly always: trim those without a copy.
  std::string trimmed;
  std::string_view s;
  if (is_ascii(text)) {
    s = trim_unicode_ascii(text);
  } else {
    trimmed = trim_unicode(text);
    s = trimmed;
  }
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  double value = 0;
  if (iequals(s, "inf") || iequals(s, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else if (iequals(s, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    if (!is_decimal_literal(s)) return std::nullopt;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ptr != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
      // Overflow reads as infinity, underflow as zero, as decimal readers do.
      value = overflows(s) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
      return std::nullopt;
    }
  }
  return negative ? -value : value;
}

std::optional<ScannedNumber> scan_svg_number(std::string_view text, size_t pos) {
  const auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
  const auto skip_blanks = [&](size_t i) {
    while (at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n') ++i;
    return i;
  };
  const auto skip_digits = [&](size_t i) {
    while (is_ascii_digit(at(i))) ++i;
    return i;
  };
  size_t start = skip_blanks(pos);
  if (at(start) == ',') start = skip_blanks(start + 1);
  size_t i = start;
  if (at(i) == '+' || at(i) == '-') ++i;
  const size_t integer_end = skip_digits(i);
  size_t end = integer_end;
  size_t fraction_digits = 0;
  if (at(end) == '.') {
    end = skip_digits(end + 1);
    fraction_digits = end - integer_end - 1;
  }
  // At least one digit before or after the dot: "." and "-." are no numbers.
  if (integer_end == i && fraction_digits == 0) return std::nullopt;
  // An exponent only when digits follow it; otherwise the "e" belongs to what comes next.
  if (at(end) == 'e' || at(end) == 'E') {
    const size_t sign_end = (at(end + 1) == '+' || at(end + 1) == '-') ? end + 2 : end + 1;
    const size_t exponent_end = skip_digits(sign_end);
    if (exponent_end > sign_end) end = exponent_end;
  }
  const std::optional<double> value = parse_number(text.substr(start, end - start));
  if (!value) return std::nullopt;
  return ScannedNumber{*value, end};
}

}  // namespace corvane
