// Fuzz target: step 2 on an intermediate drawing whose elements are moved, copied and dropped and whose
// annotations are exchanged and spliced with point names of the library, against a small generated plant's
// SAMA library, so that tag resolution and the library scan are reached, not only the loader. The drawing
// also goes through a batch of four drawings (the same one under names of other domains) twice: on one
// thread, and with the work ahead of the resolution on four threads; both must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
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

// One drawing of the batch as the run reports it: the output's bytes, or the failure's text.
std::string batch_outcome(const corvane::InjectionResult& result) {
  return std::to_string(result.valves_injected) + "/" + std::to_string(result.mod_3state) + "/" +
         std::to_string(result.telemetry_formatted) + ":" + corvane::read_file_bytes(result.out_path);
}

// The four drawings through one injector: each drawing loaded and worked out ahead on its own thread when
// `ahead`, else one after the other on this thread; resolved and written in order either way.
std::vector<std::string> run_batch(const std::vector<std::filesystem::path>& inputs,
                                   const std::filesystem::path& out_dir, bool ahead) {
  using namespace corvane;
  DcsPointInjector injector(CORVANE_FUZZ_PLANT_SAMA_DIR, std::string("DCS1."));
  std::vector<LoadedDrawing> loaded(inputs.size());
  auto out_path = [&](size_t i) { return path_to_utf8(out_dir / inputs[i].filename()); };
  if (ahead) {
    std::vector<std::thread> threads;
    for (size_t i = 0; i < inputs.size(); ++i) {
      threads.emplace_back([&, i] {
        loaded[i] = injector.load_drawing(path_to_utf8(inputs[i]));
        injector.prepare_ahead(loaded[i], out_path(i));
      });
    }
    for (std::thread& t : threads) t.join();
  }
  std::vector<std::string> outcomes;
  for (size_t i = 0; i < inputs.size(); ++i) {
    try {
      if (!ahead) loaded[i] = injector.load_drawing(path_to_utf8(inputs[i]));
      TransformedDrawing drawing = injector.transform_drawing(std::move(loaded[i]), out_path(i), true);
      DcsPointInjector::write_drawing(drawing);
      outcomes.push_back(batch_outcome(injector.commit_drawing(drawing)));
    } catch (const CorvaneError& error) {
      // Messages name paths; the output folders of the two batches differ.
      std::string text = error.what();
      const std::string folder = path_to_utf8(out_dir);
      for (size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), "OUT");
      outcomes.push_back("failed: " + text);
    }
  }
  return outcomes;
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
  // The batch first: the checks below return early.
  const fs::path batch_dir = dir / "batch";
  fs::remove_all(batch_dir, ec);
  std::vector<fs::path> inputs;
  for (const char* name : {"给水系统.svg", "给水_domain21.svg", "fw_domain1.svg", "给水系统2.svg"}) {
    inputs.push_back(batch_dir / "in" / fs::path(reinterpret_cast<const char8_t*>(name)));
    fs::create_directories(inputs.back().parent_path());
    fuzzing::write_bytes(inputs.back(), std::string_view(reinterpret_cast<const char*>(data), size));
  }
  const std::vector<std::string> one = run_batch(inputs, batch_dir / "one", false);
  const std::vector<std::string> four = run_batch(inputs, batch_dir / "four", true);
  fuzzing::require(one == four, "work ahead on four threads changed the batch's outputs");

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
