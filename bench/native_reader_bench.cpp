// Reading a 5 MB native graphic file of 20,000 objects, against decoding its GBK bytes alone.
#include <benchmark/benchmark.h>

#include <string>

#include "common/gbk.h"
#include "software1_dcs_translator/native_reader.h"

namespace {

// Builds one synthetic graphic file in memory and times three ways of consuming it: GBK decoding
// alone, decoding followed by the reader, and the reader alone on text decoded beforehand. The
// three benchmarks draw on the same bytes, which are generated on first use and then kept for the
// whole process. Each takes its input before its timing loop starts, so building the file is not
// measured.
constexpr int kObjects = 20000;

// GBK bytes of a few device words (给水泵, 调节阀, 磨煤机) so that decoding meets real double-byte text.
const std::string kPump = "\xB8\xF8\xCB\xAE\xB1\xC3";
const std::string kValve = "\xB5\xF7\xBD\xDA\xB7\xA7";
const std::string kMill = "\xC4\xA5\xC3\xBA\xBB\xFA";

// Formats a code that varies with the object number, so neighbouring objects name different
// points. For i = 1234 with HFC and XB it gives 11HFC34XB234: 10 + 1234 % 3, then 34, then 234.
// With the three- and two-letter arguments used here that is 12 characters, well inside the
// 32-byte buffer.
std::string kks(int i, const char* system, const char* kind) {
  char code[32];
  std::snprintf(code, sizeof code, "%02d%s%02d%s%03d", 10 + i % 3, system, i % 100, kind, i % 1000);
  return code;
}

// One object of each kind in turn, about 260 bytes each, with CRLF line ends.
std::string make_native_bytes() {
  std::string text;
  // 270 bytes an object is a little above the expected size, so 5.4 MB is set aside once and the
  // appends need not keep regrowing the string.
  text.reserve(kObjects * 270);
  text += "<graphic name=\"bench\" width=\"1920\" height=\"1080\">\r\n";
  for (int i = 0; i < kObjects; ++i) {
    const std::string x = std::to_string(i % 1900);
    const std::string y = std::to_string((i * 7) % 1060);
    // Used by the group, rect, button and bar cases; enPnt and enText below write just x and y.
    const std::string box = " x=\"" + x + "\" y=\"" + y + "\" x1=\"0\" y1=\"0\" x2=\"40\" y2=\"30\"";
    // Drawing attributes that every native object carries and the reader passes over.
    const std::string style = " lineColor=\"0,0,0\" fillColor=\"192,192,192\" lineWidth=\"1\" fontName=\"" +
                              kMill + "\" fontSize=\"12\" layer=\"0\" visible=\"1\"";
    // 20,000 is 6 x 3,333 + 2, so cases 0 and 1 occur 3,334 times and the others 3,333.
    switch (i % 6) {
      case 0:
        text += "<itemGroup" + box + style + " name=\"" + kPump + "\" udefpros=\"IF((UNIT1." +
                kks(i, "LAC", "AP") + ".ZS==1))COLOR(0,255,0);IF((UNIT1." + kks(i, "LAC", "AP") +
                ".ZS==0))COLOR(255,0,0)\"/>";
        break;
      case 1:
        text += "<rect" + box + style + " name=\"" + kValve + "\" udefpros=\"IF((COM21." +
                kks(i, "LAB", "AA") + ".ZO&lt;5))COLOR(128,128,128);IF((COM21." + kks(i, "LAB", "AA") +
                ".ZO&gt;95))COLOR(0,255,0)\"/>";
        break;
      case 2:
        text += "<button" + box + style + " fname=\"btn\" udefpros=\"InScpt@" + kValve + "@@1@@$W=UNIT1." +
                kks(i, "LAB", "AA") + "XC01|UNIT1." + kks(i, "LAB", "AA") + "ZO;popup=PID;$S=" + kValve +
                "@0@@\"/>";
        break;
      case 3:
        text += "<enPnt x=\"" + x + "\" y=\"" + y + "\"" + style + " udefpros=\"GbVar@" + kMill +
                "@@0@@UNIT1." + kks(i, "HFC", "CT") +
                ".AV@GbFormat@f@@0@@0.00@GbColor@c@@0@@0,96,0@GbFont@f@@0@@12\"/>";
        break;
      case 4:
        text += "<enText x=\"" + x + "\" y=\"" + y + "\"" + style + " label=\"" + kMill +
                "\" udefpros=\"IF((UNIT1." + kks(i, "HFC", "XB") + ".XB01==1))COLOR(255,0,0);IF((UNIT1." +
                kks(i, "HFC", "XB") + ".XB01==0))COLOR(0,0,0)\"/>";
        break;
      default:
        text += "<bar" + box + style + " udefpros=\"GbVar@v@@0@@UNIT1." + kks(i, "HAD", "CL") +
                ".AV@GbHighLimit@h@@0@@300@GbLowLimit@l@@0@@-300@GbColor@c@@0@@0,255,0\"/>";
        break;
    }
    text += "\r\n";
  }
  text += "</graphic>\r\n";
  return text;
}

const std::string& native_bytes() {
  static const std::string bytes = make_native_bytes();
  return bytes;
}

void BM_DecodeGbk(benchmark::State& state) {
  const std::string& bytes = native_bytes();
  for (auto _ : state) benchmark::DoNotOptimize(corvane::decode_gbk(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeGbk)->Unit(benchmark::kMillisecond);

// What reading a file does after the bytes are in memory: decode, then the five scans.
void BM_DecodeAndReadNative(benchmark::State& state) {
  const std::string& bytes = native_bytes();
  size_t objects = 0;
  for (auto _ : state) {
    const corvane::NativeDrawing d =
        corvane::read_native_graphic_text(corvane::decode_gbk(bytes), "bench.gbp");
    // Assigned, not added up, so the counter shows the objects of one read however many iterations
    // run.
    objects =
        d.items.size() + d.buttons.size() + d.value_points.size() + d.alarm_texts.size() + d.bars.size();
    benchmark::DoNotOptimize(objects);
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeAndReadNative)->Unit(benchmark::kMillisecond);

// The scans alone, on text decoded once.
void BM_ReadNativeText(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the decoding is done just once.
  static const std::string text = corvane::decode_gbk(native_bytes());
  for (auto _ : state) benchmark::DoNotOptimize(corvane::read_native_graphic_text(text, "bench.gbp"));
  // The base here is the decoded text, not the GBK bytes, so compare this benchmark with the
  // others by time, not by rate.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadNativeText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
