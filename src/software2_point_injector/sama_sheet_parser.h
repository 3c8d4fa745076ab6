// Function blocks of a SAMA sheet: block type and pin records read from the sheet's text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// One "<itemGroup ...>" block that has a type and a property string.
struct FunctionBlock {
  std::string utype;
  // Pin name and value in first-seen order; a repeated pin name keeps the later value.
  std::vector<std::pair<std::string, std::string>> pins;

  // The value of a pin, or "" when the block has no such pin.
  const std::string& pin(std::string_view name) const;
};

// The blocks of a sheet's (decoded) text in file order; blocks without type or property string
// are left out.
std::vector<FunctionBlock> read_function_blocks(std::string_view text);

// The pin records of a property string ("[Name@label@@1@@value@..."), later names replacing earlier.
std::vector<std::pair<std::string, std::string>> read_pin_records(std::string_view udefpros);

}  // namespace corvane
