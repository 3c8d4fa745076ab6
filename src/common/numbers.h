// Reading decimal number text from attributes, path data and coordinate lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvane {

// Decimal text as a double: blanks around, a sign, an exponent, inf/infinity and nan accepted;
// anything else (units, commas, empty text) gives nullopt.
std::optional<double> parse_number(std::string_view text);

// One number read out of path data or a coordinate list, and where its text ends.
struct ScannedNumber {
  double value = 0;
  size_t end = 0;
};

// The number that starts at `pos` of SVG path data or a coordinate list, after blanks and at most one
// comma: an optional sign, digits with at most one dot, an optional exponent, the longest such text.
// So ".6.6" holds 0.6 then 0.6, "-.5-.5" -0.5 then -0.5, "1e-1" 0.1 and "5..5" 5 then 0.5.
// No number at that place gives nullopt.
std::optional<ScannedNumber> scan_svg_number(std::string_view text, size_t pos);

}  // namespace corvane
