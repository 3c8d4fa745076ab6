// The clean-up of a drawing: small markers, padlocks, annotation lifting, button boxes, triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/svg_io.h"
#include "injection_test_support.h"
#include "software2_point_injector/injection_stages.h"

namespace corvane {
namespace {

using testing_support::by_id;
using testing_support::InjectionTest;
using testing_support::svg;

// Feeds small hand-written drawings to the clean-up and checks what is left of the tree, which
// attributes moved and how many elements were listed as removed. The marker tests call
// remove_small_markers on its own; the padlock, lifting, button and triangle tests run the whole
// of clean_up_display, so a body can meet several stages at once. Both change the parsed tree in
// place, and an element counts as gone when its id can no longer be found, so the ids in the
// bodies carry the checks. The last tests go through the injector fixture to check the counters
// and the failure path.
Document parse(std::string_view body) { return parse_svg_bytes(svg(body), "t.svg"); }

// The ids left in the tree, in document order, joined by blanks.
std::string ids_left(const Document& doc) {
  // Elements without an id leave no trace in the result, so an expected text such as "G a b c
  // keep" speaks for the named elements alone. Because the walk is in document order, comparing
  // the text also checks that the survivors kept their order.
  std::string ids;
  for (const Element* elem : document_order(doc.root)) {
    if (!elem->is_set("id")) continue;
    if (!ids.empty()) ids += ' ';
    ids += elem->get("id");
  }
  return ids;
}

// The table holds plain pointers, so a body built at run time must stay alive in a local string
// until the loop is over. `left` is the text that ids_left gives afterwards, including the "keep"
// rectangle that the loop adds to the body.
struct MarkerCase {
  const char* what;
  const char* body;
  const char* left;
};

TEST(SmallMarkersTest, RemoveMarkersOrTheirSmallParentGroups) {
  // These are three rectangles: the marker itself is the fourth child, which is how the group
  // reaches the count of 4 in the case names. The limit counts the marker too.
  const char* four_others = R"(<rect id="a"/><rect id="b"/><rect id="c"/>)";
  // The hexadecimal form is the same yellow as the rgb(245,227,25) used further down: F5 is 245,
  // E3 is 227 and 19 is 25. Both spellings, in either letter case, must be recognised.
  const std::string yellow = R"(<rect id="m" width="20" height="20" fill="#F5E319"/>)";
  const std::string red = R"~(<rect id="m" width="20" height="20" style="stroke:rgb(225, 0, 0)"/>)~";
  const std::string yellow_in_4 = R"(<g id="G">)" + yellow + four_others + "</g>";
  const std::string yellow_in_5 = R"(<g id="G">)" + yellow + four_others + R"(<rect id="d"/></g>)";
  const std::string red_in_4 = R"(<g id="G">)" + red + four_others + "</g>";
  const std::string red_in_3 = R"(<g id="G">)" + red + R"(<rect id="a"/><rect id="b"/></g>)";
  const std::string nested = R"(<g id="layer"><g id="G">)" + yellow + R"(</g><rect id="k"/></g>)";
  // A yellow marker takes its parent group along at up to 4 children, a red one at up to 3; beyond
  // that the marker goes alone. In the nested case the inner group goes but the layer, with 2
  // children, stays, so removal does not climb further. A missing or unreadable size counts as
  // small here, and a colour one step off, 225,0,1, is no match. The last case joins "RGB(245,"
  // and "227, 25)" from two attributes into one colour.
  const MarkerCase cases[] = {
      {"yellow in a group of 4 takes the group", yellow_in_4.c_str(), "keep"},
      {"yellow in a group of 5 goes alone", yellow_in_5.c_str(), "G a b c d keep"},
      {"red in a group of 4 goes alone", red_in_4.c_str(), "G a b c keep"},
      {"red in a group of 3 takes the group", red_in_3.c_str(), "keep"},
      {"a small group inside a layer goes from the layer", nested.c_str(), "layer k keep"},
      {"no width counts as small", R"~(<rect id="m" height="50" style="fill:rgb(245,227,25)"/>)~", "keep"},
      {"40 wide is large", R"(<rect id="m" width="40" height="10" fill="#f5e319"/>)", "m keep"},
      {"30 wide and 31 high is large", R"(<rect id="m" width="30" height="31" fill="#f5e319"/>)", "m keep"},
      {"unreadable width counts as small", R"(<rect id="m" width="abc" height="10" fill="#f5e319"/>)",
       "keep"},
      {"unreadable height under a small width counts as small",
       R"~(<rect id="m" width="10" height="1cm" stroke="rgb(245, 227, 25)"/>)~", "keep"},
      {"other colours stay", R"~(<rect id="m" width="5" height="5" fill="rgb(225,0,1)"/>)~", "m keep"},
      {"a colour the joined style and fill spell counts",
       R"~(<rect id="m" width="5" height="5" style="stroke:RGB(245," fill="227, 25)"/>)~", "keep"},
  };
  // The trailing "keep" rectangle is a sibling after the case's own element. It shows that
  // deleting an element does not disturb the one that follows it.
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc = parse(std::string(c.body) + R"(<rect id="keep"/>)");
    remove_small_markers(doc.root);
    EXPECT_EQ(ids_left(doc), c.left);
  }
}

TEST(SmallMarkersTest, TheRootIsNeverRemoved) {
  // The second argument puts attributes on the root element itself. The root gets the marker
  // yellow here, so its colour alone would make it a candidate.
  Document doc = parse_svg_bytes(svg(R"(<rect id="keep"/>)", R"(id="root" fill="#f5e319")"), "t.svg");
  remove_small_markers(doc.root);
  EXPECT_EQ(ids_left(doc), "root keep");
}

// The arc with radii 4 and 4 is the shackle and the 10 by 8 rectangle the body. The group has the
// id "lock" because the loop below looks it up by that name.
constexpr const char* kPadlock =
    R"(<g id="lock"><path d="M0 0 a 4 4 0 0 1 8 0"/><rect width="10" height="8"/></g>)";

struct PadlockCase {
  const char* what;
  std::string body;
  size_t padlocks;
};

TEST(PadlocksTest, DetectsTopLevelPadlocksOnly) {
  const PadlockCase cases[] = {
      {"top-level padlock", kPadlock, 1},
      {"inside a layer group", std::string(R"(<g id="layer">)") + kPadlock + "</g>", 0},
      {"with a text child",
       R"(<g id="lock"><path d="M0 0 a 4 4 0 0 1 8 0"/><rect width="10" height="8"/><text>x</text></g>)", 0},
      {"with four children",
       R"(<g id="lock"><path d="M0 0 a 4 4 0 0 1 8 0"/><rect width="10" height="8"/><path/><path/></g>)", 0},
      {"first arc too wide, later a2 ignored",
       R"(<g id="lock"><path d="M0 0 a 8 8 0 0 1 8 0 a2"/><rect width="10" height="8"/></g>)", 0},
      {"arc with a comma found by the substring list",
       R"(<g id="lock"><path d="M0 0 a4,4 0 0 1 8 0"/><rect width="10" height="8"/></g>)", 1},
      {"compact radii: .6.6 is 0.6 then 0.6",
       R"(<g id="lock"><path d="M0 0a.6.6 0 01.5.5"/><rect width="10" height="8"/></g>)", 1},
      {"compact radii: 4.5.5 is 4.5 then 0.5",
       R"(<g id="lock"><path d="a 4.5.5 4"/><rect width="10" height="8"/></g>)", 1},
      {"compact radii: second radius too wide",
       R"(<g id="lock"><path d="A1.5 8.5.5"/><rect width="10" height="8"/></g>)", 0},
      {"an arc element", R"(<g id="lock"><arc d="A3 3"/><rect width="16" height="12"/></g>)", 1},
      {"rectangle too wide", R"(<g id="lock"><path d="a 4 4"/><rect width="17" height="8"/></g>)", 0},
      {"rectangle without height", R"(<g id="lock"><path d="a 4 4"/><rect width="10"/></g>)", 0},
      {"no shackle", R"(<g id="lock"><path d="M0 0 L1 1"/><rect width="10" height="8"/></g>)", 0},
  };
  for (const PadlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc = parse(c.body);
    const CleanupLists lists = clean_up_display(doc.root, "t.svg");
    EXPECT_EQ(lists.padlocks.size(), c.padlocks);
    // The list size and the tree are checked separately, so a padlock that is counted but left in
    // the drawing, or removed without being counted, fails the case.
    EXPECT_EQ(by_id(doc, "lock") == nullptr, c.padlocks == 1);
  }
}

// Unlike the small-marker stage, which takes "1cm" as small, this stage throws on a size or radius
// it cannot read. The last body shows that a circle's height is enough: the group needs neither a
// shackle nor a rectangle for its children's sizes to be read.
TEST(PadlocksTest, BadNumbersInACandidateFailTheDrawing) {
  for (const char* body :
       {R"(<g><path d="a 4 4"/><rect width="12px" height="8"/></g>)",
        R"(<g><path d="a .. 4"/><rect width="10" height="8"/></g>)",
        R"(<g><path d="a 4 ."/><rect width="10" height="8"/></g>)", R"(<g><circle height="x"/></g>)"}) {
    SCOPED_TRACE(body);
    Document doc = parse(body);
    EXPECT_THROW(clean_up_display(doc.root, "t.svg"), CorvaneError);
  }
  // A group with a text child is no candidate, so its children's sizes are not read.
  Document doc = parse(R"(<g><text/><rect width="12px"/></g>)");
  EXPECT_NO_THROW(clean_up_display(doc.root, "t.svg"));
}

TEST(AnnotationLiftingTest, TopLevelGroupsTakeMissingValuesFromTheirFirstChildThatHasThem) {
  // An empty value counts as missing: the first child's raw_tag is "", so the group takes T1 from
  // the second child and not T2 from the third. The group's own popup is kept although a child has
  // another.
  Document doc =
      parse(R"(<g id="grp" popup="own">)"
            R"(<rect raw_tag="" gbp_udef="U1"/><rect raw_tag="T1" popup="child" raw_anim="switch"/>)"
            R"(<rect raw_tag="T2" dev_name="D2"/></g>)"
            R"(<g id="layer"><g id="inner"><rect raw_tag="T3"/></g></g>)");
  clean_up_display(doc.root, "t.svg");
  const Element* grp = by_id(doc, "grp");
  std::vector<std::string> names;
  for (const Attribute& attr : grp->attributes) names.push_back(attr.name.local + "=" + attr.value);
  // The order is part of the check. gbp_udef comes from the first child and still stands last, so
  // values are lifted attribute by attribute and not child by child. The order also differs from
  // the one used when a button passes its values on, where dev_name comes before raw_tag.
  EXPECT_EQ(names, (std::vector<std::string>{"id=grp", "popup=own", "raw_tag=T1", "raw_anim=switch",
                                             "dev_name=D2", "gbp_udef=U1"}));
  EXPECT_EQ(grp->children[1]->get("raw_tag"), "T1");  // children keep their values
  EXPECT_FALSE(by_id(doc, "inner")->has("raw_tag"));  // only top-level groups lift
}

// The device's centre is (110,110), the same as that of the 30 by 30 button at (95,95). Position
// and size therefore match in the label cases, and the label or onclick alone decides.
constexpr const char* kDevice = R"(<g id="dev" type="group" x="100" y="100" width="20" height="20"/>)";

// A 30 x 30 button over the device, with annotations and a label.
std::string button(const std::string& label, const std::string& extra = "") {
  // `extra` lands inside the start tag, so it can carry attributes such as onclick but not child
  // elements.
  return R"(<g id="btn" type="button" x="95" y="95" width="30" height="30" raw_tag="P1" popup="马达" )" +
         extra + "><text>" + label + "</text></g>";
}

struct ButtonCase {
  const char* what;
  std::string body;
  bool removed;
};

// Two Chinese characters keep a button, while a single one, with or without a leading A, does not.
// ACK in the label or in the onclick overrides this, so "ACK确认" goes although it holds two Chinese
// characters, and so does an onclick that names 手操器. A label inside a tspan counts like one
// directly in the text element.
TEST(ButtonBoxesTest, ChineseLabelledButtonsStayUnlessTheyOpenAFaceplate) {
  const ButtonCase cases[] = {
      {"Chinese label", button("启动"), false},
      {"Chinese label in a tspan",
       R"(<g id="btn" type="button" x="95" y="95" width="30" height="30" raw_tag="P1">)"
       R"(<text> <tspan>启动</tspan></text></g>)",
       false},
      {"Chinese label opening 手操器", button("启动", R"~(onclick="open('手操器')")~"), true},
      {"Chinese label with ACK", button("启动", R"~(onclick="ACKPOP()")~"), true},
      {"ACK mnemonic", button("ACK确认"), true},
      {"A mnemonic", button("A泵"), true},
      {"one character", button("泵"), true},
      {"Latin label", button("START"), true},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc = parse(kDevice + c.body);
    const CleanupLists lists = clean_up_display(doc.root, "t.svg");
    EXPECT_EQ(lists.button_boxes.size(), c.removed ? 1u : 0u);
    EXPECT_EQ(by_id(doc, "btn") == nullptr, c.removed);
    // Passing on values and removal go together: a button that stays leaves the device without a
    // raw_tag, which reads as an empty string.
    EXPECT_EQ(by_id(doc, "dev")->get("raw_tag"), c.removed ? "P1" : "");
  }
}

TEST(ButtonBoxesTest, OneButtonOverTwoDevicesPassesItsValuesToBothAndCountsOnce) {
  // The device centres, (105,105) and (115,115), both lie inside the box from 95 to 125 that the
  // two buttons share. That makes four pairs of button and device, but the list must hold two
  // entries, one for each button.
  Document doc = parse(
      R"(<rect id="d1" x="100" y="100" width="10" height="10" dev_name="own"/>)"
      R"(<ellipse id="d2" x="110" y="110" width="10" height="10"/>)"
      R"(<rect type="button" id="b1" x="95" y="95" width="30" height="30" gbp_udef="G" raw_tag="P1")"
      R"( dev_name="D1" popup="马达"/>)"
      R"(<rect type="button" id="b2" x="95" y="95" width="30" height="30" raw_tag="P2" raw_anim="switch"/>)");
  const CleanupLists lists = clean_up_display(doc.root, "t.svg");
  EXPECT_EQ(lists.button_boxes.size(), 2u);
  EXPECT_EQ(ids_left(doc), "d1 d2");
  // raw_anim ends up behind gbp_udef in spite of the copy order, because it comes from the second
  // button, whose values are appended after the first one's. Its raw_tag P2 is dropped since P1 is
  // already set.
  std::vector<std::string> d2;
  for (const Attribute& attr : by_id(doc, "d2")->attributes) d2.push_back(attr.name.local + "=" + attr.value);
  // Copy order popup, dev_name, raw_scpt, raw_tag, raw_anim, raw_domain, gbp_udef; the first button wins.
  EXPECT_EQ(d2, (std::vector<std::string>{"id=d2", "x=110", "y=110", "width=10", "height=10", "popup=马达",
                                          "dev_name=D1", "raw_tag=P1", "gbp_udef=G", "raw_anim=switch"}));
  EXPECT_EQ(by_id(doc, "d1")->get("dev_name"), "own");
  EXPECT_EQ(by_id(doc, "d1")->get("raw_tag"), "P1");
}

// The button's centre is (115,115). A 100 by 46 rectangle has area 4600, above 5 x 900 = 4500, and
// is refused although its centre (115,88) is only 27 away; at 100 by 45 the area is exactly 4500
// and it matches. A centre at (144,115) is 29 away and matches, one at (151,115) is 36 away and
// does not.
TEST(ButtonBoxesTest, MatchingTestsAndLimits) {
  struct Case {
    const char* what;
    const char* equipment;
    bool matched;
  };
  // The button covers (100,100)-(130,130), area 900.
  const Case cases[] = {
      {"area above five times the button's, centred under it",
       R"(<rect x="65" y="65" width="100" height="46"/>)", false},
      {"area exactly five times the button's", R"(<rect x="65" y="65" width="100" height="45"/>)", true},
      {"centre inside the box", R"(<rect x="125" y="125" width="10" height="10"/>)", true},
      {"centre within 35 of the button's centre", R"(<rect x="139" y="110" width="10" height="10"/>)", true},
      {"centre beyond 35", R"(<rect x="146" y="110" width="10" height="10"/>)", false},
      {"background rectangle", R"(<rect x="0" y="0" width="800" height="500"/>)", false},
      {"equipment without y", R"(<rect x="105" width="10" height="10"/>)", false},
      {"text is no equipment", R"(<text x="105" y="105" width="10" height="10"/>)", false},
      {"equipment of type button is no equipment",
       R"(<rect type="button" x="105" y="105" width="5" height="5"/>)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc =
        parse(std::string(c.equipment) +
              R"(<rect type="button" id="btn" x="100" y="100" width="30" height="30" raw_tag="P"/>)");
    const CleanupLists lists = clean_up_display(doc.root, "t.svg");
    // In the case with two elements of type button, one lies inside the other and still nothing is
    // listed: buttons do not serve as equipment for each other.
    EXPECT_EQ(lists.button_boxes.size(), c.matched ? 1u : 0u);
  }
}

// A missing y is no error, unlike an unreadable size: the button is left in the drawing and the
// run goes on.
TEST(ButtonBoxesTest, AButtonWithoutYIsPassedOver) {
  Document doc = parse(std::string(kDevice) +
                       R"(<rect type="button" id="btn" x="95" width="30" height="30" raw_tag="P"/>)");
  const CleanupLists lists = clean_up_display(doc.root, "t.svg");
  EXPECT_TRUE(lists.button_boxes.empty());
  EXPECT_EQ(ids_left(doc), "dev btn");
}

// The box spans 0 to 100 both ways, so distances are easy to read off its right edge. The type
// "group" matters: a plain rectangle with the same box does not attract triangles.
constexpr const char* kGroup = R"(<g id="grp" type="group" x="0" y="0" width="100" height="100"/>)";

// Distance runs from the triangle's centre to the nearest point of the box. At x=125 a 10 wide
// path has its centre at 130, exactly 30 from the edge, and goes; at 125.5 it is 30.5 away and
// stays. On the diagonal the centre (118,116) is 18 and 16 off, about 24.1 in a straight line, so
// it goes although the two add up to 34.
TEST(AdjacentTrianglesTest, TrianglesWithinThirtyOfAGroupBoxGo) {
  struct Case {
    const char* what;
    std::string body;
    bool removed;
  };
  // The leading blank is needed because the text is appended straight after a closing quote. The
  // path has two L segments; the case with a single one must stay.
  const std::string path_d = R"( d="M0 0 L5 5 L0 10 z" width="10" height="10")";
  const Case cases[] = {
      {"30.0 from the box", std::string(kGroup) + R"(<path id="tri" x="125" y="0")" + path_d + "/>", true},
      {"30.5 from the box", std::string(kGroup) + R"(<path id="tri" x="125.5" y="0")" + path_d + "/>", false},
      {"diagonal distance", std::string(kGroup) + R"(<path id="tri" x="113" y="111")" + path_d + "/>", true},
      {"no equipment group",
       R"(<rect x="0" y="0" width="100" height="100"/><path id="tri" x="100" y="0")" + path_d + "/>", false},
      {"fill:none in the style",
       std::string(kGroup) + R"(<path id="tri" style="FILL:none" x="100" y="0")" + path_d + "/>", false},
      {"fill attribute none",
       std::string(kGroup) + R"(<path id="tri" fill="None" x="100" y="0")" + path_d + "/>", false},
      {"one L only", std::string(kGroup) + R"(<path id="tri" x="100" y="0" d="M0 0 L5 5 z"/>)", false},
      {"small polygon without d",
       std::string(kGroup) + R"(<polygon id="tri" x="100" y="0" width="26" height="26"/>)", true},
      {"polygon too large",
       std::string(kGroup) + R"(<polygon id="tri" x="100" y="0" width="27" height="26"/>)", false},
      {"small group around one path",
       std::string(kGroup) + R"(<g id="tri" type="group" x="100" y="0" width="20" height="20"><path/></g>)",
       true},
      {"small group around two paths",
       std::string(kGroup) +
           R"(<g id="tri" type="group" x="100" y="0" width="20" height="20"><path/><path/></g>)",
       false},
      {"tagged", std::string(kGroup) + R"(<path id="tri" raw_tag="X" x="100" y="0")" + path_d + "/>", false},
      {"with a text child",
       std::string(kGroup) + R"(<polygon id="tri" x="100" y="0" width="10" height="10"><text/></polygon>)",
       false},
      {"without y", std::string(kGroup) + R"(<path id="tri" x="100")" + path_d + "/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc = parse(c.body);
    const CleanupLists lists = clean_up_display(doc.root, "t.svg");
    EXPECT_EQ(lists.adjacent_triangles.size(), c.removed ? 1u : 0u);
    EXPECT_EQ(by_id(doc, "tri") == nullptr, c.removed);
  }
}

using CleanupPassTest = InjectionTest;

TEST_F(CleanupPassTest, APadlockThatIsAlsoAButtonBoxCountsUnderBothAndGoesOnce) {
  InjectionResult result;
  // The group meets both rules: an arc and a small rectangle without text, and a tagged button box
  // centred on the device. The counters may thus add up to more than the number of elements
  // removed.
  const Document doc =
      inject(svg(std::string(kDevice) +
                 R"(<g id="lock" type="button" x="95" y="95" width="30" height="30" raw_tag="P1">)"
                 R"(<path d="a 4 4"/><rect width="10" height="8"/></g>)"),
             &result);
  EXPECT_EQ(result.deleted_padlocks, 1);
  EXPECT_EQ(result.deleted_button_boxes, 1);
  EXPECT_EQ(result.deleted_triangles, 0);
  EXPECT_EQ(by_id(doc, "lock"), nullptr);
  EXPECT_NE(by_id(doc, "dev"), nullptr);
}

TEST_F(CleanupPassTest, AUnitInATopLevelSizeFailsTheDrawingAndWritesNothing) {
  // The rectangle has no tag and is neither a button nor part of a group, yet its size is still
  // read as a number, so one bad unit at top level stops the whole drawing.
  const std::string in = write_input("bad.svg", svg(R"(<rect id="r" x="0" y="0" width="12px" height="5"/>)"));
  // The error is caught by hand because its text matters: it must name both the file and the value
  // that could not be read.
  try {
    injector_.process_svg(in, out_path("bad.svg"));
    FAIL() << "12px must fail the drawing";
  } catch (const CorvaneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("bad.svg"), std::string::npos) << message;
    EXPECT_NE(message.find("12px"), std::string::npos) << message;
  }
  // Looks for the output folder and not just the file, so creating the folder before the drawing
  // has passed the clean-up would also fail the test.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

}  // namespace
}  // namespace corvane
