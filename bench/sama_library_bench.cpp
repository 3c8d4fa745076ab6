// Speed of the SAMA library side: indexing a 20,000-file library by name, and parsing one 2 MB sheet.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/files.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace {

namespace fs = std::filesystem;

// A library folder that lives for the whole benchmark program.
class BenchFolder {
 public:
  explicit BenchFolder(std::string_view name)
      : root_(fs::temp_directory_path() / fmt::format("corvane_{}_{:08x}", name, std::random_device{}())) {
    fs::create_directories(root_);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void write(const fs::path& relative, std::string_view bytes) const {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string root() const { return corvane::path_to_utf8(root_); }

 private:
  fs::path root_;
};

// 20 domains x 10 drops x 100 files: half SAMA sheet files, half other library files, all empty
// (indexing never opens a file).
const BenchFolder& large_library() {
  static const BenchFolder folder = [] {
    BenchFolder f("sama_index");
    for (int dom = 1; dom <= 20; ++dom) {
      for (int drop = 1; drop <= 10; ++drop) {
        const fs::path dir = fs::path(fmt::format("domain{:03}", dom)) / fmt::format("drop{}", drop);
        for (int sheet = 1; sheet <= 50; ++sheet) {
          f.write(dir / fmt::format("SAMA{:03}{:03}{:04}.gbp", dom, drop, sheet), "");
          f.write(dir / fmt::format("SH{:04}.goc", sheet), "");
        }
      }
    }
    return f;
  }();
  return folder;
}

void BM_IndexLibrary20000Files(benchmark::State& state) {
  const std::string root = large_library().root();
  size_t files = 0;
  for (auto _ : state) {
    corvane::DcsPointInjector injector(root, "DCS05.");
    files = injector.indexed_file_count();
    benchmark::DoNotOptimize(files);
  }
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_IndexLibrary20000Files)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One sheet of about 2 MB: motor, valve and breaker blocks with Chinese names in GBK, and the
// layout elements between them that a sheet mostly consists of.
const BenchFolder& large_sheet(size_t* bytes_out) {
  static size_t bytes = 0;
  static const BenchFolder folder = [] {
    BenchFolder f("sama_sheet");
    std::string sheet = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<sheet>\n";
    const char* kinds[] = {"MotorCtrl", "SMOV", "BreakerCtrl", "AnalogIn"};
    const char* state_pins[] = {"Running", "WideOpen", "BreakerOn", "Value"};
    for (int i = 0; sheet.size() < 2'000'000; ++i) {
      const int k = i % 4;
      sheet += fmt::format(
          "<itemGroup id=\"blk{0}\" x=\"{1}\" y=\"{2}\" utype=\"{3}\" "
          "udefpros=\"[Name@\xc3\xfb\xb3\xc6@@0@@{0}#"
          "\xb8\xf8\xcb\xae\xb1\xc3@[AlgStOut@\xca\xe4\xb3\xf6@@1@@G1P0101O{0}@[{4}@\xd7\xb4\xcc\xac@@2@@"
          "UNIT1:10HFB{5:02}AP{6:03}ZS@[StartCmd@\xc6\xf4\xb6\xaf@@3@@10HFB{5:02}AP{6:03}XB01@\">\n"
          "  <line x1=\"0\" y1=\"0\" x2=\"40\" y2=\"40\" stroke=\"#00ff00\"/>\n"
          "  <text x=\"4\" y=\"12\">\xcb\xb5\xc3\xf7 {0}</text>\n</itemGroup>\n",
          i, i % 977, i % 613, kinds[k], state_pins[k], i % 100, i % 1000);
    }
    sheet += "</sheet>\n";
    bytes = sheet.size();
    f.write("SAMA0010010101.gbp", sheet);
    return f;
  }();
  *bytes_out = bytes;
  return folder;
}

void BM_ParseSheet2MB(benchmark::State& state) {
  size_t bytes = 0;
  const std::string root = large_sheet(&bytes).root();
  size_t keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    corvane::DcsPointInjector injector(root, "DCS05.");
    state.ResumeTiming();
    injector.parse_sama_sheet_blocks(1, 101, "");
    keys = injector.sama_pin_map.size();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters["pin_map_keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_ParseSheet2MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
