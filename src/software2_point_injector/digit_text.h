// Digit runs of any script turned into plain numbers and zero-padded numeric text.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The digits of a run (any script's decimal digits) as ASCII digits; other characters are skipped.
std::string ascii_digits(std::string_view utf8_digits);

// The numeric value of a digit run written without leading zeros ("0021" gives "21", "000" gives "0").
std::string digit_value_text(std::string_view utf8_digits);

// ASCII digit text padded on the left with zeros to `width`; longer text keeps all its digits.
std::string zero_pad(std::string_view digits, size_t width);

// The value of a digit run zero-padded to `width` ("COM21" digits "21" give "021").
std::string padded_value(std::string_view utf8_digits, size_t width);

// Whether the text is one or more decimal digits of any script and nothing else.
bool is_digit_text(std::string_view utf8);

}  // namespace corvane
