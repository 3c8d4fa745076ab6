// Fuzz target: tolerant SVG load of arbitrary bytes, then writing the tree in the output form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "common/svg_io.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  corvane::Document doc;
  try {
    doc = corvane::parse_svg_bytes(bytes, "fuzz.svg");
  } catch (const corvane::CorvaneError&) {
    return 0;  // refused with a message: the expected outcome for broken input
  }
  const std::string written = corvane::serialize_document(doc);
  // What the program writes must load again strictly. A carriage return in text is written as it is
  // and reads back as a line feed, so the form is stable from the second write on.
  try {
    const std::string second = corvane::serialize_document(corvane::parse_xml_text(written, "written.svg"));
    const std::string third = corvane::serialize_document(corvane::parse_xml_text(second, "second.svg"));
    corvane::fuzzing::require(second == third, "written form not stable");
  } catch (const corvane::CorvaneError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    corvane::fuzzing::require(false, "written SVG does not load again");
  }
  return 0;
}
