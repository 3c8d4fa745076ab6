// Tests of device binding: candidate filters, the score table, the global greedy with its merge,
// the write order of the annotations, and sibling tag propagation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "software1_dcs_translator/binding_passes.h"
#include "software1_dcs_translator/device_candidates.h"

namespace corvane {
namespace {

using testing::attribute_names;
using testing::by_id;
using testing::parse_body;

// A 10 x 10 rect at the origin: centre (5, 5), reach 80.
constexpr const char* kRect = R"(<rect id="d" x="0" y="0" width="10" height="10"/>)";

// Follows device binding from its stages to its whole: elements are filtered into candidates,
// scored against nearby native buttons and items found through point grids, and then bind_devices
// gives out the pairs, lowest score first. A bound element can also merge a second native object
// lying close to its centre. The tests recognise the source of each value by the tag, script,
// popup or animation that the helpers put into the native objects. Later tests cover tags passed
// from paths to groups, which needs no native object, and the point grid's promise to miss nothing
// in range.
NativeButton button_at(double cx, double cy, std::string tag = "10LAB10AA101") {
  NativeButton b;
  b.cx = cx;
  b.cy = cy;
  b.raw_tag = std::move(tag);
  b.raw_scpt = "$W=" + b.raw_tag;
  return b;
}

// The popup value "ACK" is what makes this button score as a breaker. Being the only popup source
// in the tests that use this helper, it also shows whether the button's data reached the element.
NativeButton breaker_at(double cx, double cy) {
  NativeButton b = button_at(cx, cy);
  b.popup = "ACK";
  return b;
}

// The type is compared with the element's kind during scoring. raw_anim comes only from items, so
// finding it on an element proves that an item was bound or merged.
NativeItem item_at(double cx, double cy, std::string type, std::string tag = "10LAB10CP101") {
  NativeItem item;
  item.type = std::move(type);
  item.cx = cx;
  item.cy = cy;
  item.tag = std::move(tag);
  item.raw_anim = "switch";
  return item;
}

TEST(DeviceCandidates, KeepOnlyDeviceShapesOfDeviceSize) {
  struct Case {
    const char* element;
    bool candidate;
  };
  // Sizes are tested on both sides of each limit: 4 passes and 3.9 fails in either dimension. A
  // background must reach both 800 in width and 500 in height, which is why 800 x 499 is still a
  // candidate. Position and size must be readable numbers, so an absent or empty x and "10px" all
  // drop the element. A bar is recognised by its type or by the bar call in its ini, and a clutter
  // mark does not exclude a group.
  const std::vector<Case> cases = {
      {R"(<rect x="0" y="0" width="90" height="20"/>)", true},
      {R"(<path x="0" y="0" width="90" height="20"/>)", false},  // paths are at most 80 wide
      {R"(<path x="0" y="0" width="80" height="4"/>)", true},
      {R"(<rect x="0" y="0" width="4" height="4"/>)", true},
      {R"(<rect x="0" y="0" width="3.9" height="10"/>)", false},
      {R"(<ellipse x="0" y="0" width="10" height="3.9"/>)", false},
      {R"(<rect x="0" y="0" width="800" height="500"/>)", false},  // background
      {R"(<g x="0" y="0" width="800" height="500"/>)", false},
      {R"(<rect x="0" y="0" width="800" height="499"/>)", true},
      {R"(<polygon x="0" y="0" width="10" height="10"/>)", true},
      {R"(<g x="0" y="0" width="10" height="10" is_trash_icon="1"/>)", true},
      {R"(<text x="0" y="0" width="10" height="10"/>)", false},
      {R"(<rect y="0" width="10" height="10"/>)", false},
      {R"(<rect x="" y="0" width="10" height="10"/>)", false},
      {R"(<rect x="0" y="0" width="10px" height="10"/>)", false},
      {R"(<rect x="0" y="0" width="10" height="10" type="bar"/>)", false},
      {R"(<rect x="0" y="0" width="10" height="10" ini="a;bar(obj);"/>)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    Document doc = parse_body(c.element);
    EXPECT_EQ(collect_device_candidates(doc).size(), c.candidate ? 1u : 0u);
  }
}

TEST(DeviceScoring, FollowsTheButtonAndItemTables) {
  struct Case {
    const char* element;
    bool is_button;
    NativeButton button;
    NativeItem item;
    double score;
  };
  NativeButton by_name = button_at(8, 9);
  // The device name holds the Chinese word for circuit breaker, the second way for a button to
  // score as a breaker; this one has no popup.
  by_name.dev_name = "1号断路器";
  // Offsets are 3-4-5 triangles, so distances are whole: from the centre (5, 5), the point (8, 9)
  // is 5 away and (35, 45) is 50 away. For a group, a breaker inside the box scores 5 + 25 = 30
  // and one outside 50 + 100 = 150. For a 16 x 16 rect with centre (8, 8), a plain button scores 5
  // + 30 = 35 inside and 50 + 130 = 180 outside; at 17 wide the extra 30 is gone. Items of another
  // kind add 50 inside the box and 100 outside.
  const std::vector<Case> cases = {
      // breaker buttons: a rect scores the bare distance, enclosed or not
      {kRect, true, breaker_at(8, 9), {}, 5},
      {kRect, true, breaker_at(35, 45), {}, 50},
      {R"(<g x="0" y="0" width="10" height="10"/>)", true, by_name, {}, 30},
      {R"(<g x="0" y="0" width="10" height="10"/>)", true, breaker_at(35, 45), {}, 150},
      // other buttons: a rect of at most 16 x 16 is pushed back by 30 or 130
      {R"(<rect x="0" y="0" width="16" height="16"/>)", true, button_at(11, 12), {}, 35},
      {R"(<rect x="0" y="0" width="16" height="16"/>)", true, button_at(38, 48), {}, 180},
      {R"(<rect x="0" y="0" width="17" height="16"/>)", true, button_at(11.5, 12), {}, 5},
      {R"(<ellipse x="0" y="0" width="10" height="10"/>)", true, button_at(8, 9), {}, 5},
      {R"(<ellipse x="0" y="0" width="10" height="10"/>)", true, button_at(35, 45), {}, 150},
      // the enclosing box is widened by 5 with its bounds included
      {R"(<ellipse x="0" y="0" width="10" height="10"/>)", true, button_at(-5, 5), {}, 10},
      {R"(<ellipse x="0" y="0" width="10" height="10"/>)", true, button_at(-5.5, 5), {}, 110.5},
      // items: the same kind scores the bare distance
      {kRect, false, {}, item_at(35, 45, "rect"), 50},
      {R"(<g x="0" y="0" width="10" height="10"/>)", false, {}, item_at(35, 45, "itemGroup"), 50},
      {R"(<g x="0" y="0" width="10" height="10"/>)", false, {}, item_at(35, 45, "line"), 50},
      {R"(<path x="0" y="0" width="10" height="10"/>)", false, {}, item_at(35, 45, "line"), 50},
      {kRect, false, {}, item_at(8, 9, "line"), 55},
      {kRect, false, {}, item_at(35, 45, "ellipse"), 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    Document doc = parse_body(c.element);
    NativeDrawing native;
    if (c.is_button)
      native.buttons.push_back(c.button);
    else
      native.items.push_back(c.item);
    // The stages are called one by one, because bind_devices shows only the winner and not the
    // score. Each case holds a single native object, so exactly one pair may come out.
    const std::vector<DeviceCandidate> candidates = collect_device_candidates(doc);
    const std::vector<MatchCandidate> pairs =
        score_device_pairs(candidates, native, make_button_grid(native), make_item_grid(native));
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_DOUBLE_EQ(pairs[0].score, c.score);
  }
}

TEST(DeviceScoring, ReachIsInclusiveAndGrowsWithTheElement) {
  struct Case {
    const char* element;
    double button_x;
    size_t pairs;
  };
  // The small rect has its centre at x = 5, so its reach of 80 ends at 85. The wide one has its
  // centre at x = 50 and reaches 200, ending at 250. In both, 0.01 more yields no pair at all
  // rather than a poor score.
  const std::vector<Case> cases = {
      {kRect, 85, 1},  // 80 from the centre
      {kRect, 85.01, 0},
      {R"(<rect x="0" y="0" width="100" height="10"/>)", 250, 1},  // reach 2 x 100
      {R"(<rect x="0" y="0" width="100" height="10"/>)", 250.01, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    Document doc = parse_body(c.element);
    NativeDrawing native;
    native.buttons.push_back(button_at(c.button_x, 5));
    const std::vector<DeviceCandidate> candidates = collect_device_candidates(doc);
    EXPECT_EQ(score_device_pairs(candidates, native, make_button_grid(native), make_item_grid(native)).size(),
              c.pairs);
  }
}

TEST(DeviceGreedy, TheBestScoreWinsAcrossTheDrawingAndTiesGoToDocumentOrder) {
  // The button is nearer to the later rect, which therefore takes it.
  Document nearer = parse_body(R"(<rect id="a" x="0" y="0" width="10" height="10"/>
                                  <rect id="b" x="30" y="0" width="10" height="10"/>)");
  NativeDrawing native;
  // The button at x = 30 is outside a's widened box and scores 25 + 130 = 155, but inside b's and
  // scores 5 + 30 = 35. Handling elements one at a time in document order would wrongly give it to
  // a.
  native.buttons.push_back(button_at(30, 5));
  EXPECT_EQ(bind_devices(nearer, native), 1);
  EXPECT_FALSE(by_id(nearer, "a")->has("raw_tag"));
  EXPECT_EQ(by_id(nearer, "b")->get("raw_tag"), "10LAB10AA101");

  // Equally near: the earlier element in document order takes it.
  Document tie = parse_body(R"(<rect id="a" x="0" y="0" width="10" height="10"/>
                               <rect id="b" x="40" y="0" width="10" height="10"/>)");
  // The centres are at 5 and 45, so the button at 25 is 20 from each and outside both widened
  // boxes. The scores are equal and only document order can separate them.
  native.buttons[0].cx = 25;
  EXPECT_EQ(bind_devices(tie, native), 1);
  EXPECT_EQ(by_id(tie, "a")->get("raw_tag"), "10LAB10AA101");
  EXPECT_FALSE(by_id(tie, "b")->has("raw_tag"));

  // Two objects equally near one element: the earlier in native order, wherever they lie (here the
  // later one lies in an earlier cell of the search grid).
  Document one = parse_body(kRect);
  // Both buttons are 40 from the centre. A tie must therefore be settled by index in the native
  // list and not by the order in which the grid returns points.
  native.buttons = {button_at(45, 5, "FIRST"), button_at(-35, 5, "SECOND")};
  EXPECT_EQ(bind_devices(one, native), 1);
  EXPECT_EQ(by_id(one, "d")->get("raw_tag"), "FIRST");

  // The button on the centre scores 0 and is bound first. The first two items are each 15 away
  // (offsets 12 and 9), so they tie for the merge and the earlier one wins; the third, 75 away, is
  // beyond the merge limit. The button has no domain of its own, so raw_domain reveals which item
  // was merged.
  Document merge = parse_body(R"(<ellipse id="d" x="0" y="0" width="10" height="10"/>)");
  native.buttons = {button_at(5, 5)};
  native.items = {item_at(17, 14, "rect"), item_at(-7, -4, "rect"), item_at(-70, 5, "rect")};
  native.items[0].raw_domain = "COM1";
  native.items[1].raw_domain = "COM2";
  EXPECT_EQ(bind_devices(merge, native), 1);
  EXPECT_EQ(by_id(merge, "d")->get("raw_domain"), "COM1");
}

TEST(DeviceGreedy, AButtonPairGoesBeforeAnItemPairOfEqualScore) {
  Document doc = parse_body(kRect);
  NativeDrawing native;
  native.buttons.push_back(breaker_at(35, 45));               // rect and breaker: 50
  native.items.push_back(item_at(-25, -35, "rect", "ITEM"));  // same kind: 50
  EXPECT_EQ(bind_devices(doc, native), 1);
  Element* d = by_id(doc, "d");
  EXPECT_EQ(d->get("raw_tag"), "10LAB10AA101");
  EXPECT_EQ(d->get("popup"), "ACK");
  EXPECT_FALSE(d->has("raw_anim"));  // the item is 50 away, too far to merge
}

TEST(DeviceGreedy, AnEnclosedButtonOnASmallRectLosesToASameKindItemUpTo30Farther) {
  // The second rect is beyond the reach of both native objects, 200 from the button and about 170
  // from the item, so the count stays at 1 and neither object is taken by it.
  Document doc = parse_body(R"(<rect id="d" x="0" y="0" width="16" height="16"/>
                               <rect id="far" x="200" y="0" width="16" height="16"/>)");
  NativeDrawing native;
  native.buttons.push_back(button_at(8, 8, "BTN"));              // 30 + 0
  // The item's score of 29.9 narrowly beats the button's 30.
  native.items.push_back(item_at(8 + 29.9, 8, "rect", "ITEM"));  // 29.9
  EXPECT_EQ(bind_devices(doc, native), 1);
  // The item pair came first; the button on the centre then merged as co-located button.
  EXPECT_EQ(by_id(doc, "d")->get("raw_tag"), "ITEM");
  // The button is 29.9 from the item but 0 from the element's centre, so the merge limit of 20 is
  // measured from the element and not from the object bound first.
  EXPECT_EQ(by_id(doc, "d")->get("raw_scpt"), "$W=BTN");
}

TEST(DeviceGreedy, MergesTheColocatedObjectOnlyStrictlyWithin20) {
  struct Case {
    double distance;
    bool merged;
  };
  for (const Case& c : std::vector<Case>{{19.9, true}, {20.0, false}}) {
    SCOPED_TRACE(c.distance);
    // Button first, item beside it.
    Document button_first = parse_body(R"(<ellipse id="d" x="0" y="0" width="10" height="10"/>)");
    NativeDrawing native;
    // The button sits on the centre and scores 0, so it is bound first, and raw_anim can appear
    // only through a merge.
    native.buttons.push_back(button_at(5, 5));
    native.items.push_back(item_at(5 + c.distance, 5, "rect", "ITEM"));
    EXPECT_EQ(bind_devices(button_first, native), 1);
    EXPECT_EQ(by_id(button_first, "d")->has("raw_anim"), c.merged);

    // Item first, button beside it.
    Document item_first = parse_body(R"(<rect id="d" x="0" y="0" width="10" height="10"/>)");
    // The roles are swapped by moving the objects: the item now scores 0 on a rect of its own
    // kind. popup is never written from an item, so its presence shows that the button was merged.
    native.items[0].cx = 5;
    native.buttons[0].cx = 5 + c.distance;
    native.buttons[0].popup = "P";
    EXPECT_EQ(bind_devices(item_first, native), 1);
    EXPECT_EQ(by_id(item_first, "d")->has("popup"), c.merged);
  }
}

TEST(DeviceGreedy, AGroupNeverTakesABreakerAsItsColocatedButton) {
  struct Case {
    const char* element;
    const char* item_type;
    bool merged;
  };
  // The breaker is 5 from the centre in both rows, well inside the merge limit, and the item
  // scores 0 and goes first. Only the element's kind differs, so it alone decides whether popup
  // arrives.
  const std::vector<Case> cases = {
      {R"(<g id="d" x="0" y="0" width="10" height="10"/>)", "itemGroup", false},
      {R"(<rect id="d" x="0" y="0" width="10" height="10"/>)", "rect", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    Document doc = parse_body(c.element);
    NativeDrawing native;
    native.items.push_back(item_at(5, 5, c.item_type, "ITEM"));  // same kind on the centre: 0
    native.buttons.push_back(breaker_at(8, 9));
    EXPECT_EQ(bind_devices(doc, native), 1);
    EXPECT_EQ(by_id(doc, "d")->get("raw_tag"), "ITEM");
    EXPECT_EQ(by_id(doc, "d")->has("popup"), c.merged);
  }
  // As its own pair, a group may still take a breaker button.
  Document doc = parse_body(R"(<g id="d" x="0" y="0" width="10" height="10"/>)");
  NativeDrawing native;
  native.buttons.push_back(breaker_at(8, 9));
  EXPECT_EQ(bind_devices(doc, native), 1);
  EXPECT_EQ(by_id(doc, "d")->get("popup"), "ACK");
}

TEST(DeviceGreedy, WritesButtonFirstAnnotationsInOrderAndFillsGapsFromTheItem) {
  // The button is on the centre and the item 10 away, so the button is bound first and the item is
  // merged. Both carry a tag, a property string and a domain, to show which side prevails.
  NativeButton button = button_at(5, 5, "BTN");
  button.raw_scpt = "S";
  button.popup = "P";
  button.dev_name = "D";
  button.udef = "BU";
  button.raw_domain = "UNIT1";
  NativeItem item = item_at(15, 5, "rect", "ITEM");
  item.udef = "IU";
  item.raw_domain = "COM2";

  // The existing popup is overwritten where it stands, so it comes before raw_tag, while the new
  // attributes follow in the order they are written.
  Document doc = parse_body(R"(<ellipse id="d" x="0" y="0" width="10" height="10" popup="old"/>)");
  NativeDrawing native;
  native.buttons.push_back(button);
  native.items.push_back(item);
  ASSERT_EQ(bind_devices(doc, native), 1);
  Element* d = by_id(doc, "d");
  EXPECT_EQ(attribute_names(*d),
            (std::vector<std::string>{"id", "x", "y", "width", "height", "popup", "raw_tag", "raw_scpt",
                                      "dev_name", "gbp_udef", "raw_domain", "raw_anim"}));
  EXPECT_EQ(d->get("popup"), "P");
  EXPECT_EQ(d->get("raw_tag"), "BTN");
  EXPECT_EQ(d->get("gbp_udef"), "BU");
  EXPECT_EQ(d->get("raw_domain"), "UNIT1");
  EXPECT_EQ(d->get("raw_anim"), "switch");

  // A button without point name and domain leaves them to the item, appended after its own values.
  button.raw_tag.clear();
  button.raw_domain.clear();
  native.buttons[0] = button;
  Document gaps = parse_body(R"(<ellipse id="d" x="0" y="0" width="10" height="10"/>)");
  ASSERT_EQ(bind_devices(gaps, native), 1);
  Element* g = by_id(gaps, "d");
  EXPECT_EQ(attribute_names(*g),
            (std::vector<std::string>{"id", "x", "y", "width", "height", "raw_scpt", "popup", "dev_name",
                                      "gbp_udef", "raw_tag", "raw_anim", "raw_domain"}));
  EXPECT_EQ(g->get("raw_tag"), "ITEM");
  EXPECT_EQ(g->get("gbp_udef"), "BU");
  EXPECT_EQ(g->get("raw_domain"), "COM2");
}

TEST(DeviceGreedy, WritesItemFirstAnnotationsInOrderAndKeepsTheItemsTag) {
  NativeItem item = item_at(5, 5, "rect", "ITEM");
  item.raw_anim = "modulating";
  item.udef = "IU";
  // The item on the centre scores 0 and the button 10 away scores 10 + 30 = 40, so the item is
  // bound first and the button only adds to it.
  NativeButton button = button_at(15, 5, "BTN");
  button.raw_scpt = "S";
  button.popup = "P";
  button.dev_name = "D";
  button.udef = "BU";
  button.raw_domain = "DCS3";

  // The old dev_name keeps its place and takes the button's value, showing that a merged button
  // also overwrites an attribute the drawing already had.
  Document doc = parse_body(R"(<rect id="d" x="0" y="0" width="10" height="10" dev_name="old"/>)");
  NativeDrawing native;
  native.buttons.push_back(button);
  native.items.push_back(item);
  ASSERT_EQ(bind_devices(doc, native), 1);
  Element* d = by_id(doc, "d");
  EXPECT_EQ(attribute_names(*d),
            (std::vector<std::string>{"id", "x", "y", "width", "height", "dev_name", "raw_tag", "raw_anim",
                                      "gbp_udef", "raw_scpt", "popup", "raw_domain"}));
  // The button's tag "BTN" is dropped because the item has one, while its domain is accepted
  // because the item has none.
  EXPECT_EQ(d->get("raw_tag"), "ITEM");
  EXPECT_EQ(d->get("gbp_udef"), "IU");  // the co-located button's property string is never written
  EXPECT_EQ(d->get("dev_name"), "D");
  EXPECT_EQ(d->get("raw_domain"), "DCS3");
}

TEST(DeviceGreedy, ElementsWithoutOrSharingAnIdAreBoundOneByOne) {
  Document doc = parse_body(R"(<rect x="0" y="0" width="10" height="10"/>
                               <rect x="200" y="0" width="10" height="10"/>
                               <rect id="same" x="400" y="0" width="10" height="10"/>
                               <rect id="same" x="600" y="0" width="10" height="10"/>)");
  NativeDrawing native;
  // Each button lies on one rect's centre, and the rects are 200 apart with a reach of 80, so each
  // has exactly one possible partner. A binding keyed by id would confuse the two missing or the
  // two equal ids.
  for (double x : {5, 205, 405, 605}) native.buttons.push_back(button_at(x, 5, "T" + std::to_string(int(x))));
  EXPECT_EQ(bind_devices(doc, native), 4);
  std::vector<std::string> tags;
  // The children are walked directly because by_id returns the first match and could never reach
  // the second element named "same".
  for (Element* e : doc.root->children) tags.push_back(e->get("raw_tag"));
  EXPECT_EQ(tags, (std::vector<std::string>{"T5", "T205", "T405", "T605"}));
}

TEST(SiblingTags, AGroupBorrowsTheTagOfAFeedbackPathWithin35) {
  struct Case {
    const char* path_tag;
    double group_x;  // the path's centre is (5, 5); the group's is (group_x + 5, 5)
    const char* expected;
  };
  // The centres differ by exactly group_x, so 35 is still accepted and 35.01 is not. The tag must
  // end in GK, or in GS with digits as in GS01; a plain tag is not lent even at distance 10.
  const std::vector<Case> cases = {
      {"10LAE10AA101GK", 35, "10LAE10AA101GK"},
      {"10LAE10AA101GS01", 10, "10LAE10AA101GS01"},
      {"10LAE10AA101GK", 35.01, ""},
      {"10LAE10AA101", 10, ""},
      {"10LAE10AA101gk", 10, ""},  // the suffix is case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path_tag);
    const std::string body =
        std::string(R"(<path id="p" x="0" y="0" width="10" height="10" raw_anim="switch" raw_tag=")") +
        c.path_tag + R"("/><g id="g" x=")" + std::to_string(c.group_x) +
        R"(" y="0" width="10" height="10"/>)";
    Document doc = parse_body(body);
    // The native drawing is empty, so the tag can come only from the path. Borrowed tags are not
    // part of the returned count, which stays 0.
    EXPECT_EQ(bind_devices(doc, NativeDrawing{}), 0);
    Element* g = by_id(doc, "g");
    EXPECT_EQ(g->get("raw_tag"), c.expected);
    // The animation travels with the tag: both are copied or neither is.
    EXPECT_EQ(g->get("raw_anim"), *c.expected ? "switch" : "");
    if (*c.expected) {
      EXPECT_EQ(attribute_names(*g).back(), "raw_anim");
    }
  }
  // A group that already has a tag keeps it.
  Document tagged = parse_body(R"(<path x="0" y="0" width="10" height="10" raw_tag="AGK"/>
                                  <g id="g" x="0" y="0" width="10" height="10" raw_tag="OWN"/>)");
  bind_devices(tagged, NativeDrawing{});
  EXPECT_EQ(by_id(tagged, "g")->get("raw_tag"), "OWN");
}

TEST(PointGrid, ReturnsEveryPointWithinTheRadius) {
  // The fixed seed makes the points and queries the same on each run with a given standard
  // library, so a failure can be repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-500, 2500);
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 3000; ++i) points.emplace_back(coord(rng), coord(rng));
  // Points the grid cannot bucket must still be found.
  const double inf = std::numeric_limits<double>::infinity();
  // These three take the indexes 3000 to 3002, behind the random points; the last check relies on
  // 3000 being the far but finite one.
  points.emplace_back(1e15, 5);
  points.emplace_back(inf, 0);
  points.emplace_back(std::nan(""), 0);
  const PointGrid grid(points, 80);
  std::vector<uint32_t> found;
  for (int q = 0; q < 500; ++q) {
    const double x = coord(rng);
    const double y = coord(rng);
    // Radii run from the cell size of 80 up to 320, so a query has to look beyond the neighbouring
    // cells, and every fiftieth query uses 1500 to cover a large part of the field.
    const double radius = q % 50 == 0 ? 1500 : 80 + q % 7 * 40;
    grid.candidates_within(x, y, radius, found);
    // The order of the returned indexes is not relied on; they are sorted because binary_search
    // needs it.
    std::sort(found.begin(), found.end());
    for (uint32_t i = 0; i < points.size(); ++i) {
      const double d = std::hypot(points[i].first - x, points[i].second - y);
      // Only missing points fail the test. The grid may return extra ones, so callers must still
      // check the distance themselves. For the infinite and NaN points this comparison is false,
      // so they are not required here.
      if (d <= radius) {
        ASSERT_TRUE(std::binary_search(found.begin(), found.end(), i)) << i;
      }
    }
  }
  // An infinite centre belongs to no cell, so all points are expected back. The exact size also
  // requires the call to replace what the vector held before, without leftovers or duplicates.
  grid.candidates_within(inf, 0, 80, found);
  EXPECT_EQ(found.size(), points.size());
  grid.candidates_within(1e15, 5, 80, found);
  std::sort(found.begin(), found.end());
  EXPECT_TRUE(std::binary_search(found.begin(), found.end(), 3000u));
}

}  // namespace
}  // namespace corvane
