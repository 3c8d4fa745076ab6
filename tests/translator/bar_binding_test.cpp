// Tests of bar binding: the strict 25.0 limit, pre-marked bars, document-order binding and the written bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "software1_dcs_translator/binding_passes.h"

namespace corvane {
namespace {

using testing::attribute_names;
using testing::by_id;
using testing::parse_body;

// Checks bind_bars on small inline drawings, where a call ties native bars to elements, rewrites
// the element's attributes in place and returns how many bars it counted. The helper here builds a
// fully named native bar, so a test states only its position and what differs. Most tests read the
// result back through attribute values and attribute order, since both are part of the expected
// output. The last test runs bind_devices after bind_bars on the same document, because the mark
// left by the first pass is what keeps the second away.
NativeBar bar_at(double cx, double cy, std::string tag = "10HLA10CP101", std::string max = "250",
                 std::string min = "-5") {
  NativeBar bar;
  bar.cx = cx;
  bar.cy = cy;
  bar.tag = std::move(tag);
  bar.max = std::move(max);
  bar.min = std::move(min);
  return bar;
}

TEST(BarBinding, BindsTheNearestFreeBarStrictlyWithin25) {
  struct Case {
    const char* element;
    double bar_x;  // the element's centre is (5, 5)
    bool bar;
  };
  // Distance runs from the element's centre to the bar: 29.9 is 24.9 away and binds, 30 is exactly
  // 25 away and does not. In the row without a width the centre moves to x = 0, so the bar at 29
  // is too far, while a width of 10 would have put it 24 away. In the last two rows the bar is in
  // easy reach, so only the unreadable width or the absent x can prevent the match.
  const std::vector<Case> cases = {
      {R"(<rect id="e" x="0" y="0" width="10" height="10"/>)", 29.9, true},
      {R"(<rect id="e" x="0" y="0" width="10" height="10"/>)", 30, false},
      {R"(<text id="e" x="5" y="5">50.0</text>)", 29, true},         // a text's centre is x + 0, y + 0
      {R"(<rect id="e" x="0" y="0" height="10"/>)", 5 + 24, false},  // absent width counts as 0
      {R"(<rect id="e" x="0" y="0" width="10px" height="10"/>)", 5, false},
      {R"(<rect id="e" y="0" width="10" height="10"/>)", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    Document doc = parse_body(c.element);
    NativeDrawing native;
    native.bars.push_back(bar_at(c.bar_x, 5));
    EXPECT_EQ(bind_bars(doc, native), c.bar ? 1 : 0);
    // get gives an empty string for an absent attribute, so this also shows that an unmatched
    // element received no type.
    EXPECT_EQ(by_id(doc, "e")->get("type"), c.bar ? "bar" : "");
  }
}

TEST(BarBinding, WritesTheBarAttributesInOrderWithTheBarScript) {
  // type and ini exist beforehand to show that an overwritten attribute keeps its place, while
  // raw_tag, max and min are appended behind the existing ones.
  Document doc = parse_body(R"x(<rect id="e" type="old" x="0" y="0" width="10" height="10" ini="init()"/>)x");
  NativeDrawing native;
  native.bars.push_back(bar_at(5, 5));
  ASSERT_EQ(bind_bars(doc, native), 1);
  Element* e = by_id(doc, "e");
  EXPECT_EQ(attribute_names(*e), (std::vector<std::string>{"id", "type", "x", "y", "width", "height", "ini",
                                                           "raw_tag", "max", "min"}));
  EXPECT_EQ(e->get("type"), "bar");
  EXPECT_EQ(e->get("raw_tag"), "10HLA10CP101");
  EXPECT_EQ(e->get("max"), "250");
  EXPECT_EQ(e->get("min"), "-5");
  // obj.high repeats the bar's max, but obj.low is 0 here although min is -5.
  EXPECT_EQ(e->get("ini"),
            "obj.tagName='10HLA10CP101'; obj.max = 250; obj.min = -5; obj.low = 0 ; obj.high = 250 ; "
            "obj.lowColor ='#ff0000'; obj.highColor ='#ff0000'; obj.normalColor ='#00ff00';bar(obj);");

  // A native bar without name or limits: raw_tag is written empty and the limits default.
  Document bare = parse_body(R"(<rect id="e" x="0" y="0" width="10" height="10"/>)");
  native.bars[0] = bar_at(5, 5, "", "", "");
  ASSERT_EQ(bind_bars(bare, native), 1);
  Element* b = by_id(bare, "e");
  EXPECT_EQ(attribute_names(*b), (std::vector<std::string>{"id", "x", "y", "width", "height", "type",
                                                           "raw_tag", "max", "min", "ini"}));
  // get cannot tell an empty attribute from an absent one, so the presence of raw_tag is checked
  // separately.
  EXPECT_TRUE(b->has("raw_tag"));
  EXPECT_EQ(b->get("max"), "100");
  EXPECT_EQ(b->get("min"), "0");
  EXPECT_EQ(b->get("ini").substr(0, 37), "obj.tagName=''; obj.max = 100; obj.mi");
}

TEST(BarBinding, PreMarkedBarsCountWithoutANativeBar) {
  struct Case {
    const char* element;
    int counted;
  };
  const std::vector<Case> cases = {
      {R"(<rect id="e" x="0" y="0" type="bar"/>)", 1},
      {R"(<g id="e" x="0" y="0" ini="x;bar(obj);"/>)", 1},
      {R"(<rect id="LevelBAR_3" x="0" y="0"/>)", 1},  // "bar" in the id, in any case
      {R"(<rect id="Level_3" x="0" y="0"/>)", 0},
      {R"(<rect id="myBar" y="0" type="bar"/>)", 0},  // no x: keeps its marks, not counted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    Document doc = parse_body(c.element);
    // The native drawing is empty, so a count of 1 can come only from the element's own marks.
    EXPECT_EQ(bind_bars(doc, NativeDrawing{}), c.counted);
    Element* e = doc.root->children[0];
    // A counted element ends up with type "bar" whichever mark it came with, and has no raw_tag
    // because there was no native bar to take one from.
    if (c.counted == 1) {
      EXPECT_EQ(e->get("type"), "bar");
      EXPECT_FALSE(e->has("raw_tag"));
    }
  }
}

TEST(BarBinding, BindsElementByElementInDocumentOrder) {
  // The first element takes the bar although the second lies nearer to it.
  Document doc = parse_body(R"(<rect id="first" x="0" y="0" width="10" height="10"/>
                               <rect id="second" x="10" y="0" width="10" height="10"/>)");
  // The bar is 7 from the first centre (5, 5) and 3 from the second (15, 5), both under 25, so
  // document order alone decides.
  NativeDrawing native;
  native.bars.push_back(bar_at(12, 5, "ONLY"));
  EXPECT_EQ(bind_bars(doc, native), 1);
  EXPECT_EQ(by_id(doc, "first")->get("raw_tag"), "ONLY");
  EXPECT_FALSE(by_id(doc, "second")->has("type"));

  // Of equal distances the earlier native bar; a taken bar is not taken again.
  Document tie = parse_body(R"(<rect id="first" x="0" y="0" width="10" height="10"/>
                               <rect id="second" x="0" y="0" width="10" height="10"/>
                               <rect id="third" x="0" y="0" width="10" height="10"/>)");
  // Both bars lie 10 from the shared centre (5, 5). The first element takes A, the second has only
  // B left, and the third finds none although it is in range.
  native.bars = {bar_at(15, 5, "A"), bar_at(-5, 5, "B")};
  EXPECT_EQ(bind_bars(tie, native), 2);
  EXPECT_EQ(by_id(tie, "first")->get("raw_tag"), "A");
  EXPECT_EQ(by_id(tie, "second")->get("raw_tag"), "B");
  EXPECT_FALSE(by_id(tie, "third")->has("type"));
}

TEST(BarBinding, BarsStayOutOfDeviceBinding) {
  Document doc = parse_body(R"(<rect id="e" x="0" y="0" width="10" height="10"/>)");
  NativeDrawing native;
  native.bars.push_back(bar_at(5, 5, "BARTAG"));
  // The button sits on the same centre as the bar, so distance cannot be why it stays unbound.
  // bind_bars has to run first: its type "bar" removes the element from the device candidates, and
  // the bar's raw_tag survives.
  NativeButton button;
  button.cx = 5;
  button.cy = 5;
  button.raw_tag = "DEVICE";
  native.buttons.push_back(button);
  ASSERT_EQ(bind_bars(doc, native), 1);
  EXPECT_EQ(bind_devices(doc, native), 0);
  EXPECT_EQ(by_id(doc, "e")->get("raw_tag"), "BARTAG");
}

}  // namespace
}  // namespace corvane
