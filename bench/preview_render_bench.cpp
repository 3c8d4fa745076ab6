// How long the preview takes to show a large drawing: Qt SVG rendering of a 5,000-element final SVG
// (done on the preview's worker thread), the hand-over of the picture to the screen, and reading the
// drawing's marks when there is no run report.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <string>

#include "common/files.h"
#include "dcs_corvane/preview/final_svg_marks.h"
#include "dcs_corvane/window/preview/drawing_renderer.h"

namespace {

constexpr int kElements = 5000;

// A 1920 x 1080 final SVG of `elements` elements: tagged device groups (group, body, label), value
// texts and pipes, laid out on a grid like a process display.
std::string make_final_svg(int elements) {
  std::string xml =
      "<?xml version='1.0' encoding='utf-8'?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" "
      "height=\"1080\" viewBox=\"0 0 1920 1080\">\n  <rect id=\"bg\" x=\"0\" y=\"0\" width=\"1920\" "
      "height=\"1080\" style=\"fill:#0f172a\" />\n";
  int count = 1;
  for (int i = 0; count < elements; ++i) {
    const std::string n = std::to_string(i);
    const std::string x = std::to_string(20 + (i % 60) * 31);
    const std::string y = std::to_string(20 + (i / 60) * 31 % 1040);
    const std::string tag = "DCS05.10LAC" + n + "AA101";
    xml += "  <g id=\"dev" + n + "\" x=\"" + x + "\" y=\"" + y + "\" width=\"20\" height=\"20\" tag=\"" +
           tag + "\" rts=\"var elt=$(id);  if(RTValue(&quot;" + tag +
           "&quot;) ==0.000000) CA(elt,&quot;fill&quot;,&quot;#00ff00&quot;); else "
           "CA(elt,&quot;fill&quot;,&quot;#ff0000&quot;);\" style=\"fill:#999999;\">";
    xml += "<ellipse id=\"body" + n + "\" x=\"" + x + "\" y=\"" + y + "\" width=\"20\" height=\"20\" cx=\"" +
           x + "\" cy=\"" + y + "\" rx=\"10\" ry=\"10\" style=\"stroke:#e5e7eb\" />";
    xml += "<text id=\"lbl" + n + "\" x=\"" + x + "\" y=\"" + y +
           "\" style=\"font-size:8px;fill:#000000;\">阀" + n + "</text></g>\n";
    xml += "  <text id=\"val" + n + "\" x=\"" + x + "\" y=\"" + y +
           "\" width=\"24\" height=\"10\" tag=\"DCS05.10LAB" + n +
           "CF101\" type=\"string\" decimal=\"2\" fill=\"rgb(0,96,0)\" style=\"font-size:8px\"> </text>\n";
    xml += "  <path id=\"pipe" + n + "\" x=\"" + x + "\" y=\"" + y + "\" width=\"31\" height=\"2\" d=\"M" +
           x + "," + y + " l31,0\" style=\"fill:none;stroke:#64748b;stroke-width:2\" />\n";
    count += 5;
  }
  return xml + "</svg>\n";
}

const QString& drawing_path() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString file = dir.filePath("large_final.svg");
    corvane::write_file_atomic(corvane::path_from_utf8(file.toStdString()), make_final_svg(kElements));
    return file;
  }();
  return path;
}

// What the worker does: parse and paint the drawing into a picture at twice its size.
void BM_RenderFinalSvg5000(benchmark::State& state) {
  const QString& path = drawing_path();
  for (auto _ : state) {
    corvane::window::RenderedDrawing drawing = corvane::window::render_svg_file(path);
    if (!drawing.error.isEmpty()) state.SkipWithError(drawing.error.toStdString().c_str());
    benchmark::DoNotOptimize(drawing.image.constBits());
  }
}

// What the user-interface thread does with the picture.
void BM_PictureToScreen5000(benchmark::State& state) {
  const corvane::window::RenderedDrawing drawing = corvane::window::render_svg_file(drawing_path());
  for (auto _ : state) benchmark::DoNotOptimize(QPixmap::fromImage(drawing.image).cacheKey());
}

// Reading the marks and texts of the drawing itself (the list without a run report).
void BM_ReadFinalSvgMarks5000(benchmark::State& state) {
  const auto path = corvane::path_from_utf8(drawing_path().toStdString());
  for (auto _ : state) benchmark::DoNotOptimize(corvane::preview::read_final_svg_content(path).marks.size());
}

BENCHMARK(BM_RenderFinalSvg5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PictureToScreen5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadFinalSvgMarks5000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Rendering text needs the GUI application (fonts); no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
