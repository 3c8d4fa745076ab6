// Where the time of both steps goes: runs every stage of step 1 and step 2 over a plant on one
// thread and prints each stage's share, beside the floor's own parts (load and write). A tool for
// performance work, to be read beside scripts/benchmark.sh; it writes into a temporary folder.
//
// Usage: stage_costs --plant DIR [--prefix DCS05] [--jump-prefix /plant/]
//   DIR holds svg/ (displays) and project/ (native files, and the SAMA library in project/sama).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/platform/memory_tuning.h"
#include "common/svg_io.h"
#include "dcs_corvane/run/native_file_index.h"
#include "dcs_corvane/run/svg_listing.h"
#include "software1_dcs_translator/binding_passes.h"
#include "software1_dcs_translator/jump_links.h"
#include "software1_dcs_translator/native_reader.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/injection_stages.h"

namespace fs = std::filesystem;

namespace {

// Seconds per stage, in the order the stages were first met.
class StageClock {
 public:
  // Runs work and returns its result by value, charging the elapsed time to the named stage. The
  // charge is made in the destructor of a local object, after the result has been produced, so the
  // same code serves work that returns nothing and work that throws. Repeated calls for a stage
  // add up.
  template <typename F>
  auto time(const std::string& stage, F&& work) {
    const auto start = std::chrono::steady_clock::now();
    struct Stop {
      StageClock& clock;
      const std::string& stage;
      std::chrono::steady_clock::time_point start;
      ~Stop() {
        // The lookup must come before the +=, which creates the entry; the other way round a new
        // stage would never reach order_ and print() would leave it out.
        if (!clock.seconds_.count(stage)) clock.order_.push_back(stage);
        clock.seconds_[stage] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    } stop{*this, stage, start};
    return work();
  }

  // The total is the sum of the timed stages, not wall time, so work done outside time() is not in
  // it. A stage of 2 s in a total of 8 s shows as 25.0%.
  void print(const char* title) const {
    double total = 0;
    for (const auto& [stage, s] : seconds_) total += s;
    std::printf("%s: %.2f s\n", title, total);
    for (const std::string& stage : order_) {
      const double s = seconds_.at(stage);
      std::printf("  %-28s %7.3f s %5.1f%%\n", stage.c_str(), s, 100.0 * s / total);
    }
  }

 private:
  std::map<std::string, double> seconds_;
  // Needed beside the map, which sorts by name and would lose the running order.
  std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
  corvane::platform::tune_memory_for_batch_runs();
  fs::path plant;
  std::string prefix = "DCS05";
  std::string jump_prefix = "/plant/";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--plant") plant = argv[i + 1];
    if (flag == "--prefix") prefix = argv[i + 1];
    if (flag == "--jump-prefix") jump_prefix = argv[i + 1];
  }
  if (plant.empty()) {
    std::fprintf(stderr, "usage: stage_costs --plant DIR [--prefix P] [--jump-prefix J]\n");
    return 64;
  }
  // The process id keeps two runs at the same time from sharing a folder.
  const fs::path work = fs::temp_directory_path() / ("corvane-stage-costs-" + std::to_string(::getpid()));
  fs::create_directories(work / "mid");
  fs::create_directories(work / "final");
  try {
    using namespace corvane;
    const std::vector<std::string> displays = list_svg_entries(plant / "svg");

    StageClock step1;
    const NativeFileIndex natives =
        step1.time("native index", [&] { return build_native_file_index(plant / "project"); });
    for (const std::string& name : displays) {
      const std::optional<std::string> native_path = natives.pair_display(name);
      // Stays empty when no native file is paired with the display; the binding stages below run
      // on it all the same.
      NativeDrawing native;
      if (native_path) {
        native = step1.time("read native file", [&] { return read_native_graphic_file(*native_path); });
      }
      Document doc =
          step1.time("load svg", [&] { return safe_parse_svg(plant / "svg" / path_from_utf8(name)); });
      step1.time("clutter icons", [&] { mark_clutter_icons(doc, name); });
      step1.time("bars", [&] { return bind_bars(doc, native); });
      step1.time("devices", [&] { return bind_devices(doc, native); });
      step1.time("text fields", [&] { return bind_text_fields(doc, native); });
      step1.time("jump links", [&] { return rewrite_jump_links(doc, jump_prefix); });
      step1.time("native jump buttons", [&] { return bind_native_jump_buttons(doc, native, jump_prefix); });
      step1.time("write svg", [&] { write_svg(doc, work / "mid" / path_from_utf8(name)); });
      // Gives the release of the tree a stage of its own; left to the end of the loop body it
      // would go unmeasured.
      step1.time("free tree", [&] { doc = Document(); });
    }
    step1.print("step 1 (text coordinates check left out)");

    StageClock step2;
    // One injector serves all drawings of step 2, and its sheet and key totals are printed at the
    // end.
    DcsPointInjector injector = step2.time(
        "library index", [&] { return DcsPointInjector(path_to_utf8(plant / "project" / "sama"), prefix); });
    // Step 2 loads the files step 1 wrote, so the loop above has to be finished first.
    for (const std::string& name : list_svg_entries(work / "mid")) {
      Document doc =
          step2.time("load svg", [&] { return safe_parse_svg(work / "mid" / path_from_utf8(name)); });
      Element* root = doc.root;
      step2.time("ids", [&] { normalize_ids(root); });
      // Set anew for each drawing before the stages that take the injector; otherwise they would
      // see the domain of the previous drawing.
      injector.current_file_dom = step2.time("domain", [&] { return find_drawing_domain(name, root); });
      step2.time("clean-up", [&] { return clean_up_display(root, name); });
      step2.time("value texts", [&] { return format_value_texts(root, injector); });
      step2.time("bars", [&] { return format_bars(root, injector); });
      // The plan links three stages: resolve_devices gets the injector, apply_devices gets only
      // the plan, so resolution has to come in between.
      DevicePlan plan = step2.time("device plan", [&] { return plan_devices(root); });
      step2.time("resolution", [&] { return resolve_devices(plan, injector); });
      step2.time("device scripts", [&] { apply_devices(plan); });
      step2.time("pinyin jump calls", [&] { convert_jump_calls_to_pinyin(root); });
      step2.time("strip", [&] { strip_intermediate_attributes(root); });
      step2.time("write svg", [&] { write_svg(doc, work / "final" / path_from_utf8(name)); });
      // root points into this tree and must not be used from here on.
      step2.time("free tree", [&] { doc = Document(); });
    }
    step2.print("step 2 (output names left out)");
    std::printf("library: %zu sheets parsed, %zu pin-map keys\n", injector.sama_parsed_sheets.size(),
                injector.sama_pin_map.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stage_costs: %s\n", e.what());
    // The first failure ends the run, though a step 1 table already printed stands. The work
    // folder is removed on this path as well as on success.
    fs::remove_all(work);
    return 1;
  }
  fs::remove_all(work);
  return 0;
}
