// Step-2 resolution over a generated library that the pin map cannot answer, with and without the
// library scan's per-file memory (arg 1 = memory on). Answers are the same; only the reads differ.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/files.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSheets = 100;
constexpr int kDevicesPerSheet = 12;

// 100 sheets of about 40 KB, each naming the state points of its devices among layout text, as
// sheets do; a third of the devices have no point in the library and fall through to the script.
class GeneratedLibrary {
 public:
  GeneratedLibrary()
      : root_(fs::temp_directory_path() / fmt::format("corvane_scan_{:08x}", std::random_device{}())) {
    for (int sheet = 1; sheet <= kSheets; ++sheet) {
      std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<sheet>\n";
      for (int line = 0; text.size() < 40'000; ++line) {
        text +=
            fmt::format("<line id=\"ln{0}\" x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"3\" stroke=\"#00ff00\"/>\n",
                        line, line % 97, line % 13);
        if (line % 50 == 0) {
          const int device = (line / 50) % kDevicesPerSheet;
          if (device % 3 != 2) {
            text += fmt::format("<text>@@UNIT1:10HFB{:02}AP{:03}XA01@@10HFB{:02}AP{:03}ZS@</text>\n",
                                sheet % 100, device, sheet % 100, device);
          }
        }
      }
      text += "</sheet>\n";
      const fs::path path = root_ / fmt::format("domain001/SAMA001{:03}{:04}.gbp", sheet % 10 + 1, sheet);
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << text;
      for (int device = 0; device < kDevicesPerSheet; ++device) {
        devices_.push_back(
            {fmt::format("{:02}_{:04}|10HFB{:02}AP{:03}", sheet % 10 + 1, sheet, sheet % 100, device),
             fmt::format("$W=10HFB{:02}AP{:03}RN", sheet % 100, device)});
      }
    }
  }
  ~GeneratedLibrary() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  struct Device {
    std::string dev_name;
    std::string raw_scpt;
  };
  std::string root() const { return corvane::path_to_utf8(root_); }
  const std::vector<Device>& devices() const { return devices_; }

 private:
  fs::path root_;
  std::vector<Device> devices_;
};

const GeneratedLibrary& library() {
  static const GeneratedLibrary lib;
  return lib;
}

void BM_ResolveDevicesThroughLibraryScan(benchmark::State& state) {
  const GeneratedLibrary& lib = library();
  size_t scanned = 0;
  for (auto _ : state) {
    state.PauseTiming();
    corvane::DcsPointInjector injector(lib.root(), "DCS05.");
    injector.set_scan_memory(state.range(0) != 0);
    state.ResumeTiming();
    scanned = 0;
    for (const auto& device : lib.devices()) {
      const corvane::ResolutionTrace trace =
          injector.resolve_sama_traced("", device.raw_scpt, "马达", device.dev_name);
      scanned += trace.stage.starts_with("library scan") ? 1 : 0;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lib.devices().size()));
  state.counters["found_in_library"] = static_cast<double>(scanned);
}
BENCHMARK(BM_ResolveDevicesThroughLibraryScan)
    ->ArgName("memory")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
