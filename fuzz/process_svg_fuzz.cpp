// Fuzz target: step 2 on one fuzzed intermediate SVG against the demo plant's small SAMA library.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/files.h"
#include "fuzz_support.h"
#include "software2_point_injector/dcs_point_injector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  using namespace corvane;
  const fs::path dir = fuzzing::scratch_dir();
  const fs::path in_path = dir / "中间图.svg";
  const fs::path out_dir = dir / "final";
  fuzzing::write_bytes(in_path, std::string_view(reinterpret_cast<const char*>(data), size));
  std::error_code ec;
  fs::remove_all(out_dir, ec);
  fs::create_directories(out_dir);

  // A fresh injector per input: its caches must not carry one input's state into the next.
  DcsPointInjector injector(CORVANE_FUZZ_SAMA_DIR, std::string("DCS05."));
  try {
    (void)injector.process_svg(path_to_utf8(in_path), path_to_utf8(out_dir / "中间图.svg"), true);
    fuzzing::require(!fs::is_empty(out_dir), "success without an output file");
  } catch (const CorvaneError&) {
    fuzzing::require(fs::is_empty(out_dir), "failure left an output file");
  }
  return 0;
}
