// Device binding on a large display: 5,000 candidate elements against 3,000 native objects.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "common/svg_io.h"
#include "software1_dcs_translator/binding_passes.h"

namespace {

using corvane::Document;
using corvane::NativeDrawing;

constexpr int kCandidates = 5000;
constexpr int kButtons = 1000;
constexpr int kItems = 2000;

// A display of `kCandidates` device-sized shapes spread over width x height display units.
std::string make_display(double width, double height) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> x(0, width);
  std::uniform_real_distribution<double> y(0, height);
  std::uniform_real_distribution<double> size(6, 60);
  const char* names[] = {"g", "rect", "ellipse", "polygon", "path"};
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
  for (int i = 0; i < kCandidates; ++i) {
    svg += "<" + std::string(names[i % 5]) + " id=\"e" + std::to_string(i) + "\" x=\"" +
           std::to_string(x(rng)) + "\" y=\"" + std::to_string(y(rng)) + "\" width=\"" +
           std::to_string(size(rng)) + "\" height=\"" + std::to_string(size(rng)) + "\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

// Native buttons and items over the same area, with the texts an accepted pair writes.
NativeDrawing make_native(double width, double height) {
  std::mt19937 rng(43);
  std::uniform_real_distribution<double> x(0, width);
  std::uniform_real_distribution<double> y(0, height);
  const char* types[] = {"itemGroup", "rect", "ellipse", "polygon", "line", "path"};
  NativeDrawing native;
  for (int i = 0; i < kButtons; ++i) {
    corvane::NativeButton b;
    b.cx = x(rng);
    b.cy = y(rng);
    b.raw_tag = "10LAB" + std::to_string(10 + i % 80) + "AA" + std::to_string(100 + i);
    b.raw_scpt = "$W=" + b.raw_tag + ";popup=" + (i % 7 == 0 ? "ACK" : "VALVE");
    b.popup = i % 7 == 0 ? "ACK" : "VALVE";
    b.udef = "InScpt@s@@1@@" + b.raw_scpt;
    native.buttons.push_back(b);
  }
  for (int i = 0; i < kItems; ++i) {
    corvane::NativeItem item;
    item.type = types[i % 6];
    item.cx = x(rng);
    item.cy = y(rng);
    item.tag = "10LBA" + std::to_string(10 + i % 80) + "CP" + std::to_string(100 + i);
    item.raw_anim = i % 2 ? "switch" : "modulating";
    item.udef = "IF(" + item.tag + ".ZO==1)";
    native.items.push_back(item);
  }
  return native;
}

// Args: display width and height. 1920 x 1080 is a crowded screen (tens of objects within reach of
// each candidate); 8000 x 4000 a sparse one.
void BM_BindDevices(benchmark::State& state) {
  const double width = static_cast<double>(state.range(0));
  const double height = static_cast<double>(state.range(1));
  const std::string svg = make_display(width, height);
  const NativeDrawing native = make_native(width, height);
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc = corvane::parse_svg_bytes(svg, "bench.svg");
    state.ResumeTiming();
    accepted = corvane::bind_devices(doc, native);
    benchmark::DoNotOptimize(accepted);
    state.PauseTiming();
    doc = Document();  // freeing the tree is not part of the pass
    state.ResumeTiming();
  }
  state.counters["accepted"] = accepted;
}
BENCHMARK(BM_BindDevices)->Args({1920, 1080})->Args({8000, 4000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
