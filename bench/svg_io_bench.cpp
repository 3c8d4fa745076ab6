// Load and write throughput of the common SVG layer on a generated 50 MB drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "common/svg_io.h"

namespace {

// Generates one large drawing and times parsing it, then parsing and serializing it, so the
// difference between the two results is roughly the cost of serializing. The generator checks the
// size before each group, so the text ends slightly past the target. Both benchmarks share one
// string, built on first use before the timing loop.
std::string make_drawing(size_t target_bytes) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\">\n";
  for (int i = 0; xml.size() < target_bytes; ++i) {
    const std::string n = std::to_string(i);
    xml += "  <g id=\"g" + n + "\" x=\"" + n + "\" y=\"10\" width=\"20\" height=\"20\">\n";
    xml += "    <rect id=\"r" + n + "\" x=\"" + n +
           "\" y=\"10\" width=\"20\" height=\"20\" style=\"fill:#00ff00;stroke:#000\"/>\n";
    xml += "    <text id=\"t" + n + "\" x=\"" + n + "\" y=\"40\">泵 " + n + " &amp; 阀</text>\n  </g>\n";
  }
  return xml + "</svg>\n";
}

const std::string& drawing() {
  // The target is 50 x 1,048,576 = 52,428,800 bytes.
  static const std::string xml = make_drawing(50u << 20);
  return xml;
}

void BM_LoadDrawing(benchmark::State& state) {
  const std::string& xml = drawing();
  for (auto _ : state) benchmark::DoNotOptimize(corvane::parse_svg_bytes(xml, "bench.svg"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_LoadAndSerializeDrawing(benchmark::State& state) {
  const std::string& xml = drawing();
  for (auto _ : state) {
    corvane::Document doc = corvane::parse_svg_bytes(xml, "bench.svg");
    benchmark::DoNotOptimize(corvane::serialize_document(doc));
  }
  // Counts the input once, though each iteration both parses and serializes, so the rate is per
  // byte loaded.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAndSerializeDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
