// Fuzz target: a SAMA sheet's GBK bytes read into function blocks, and the bytes as a property string.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/gbk.h"
#include "fuzz_support.h"
#include "software2_point_injector/sama_sheet_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const corvane::FunctionBlock& block : corvane::read_function_blocks(corvane::decode_gbk(bytes))) {
    corvane::fuzzing::require(!block.utype.empty(), "block without a type kept");
    for (const auto& [name, value] : block.pins) {
      corvane::fuzzing::require(block.pin(name) == value, "pin lookup disagrees with the pin list");
    }
  }
  (void)corvane::read_pin_records(bytes);
  return 0;
}
