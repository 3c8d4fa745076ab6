// Completing a manual tag over the points of a whole plant's library (one keystroke must stay under
// 100 ms), and the cost of reading the library's points, per file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dcs_corvane/preview/library_points.h"

namespace {

using corvane::LibraryPoints;

// A library file of the large bench plant holds about 50 distinct point names in about 13 KB.
constexpr int kWordsPerFile = 50;
constexpr int kIndexFiles = 200'000;
constexpr int kReadFiles = 3'000;
const char* const kDomains[] = {"001", "002", "021"};

// KKS-shaped names as the bench plant's sheets hold them: unit, system, loop, component, number, signal.
std::string point_name(std::mt19937& random) {
  static const char* const systems[] = {"HFB", "HFC", "HFE", "LAB", "LAC", "LCA", "LBA",
                                        "HAD", "HAH", "PAB", "HLB", "HNA", "LCB", "HHL",
                                        "LAE", "XJA", "XJB", "XKC", "XLD", "XME", "XNF"};
  static const char* const parts[] = {"AA", "AP", "CP", "CT", "AN", "CL", "CF", "AC"};
  static const char* const signals[] = {"", "XQ01", "ZZ", "RN", "XB01"};
  // One draw at a time: the order of a call's arguments is the compiler's.
  const auto unit = static_cast<unsigned>(10 + random() % 30);
  const char* system = systems[random() % 21];
  const auto loop = static_cast<unsigned>(random() % 100);
  const char* part = parts[random() % 8];
  const auto number = static_cast<unsigned>(random() % 1000);
  const char* signal = signals[random() % 5];
  char name[32];
  std::snprintf(name, sizeof name, "%02u%s%02u%s%03u%s", unit, system, loop, part, number, signal);
  return name;
}

// The words of 200,000 library files, built in memory once.
const LibraryPoints& plant_index() {
  static const LibraryPoints points = [] {
    std::mt19937 random(1);
    LibraryPoints::Builder builder;
    for (int file = 0; file < kIndexFiles; ++file) {
      for (int i = 0; i < kWordsPerFile; ++i) builder.add(point_name(random), kDomains[file % 3]);
    }
    return std::move(builder).build();
  }();
  return points;
}

// Typing a KKS code from its start and a part from its middle, in the drawing's domain; a part nearly no
// word holds; a domain the library lacks or none (every word is searched, for hits that would come first).
const std::vector<std::pair<std::string, std::string>> kQueries = {
    {"2", "021"},   {"20", "021"},     {"20H", "021"}, {"20HF", "021"},   {"20HFB", "021"}, {"20HFB7", "021"},
    {"A", "021"},   {"AA", "021"},     {"AA1", "021"}, {"AA15", "021"},   {"AA151", "021"}, {"AA151X", "021"},
    {"XQ0", "021"}, {"ZZZZZZ", "021"}, {"AA", "999"},  {"AA151X", "999"}, {"AA", ""},       {"AA151X", ""}};

void BM_Complete(benchmark::State& state) {
  const LibraryPoints& points = plant_index();
  const auto& [query, domain] = kQueries[static_cast<size_t>(state.range(0))];
  size_t found = 0;
  for (auto _ : state) {
    found = points.complete(query, domain, 50).size();
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(query + " in " + (domain.empty() ? "-" : domain));
  state.counters["words"] = static_cast<double>(points.size());
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_Complete)->DenseRange(0, static_cast<int>(kQueries.size()) - 1)->Unit(benchmark::kMillisecond);

std::filesystem::path sample_library_path() {
  return std::filesystem::temp_directory_path() / "corvane-library-points-bench";
}

// A library of a few thousand sheet files of the bench plant's size, written once, removed at exit.
std::filesystem::path sample_library() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path path = sample_library_path();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    std::atexit([] { std::filesystem::remove_all(sample_library_path()); });
    std::mt19937 random(2);
    for (int file = 0; file < kReadFiles; ++file) {
      char name[32];
      std::snprintf(name, sizeof name, "SAMA%s%03d%04d.gbp", kDomains[file % 3], file / 100 % 1000,
                    file % 100 + 101);
      std::string text;
      for (int i = 0; i < kWordsPerFile; ++i) {
        text += "[In" + std::to_string(i) + "@@@0@@" + point_name(random) + "@]";
        text += " x=120 y=340 width=64 height=32 font=SimSun color=255,255,0 block=AND2 pin=IN1 ";
        text += std::string(160, ' ');
      }
      std::ofstream(path / name, std::ios::binary) << text;
    }
    return path;
  }();
  return dir;
}

void BM_Read(benchmark::State& state) {
  const std::filesystem::path library = sample_library();
  size_t words = 0;
  for (auto _ : state) {
    const std::optional<LibraryPoints> points = LibraryPoints::read(library);
    words = points ? points->size() : 0;
  }
  state.counters["words"] = static_cast<double>(words);
  state.counters["per_file"] = benchmark::Counter(
      kReadFiles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
