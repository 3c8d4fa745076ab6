// Digit runs of any script turned into plain numbers and zero-padded numeric text.
#include "software2_point_injector/digit_text.h"

#include "common/text.h"

namespace corvane {

std::string ascii_digits(std::string_view utf8_digits) {
  std::string out;
  // Walks code points rather than bytes, since a digit outside ASCII takes several bytes in UTF-8.
  for (char32_t c : utf8_to_u32(utf8_digits)) {
    if (is_decimal_digit(c)) out.push_back(static_cast<char>('0' + decimal_digit_value(c)));
  }
  return out;
}

std::string digit_value_text(std::string_view utf8_digits) {
  std::string digits = ascii_digits(utf8_digits);
  const size_t first = digits.find_first_not_of('0');
  // Reached for an all-zero run and also when no digit was found, so empty input gives "0" too.
  if (first == std::string::npos) return "0";
  return digits.substr(first);
}

std::string zero_pad(std::string_view digits, size_t width) {
  std::string out;
  // The size test keeps the unsigned subtraction from wrapping when the text is already longer
  // than the width.
  if (digits.size() < width) out.assign(width - digits.size(), '0');
  out.append(digits);
  return out;
}

// Zeros are dropped before padding, so "0021" at width 3 becomes "21", then "021".
std::string padded_value(std::string_view utf8_digits, size_t width) {
  return zero_pad(digit_value_text(utf8_digits), width);
}

bool is_digit_text(std::string_view utf8) {
  // Empty text needs its own refusal, as the loop below would run zero times and accept it.
  if (utf8.empty() || !valid_utf8(utf8)) return false;
  for (char32_t c : utf8_to_u32(utf8)) {
    if (!is_decimal_digit(c)) return false;
  }
  return true;
}

}  // namespace corvane
