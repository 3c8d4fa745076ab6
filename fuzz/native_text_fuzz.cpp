// Fuzz target: a native graphic file's GBK bytes, decoded and read as the file reader does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "common/gbk.h"
#include "common/text.h"
#include "fuzz_support.h"
#include "software1_dcs_translator/native_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = corvane::decode_gbk(bytes);
  corvane::fuzzing::require(corvane::valid_utf8(text), "GBK decoding gave invalid UTF-8");
  try {
    (void)corvane::read_native_graphic_text(text, "fuzz.gbp");
  } catch (const corvane::CorvaneError&) {
    // a coordinate that is not a number is refused with a message
  }
  return 0;
}
