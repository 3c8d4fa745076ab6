// One accepted function block of a SAMA sheet, reachable in the pin map under several keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvane {

// A function block's state pin and where it came from.
struct SamaPinEntry {
  std::string pin;    // state pin's point name, domain prefix removed, never empty
  std::string ptype;  // "switch" for every block
  std::string utype;  // the block's type attribute as read
  std::string bname;  // value of the block's "Name" pin, trimmed
  std::string dom;    // domain number of the file, or ""
  std::string file;   // path of the file the block came from
  std::vector<std::pair<std::string, std::string>> raw_pins;  // every pin, in file order
};

}  // namespace corvane
