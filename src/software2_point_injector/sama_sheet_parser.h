// Function blocks of a SAMA sheet: block type and pin records read from the sheet's text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "software2_point_injector/sama_pin_entry.h"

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

// One accepted block of a sheet file and the pin-map keys it registers, in registration order.
struct ParsedBlock {
  std::shared_ptr<SamaPinEntry> entry;
  std::string upper_pin;  // the state pin's point name, upper-cased
  // A key with `replace` set takes the entry whatever the key held (command pins: the last block wins);
  // one without keeps an earlier entry, except against a block of the target domain.
  struct Key {
    std::string key;
    bool replace = false;
  };
  std::vector<Key> keys;
};

// One file of a sheet as it enters the pin map.
struct ParsedSheetFile {
  std::string path;
  bool from_target = false;  // the file is of the target domain: its blocks take first-wins keys too
  bool readable = true;      // false: the file could not be read, and `read_error` says why
  std::string read_error;
  std::vector<ParsedBlock> blocks;
};

// The files of one sheet for one target domain, in the order they are read, with their blocks. A pure
// function of the library's file index, the files' bytes and the three arguments, so any thread may
// work it out; only its merge into the pin map belongs to the run's order.
struct ParsedSheet {
  std::vector<ParsedSheetFile> files;  // empty: the library holds no file of the sheet
};

ParsedSheet parse_sheet(const std::unordered_map<std::string, std::vector<std::string>>& gbp_map, int drop,
                        int sheet, const std::string& target_dom);

}  // namespace corvane
