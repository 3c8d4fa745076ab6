// Very deep and very large drawings through the full pipeline: they load, convert and write without a
// crash, and come out whole.
#include <gtest/gtest.h>

#include <string>

#include "hostile_support.h"

namespace corvane::hostile {
namespace {

size_t count_of(const std::string& text, std::string_view needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

// Runs the full pipeline over one display and returns the final SVG; checks both steps converted it and
// the input stayed as it was.
std::string pipeline_output(const std::string& display) {
  Plant plant;
  plant.put("in", "big.svg", display);
  RecordingView view(plant.settings);
  const RunSummary summary = run_full_pipeline_worker(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  for (Step step : {Step::kStep1, Step::kStep2}) {
    EXPECT_NE(line_for(view.lines(step), "big.svg").find("[1/1] 成功 "), std::string::npos)
        << ::testing::PrintToString(view.lines(step));
  }
  EXPECT_TRUE(plant.get("in", "big.svg") == display) << "input changed";
  EXPECT_FALSE(has_temp_files(plant.root.path()));
  return plant.get("out", "big.svg");
}

TEST(HostileLarge, TwoHundredThousandNestedGroupsConvertThroughBothSteps) {
  constexpr int kDepth = 200000;
  std::string display = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  display.reserve(kDepth * 8 + 200);
  for (int i = 0; i < kDepth; ++i) display += "<g>";
  display += "<text>deep</text>";
  for (int i = 0; i < kDepth; ++i) display += "</g>";
  display += "</svg>";
  const std::string out = pipeline_output(display);
  EXPECT_EQ(count_of(out, "<ns0:g>"), static_cast<size_t>(kDepth));
  EXPECT_EQ(count_of(out, "</ns0:g>"), static_cast<size_t>(kDepth));
  EXPECT_NE(out.find("<ns0:text>deep</ns0:text>"), std::string::npos);
  EXPECT_TRUE(out.ends_with("</ns0:svg>"));
}

TEST(HostileLarge, FiftyMegabyteAttributeConvertsWhole) {
  const std::string value(50u << 20, 'x');
  const std::string display =
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"r\" x=\"1\" y=\"1\" "
      "width=\"5\" height=\"5\" data=\"" +
      value + "\" /></svg>";
  const std::string out = pipeline_output(display);
  const size_t at = out.find(" data=\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(out.compare(at + 7, value.size() + 1, value + "\""), 0) << "the attribute was cut";
  EXPECT_TRUE(out.ends_with("</ns0:svg>"));
}

}  // namespace
}  // namespace corvane::hostile
