// Fuzz target: step 1 on one fuzzed display SVG and native file (the input split at a marker line).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/files.h"
#include "fuzz_support.h"
#include "software1_dcs_translator/dcs_raw_translator.h"

// Writes the two parts of the input to fixed files in a scratch folder, runs the single-file
// conversion on them and checks its contract: success leaves an output file and no negative
// counter, a CorvaneError leaves no output. Other exceptions are not caught here and so end the
// run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  using namespace corvane;
  const auto [svg, native] =
      fuzzing::split_parts(std::string_view(reinterpret_cast<const char*>(data), size));
  const fs::path dir = fuzzing::scratch_dir();
  const fs::path svg_path = dir / "display.svg";
  const fs::path native_path = dir / "display.gbp";
  const fs::path out_path = dir / "out" / "display.svg";
  fuzzing::write_bytes(svg_path, svg);
  fuzzing::write_bytes(native_path, native);
  std::error_code ec;
  // An output left from the previous input would make both file checks below meaningless; the
  // error code keeps a failed removal from throwing.
  fs::remove(out_path, ec);

  static const DcsRawTranslator translator;
  try {
    const TranslationResult result = translator.convert_single(
        path_to_utf8(svg_path), path_to_utf8(native_path), path_to_utf8(out_path), "displays/");
    fuzzing::require(fs::is_regular_file(out_path), "success without an output file");
    fuzzing::require(result.physical_equipment_tagged >= 0 && result.telemetry_lables >= 0 &&
                         result.bars_attached >= 0 && result.nav_buttons_attached >= 0,
                     "negative counter");
  } catch (const CorvaneError&) {
    fuzzing::require(!fs::exists(out_path), "failure left an output file");
  }
  return 0;
}
