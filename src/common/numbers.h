// Reading decimal number text from attributes.
#pragma once

#include <optional>
#include <string_view>

namespace corvane {

// Decimal text as a double: blanks around, a sign, an exponent, inf/infinity and nan accepted;
// anything else (units, commas, empty text) gives nullopt.
std::optional<double> parse_number(std::string_view text);

}  // namespace corvane
