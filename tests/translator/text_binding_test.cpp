// Tests of text binding: which texts are placeholders, telemetry pairing and rewrite, alarm texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "common/svg_io.h"
#include "software1_dcs_translator/binding_passes.h"

namespace corvane {
namespace {

using testing::attribute_names;
using testing::by_id;
using testing::parse_body;

// The defaults suit tests in which only the position or the count matters; a test that checks the
// rewrite passes its own tag and decimals.
NativeValuePoint value_point(double cx, double cy, std::string tag = "10LBA10CP101", std::string dec = "1") {
  NativeValuePoint p;
  p.cx = cx;
  p.cy = cy;
  p.tag = std::move(tag);
  p.dec = std::move(dec);
  return p;
}

// Without a label the entry can win a text by distance alone.
NativeAlarmText alarm_text(double cx, double cy, std::string tag, std::string label = "") {
  NativeAlarmText a;
  a.cx = cx;
  a.cy = cy;
  a.tag = std::move(tag);
  a.label = std::move(label);
  return a;
}

// The value point lies exactly on the text, so distance is 0 in each case and the content alone
// decides. Blanks inside a number do not matter (" +1 . 0 " is bound), while a unit, an exponent
// or a Chinese character rules the text out.
TEST(TelemetryTexts, OnlyNumberLikeOrLableLikeTextsWithoutChineseAreBound) {
  struct Case {
    const char* content;
    bool bound;
  };
  const std::vector<Case> cases = {
      {"12.5", true},
      {"-3", true},
      {"45%", true},
      {"***", true},
      {"??", true},
      {" +1 . 0 ", true},
      {"lable", true},
      {"LABLE", true},
      {"1.2 MPa", false},
      {"", false},
      {"  ", false},
      {"1e5", false},
      {"12\xE5\x8F\xB7", false},  // 12号
      {"<tspan>12</tspan><tspan>.5</tspan>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // The content goes in as markup, not as escaped text: the last case is parsed into two tspan
    // children, whose pieces "12" and ".5" have to be joined before the check.
    Document doc = parse_body(std::string(R"(<text id="t" x="100" y="100">)") + c.content + "</text>");
    NativeDrawing native;
    native.value_points.push_back(value_point(100, 100));
    EXPECT_EQ(bind_text_fields(doc, native), c.bound ? 1 : 0);
    EXPECT_EQ(by_id(doc, "t")->get("type"), c.bound ? "string" : "");
  }
}

TEST(TelemetryTexts, PairsUpTo45Inclusive) {
  struct Case {
    double point_x;
    int bound;
  };
  // The text stands at x=100, so the distances are 27, 45 and 45.01: the limit itself still pairs,
  // and the smallest step beyond it does not.
  for (const Case& c : std::vector<Case>{{127, 1}, {145, 1}, {145.01, 0}}) {
    SCOPED_TRACE(c.point_x);
    Document doc = parse_body(R"(<text id="t" x="100" y="100">0.0</text>)");
    NativeDrawing native;
    native.value_points.push_back(value_point(c.point_x, 100));
    EXPECT_EQ(bind_text_fields(doc, native), c.bound);
  }
}

TEST(TelemetryTexts, RewritesTheTextIntoAFieldWithALablePlaceholder) {
  // The content is spread over the text, a child and that child's tail; joined it reads "12.5 %",
  // which counts as number-like.
  Document doc = parse_body(R"(<text id="T12" x="10" y="20" fill="red">12<tspan id="a">.5</tspan> %</text>)");
  NativeDrawing native;
  native.value_points.push_back(value_point(10, 20, "20LBA10CP101", "3"));
  ASSERT_EQ(bind_text_fields(doc, native), 1);
  Element* t = by_id(doc, "T12");
  // Existing attributes keep their places and the new ones are appended, so the order is part of
  // the expected output.
  EXPECT_EQ(attribute_names(*t),
            (std::vector<std::string>{"id", "x", "y", "fill", "tag", "type", "decimal"}));
  // The red of the source is overwritten, in the place where fill already stood.
  EXPECT_EQ(t->get("fill"), "rgb(0,96,0)");
  EXPECT_EQ(t->get("tag"), "20LBA10CP101");
  EXPECT_EQ(t->get("decimal"), "3");
  EXPECT_EQ(t->text, " ");
  // The old tspan "a" and the " %" behind it are gone; one new child holds the placeholder.
  ASSERT_EQ(t->children.size(), 1u);
  const Element* tspan = t->children[0];
  EXPECT_EQ(tspan->name, (QName{"http://www.w3.org/2000/svg", "tspan"}));
  EXPECT_EQ(attribute_names(*tspan), (std::vector<std::string>{"id", "x", "y"}));
  EXPECT_EQ(tspan->get("id"), "tspanT12");
  EXPECT_EQ(tspan->get("x"), "10");
  EXPECT_EQ(tspan->text, "lable");
  EXPECT_EQ(tspan->tail, "");

  // A text without id gets "tspan"; a value point without name still rewrites, with an empty tag.
  Document bare = parse_body(R"(<text x="10" y="20">--</text>)");
  // The same point at (10, 20) is used again, now without a name.
  native.value_points[0].tag.clear();
  ASSERT_EQ(bind_text_fields(bare, native), 1);
  const Element* text = bare.root->children[0];
  // An empty value alone would not show that the attribute was written, hence the separate check
  // with has().
  EXPECT_TRUE(text->has("tag"));
  EXPECT_EQ(text->get("tag"), "");
  EXPECT_EQ(text->children[0]->get("id"), "tspan");
}

// Pairs are settled by distance, not by text order. "near" takes FIRST at 5, so "far", 15 away
// from it, falls back to SECOND at 30. If "far" chose first, "near" would still reach SECOND at 40
// and the count would also be 2, so only the tags reveal the order.
TEST(TelemetryTexts, NearerTextsWinAndTheOthersTakeTheirNextPoint) {
  Document doc = parse_body(R"(<text id="far" x="100" y="100">0.0</text>
                               <text id="near" x="110" y="100">0.0</text>
                               <text id="none" x="300" y="100">0.0</text>)");
  NativeDrawing native;
  native.value_points.push_back(value_point(70, 100, "SECOND"));  // 30 from "far"
  native.value_points.push_back(value_point(115, 100, "FIRST"));  // 15 from "far", 5 from "near"
  EXPECT_EQ(bind_text_fields(doc, native), 2);
  EXPECT_EQ(by_id(doc, "near")->get("tag"), "FIRST");
  EXPECT_EQ(by_id(doc, "far")->get("tag"), "SECOND");
  EXPECT_FALSE(by_id(doc, "none")->has("tag"));
}

// A missing label match costs 25 on top of the distance, and the lowest sum wins. For the three
// cases the other entry scores 6+25=31, 5+25=30 and 4+25=29 against 30 for the match.
TEST(AlarmTexts, ALabelMatchWinsUnlessTheOtherIsMoreThan25Closer) {
  struct Case {
    double other_distance;  // alarm text without label match; the matching one is 30 away
    const char* expected;
  };
  const std::vector<Case> cases = {
      {6, "MATCH"},  // 31 against 30
      {5, "MATCH"},  // 30 against 30: the earlier in native order
      {4, "OTHER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other_distance);
    Document doc = parse_body(R"(<text id="t" x="100" y="100">1# Pump trip</text>)");
    NativeDrawing native;
    native.alarm_texts.push_back(alarm_text(130, 100, "MATCH", "Pump"));
    native.alarm_texts.push_back(alarm_text(100, 100 + c.other_distance, "OTHER", "Fan"));
    // The result counts telemetry texts only; a bound alarm text leaves it at 0.
    EXPECT_EQ(bind_text_fields(doc, native), 0);
    Element* t = by_id(doc, "t");
    EXPECT_EQ(t->get("tag"), c.expected);
    EXPECT_EQ(attribute_names(*t), (std::vector<std::string>{"id", "x", "y", "type", "tag", "raw_txt"}));
    EXPECT_EQ(t->get("type"), "alarm_text");
    EXPECT_EQ(t->get("raw_txt"), "1# Pump trip");
    EXPECT_EQ(t->text, "1# Pump trip");
  }
}

TEST(AlarmTexts, ContentInsideTheLabelMatchesAndChineseTextsQualify) {
  Document doc = parse_body("<text id=\"t\" x=\"100\" y=\"100\"> \xE8\xB7\xB3\xE9\x97\xB8 </text>");  // 跳闸
  NativeDrawing native;
  // An empty label is no match, although every text contains the empty string: this entry scores
  // 10+25=35 and loses to the labelled one at 30.
  native.alarm_texts.push_back(alarm_text(100, 110, "NEAR"));
  // The literal is split before "B" because a hex escape takes in all hex digits that follow, and
  // B is one.
  native.alarm_texts.push_back(alarm_text(100, 130, "LABEL",
                                          "A\xE8\xB7\xB3\xE9\x97\xB8"
                                          "B"));
  // This point lies right on the text and is still left alone, since Chinese content is not
  // telemetry.
  native.value_points.push_back(value_point(100, 100));
  EXPECT_EQ(bind_text_fields(doc, native), 0);
  EXPECT_EQ(by_id(doc, "t")->get("tag"), "LABEL");
  EXPECT_EQ(by_id(doc, "t")->get("raw_txt"), "\xE8\xB7\xB3\xE9\x97\xB8");
}

// "value" takes the only value point and is then closed to alarm entries, even at distance 0.
// "label" is number-like too, but got no point, so it may become an alarm text; both entries are
// 20 away and the earlier one wins. The blank text gets nothing although ALARM2 is still free.
TEST(AlarmTexts, TelemetryTextsAreNeverAlarmTexts) {
  Document doc = parse_body(R"(<text id="value" x="100" y="100">0.0</text>
                               <text id="label" x="100" y="120">0.0</text>
                               <text id="empty" x="100" y="100"> </text>)");
  NativeDrawing native;
  native.value_points.push_back(value_point(100, 100));
  native.alarm_texts.push_back(alarm_text(100, 100, "ALARM1"));
  native.alarm_texts.push_back(alarm_text(100, 100, "ALARM2"));
  EXPECT_EQ(bind_text_fields(doc, native), 1);
  EXPECT_EQ(by_id(doc, "value")->get("type"), "string");
  EXPECT_EQ(by_id(doc, "label")->get("tag"), "ALARM1");
  EXPECT_FALSE(by_id(doc, "empty")->has("tag"));
}

// A bad coordinate skips its text without ending the pass, so "c" is still bound after "a" and
// "b".
TEST(TextBinding, TextsWithBadOrMissingCoordinatesAreSkipped) {
  Document doc = parse_body(R"(<text id="a" x="1e" y="100">0.0</text>
                               <text id="b" y="100">0.0</text>
                               <text id="c" x="100" y="100">0.0</text>)");
  NativeDrawing native;
  native.value_points.push_back(value_point(100, 100));
  // The second point stays free, so the count of 1 is not due to a lack of points.
  native.value_points.push_back(value_point(100, 100));
  EXPECT_EQ(bind_text_fields(doc, native), 1);
  EXPECT_EQ(by_id(doc, "c")->get("type"), "string");
}

}  // namespace
}  // namespace corvane
