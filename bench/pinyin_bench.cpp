// Speed of pinyin file names: one name costs microseconds because the transliterator is built once.
#include <benchmark/benchmark.h>
#include <unicode/translit.h>

#include <array>
#include <memory>
#include <string>

#include "software2_point_injector/tag_rules.h"

namespace {

constexpr std::array<const char*, 6> kNames = {
    "1004_A磨煤机.svg", "1号机轴封系统.svg",           "疏水系统.svg",
    "A (2).SVG",        "2号机给水调节阀控制画面.svg", "ETS_overview.svg",
};

// The first name of a process pays for building the transliterator (registered first, run once).
void BM_FirstPinyinFilename(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(corvane::to_pinyin_filename(kNames[0]));
}
BENCHMARK(BM_FirstPinyinFilename)->Unit(benchmark::kMillisecond)->Iterations(1);

// A typical batch after that: every drawing name once per iteration, no rebuild.
void BM_ToPinyinFilename(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* name : kNames) benchmark::DoNotOptimize(corvane::to_pinyin_filename(name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kNames.size()));
}
BENCHMARK(BM_ToPinyinFilename);

// What every name would cost if the transliterator were rebuilt per call (ICU keeps the
// rule data cached after the first build, so this is the cheapest possible rebuild).
void BM_BuildTransliterator(benchmark::State& state) {
  const icu::UnicodeString rules =
      icu::UnicodeString::fromUTF8(":: Han-Latin; :: NFD; u \\u0308 > v; :: NFC; :: Latin-ASCII;");
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error;
    std::unique_ptr<icu::Transliterator> translit(
        icu::Transliterator::createFromRules("bench", rules, UTRANS_FORWARD, parse_error, status));
    benchmark::DoNotOptimize(translit.get());
  }
}
BENCHMARK(BM_BuildTransliterator)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
