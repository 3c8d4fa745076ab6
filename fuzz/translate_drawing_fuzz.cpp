// Fuzz target: step 1 on a display and its native file mutated together, element pairs moved, copied and
// dropped and annotations exchanged, so that the binding passes see drawings whose geometry still pairs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/files.h"
#include "common/svg_io.h"
#include "drawing_mutator.h"
#include "fuzz_support.h"
#include "software1_dcs_translator/dcs_raw_translator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  static const corvane::fuzzing::DrawingMutator mutator(&LLVMFuzzerMutate, {});
  return corvane::fuzzing::mutate_drawing_input(mutator, data, size, max_size, seed,
                                                corvane::fuzzing::kPartSeparator, 2);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  using namespace corvane;
  const auto [svg, native] =
      fuzzing::split_parts(std::string_view(reinterpret_cast<const char*>(data), size));
  const fs::path dir = fuzzing::scratch_dir();
  const fs::path svg_path = dir / "paired.svg";
  const fs::path native_path = dir / "paired.gbw";
  const fs::path out_path = dir / "paired_out" / "paired.svg";
  fuzzing::write_bytes(svg_path, svg);
  fuzzing::write_bytes(native_path, native);
  std::error_code ec;
  fs::remove(out_path, ec);

  static const DcsRawTranslator translator;
  try {
    (void)translator.convert_single(path_to_utf8(svg_path), path_to_utf8(native_path), path_to_utf8(out_path),
                                    "displays/");
    fuzzing::require(fs::is_regular_file(out_path), "success without an output file");
  } catch (const CorvaneError&) {
    fuzzing::require(!fs::exists(out_path), "failure left an output file");
    return 0;
  }
  // The intermediate drawing is read by step 2 strictly: it must load as XML.
  try {
    (void)parse_xml_text(read_file_bytes(out_path), "intermediate.svg");
  } catch (const CorvaneError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    fuzzing::require(false, "intermediate SVG does not load again");
  }
  return 0;
}
