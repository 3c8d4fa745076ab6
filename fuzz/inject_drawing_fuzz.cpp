// Fuzz target: step 2 on an intermediate drawing whose elements are moved, copied and dropped and whose
// annotations are exchanged and spliced with point names of the library, against a small generated plant's
// SAMA library, so that tag resolution and the library scan are reached, not only the loader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/files.h"
#include "common/svg_io.h"
#include "drawing_mutator.h"
#include "fuzz_support.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace {

// Point names of the library files, for the mutator to splice into annotations.
std::vector<std::string> library_words() {
  std::string text;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(CORVANE_FUZZ_PLANT_SAMA_DIR)) {
    if (entry.is_regular_file()) text += corvane::read_file_bytes(entry.path()) + "\n";
  }
  return corvane::fuzzing::point_words(text);
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  static const corvane::fuzzing::DrawingMutator mutator(&LLVMFuzzerMutate, library_words());
  return corvane::fuzzing::mutate_drawing_input(mutator, data, size, max_size, seed,
                                                corvane::fuzzing::kPartSeparator, 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  using namespace corvane;
  const fs::path dir = fuzzing::scratch_dir();
  const fs::path in_path = dir / "给水系统.svg";
  const fs::path out_dir = dir / "injected";
  fuzzing::write_bytes(in_path, std::string_view(reinterpret_cast<const char*>(data), size));
  std::error_code ec;
  fs::remove_all(out_dir, ec);
  fs::create_directories(out_dir);

  // A fresh injector per input: its caches must not carry one input's state into the next.
  DcsPointInjector injector(CORVANE_FUZZ_PLANT_SAMA_DIR, std::string("DCS1."));
  try {
    // Pinyin output names for inputs of even size, so that both namings are fuzzed.
    (void)injector.process_svg(path_to_utf8(in_path), path_to_utf8(out_dir / "给水系统.svg"), size % 2 == 0);
  } catch (const CorvaneError&) {
    fuzzing::require(fs::is_empty(out_dir), "failure left an output file");
    return 0;
  }
  // Exactly one final drawing, and it loads as XML.
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(out_dir)) written.push_back(entry.path());
  fuzzing::require(written.size() == 1, "success without exactly one output file");
  try {
    (void)parse_xml_text(read_file_bytes(written.front()), "final.svg");
  } catch (const CorvaneError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    fuzzing::require(false, "final SVG does not load again");
  }
  return 0;
}
