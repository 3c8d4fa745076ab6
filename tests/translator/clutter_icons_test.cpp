// Tests of clutter-icon marking: padlocks, cyan triangles, groups that are no icons, bad numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "common/error.h"
#include "software1_dcs_translator/binding_passes.h"

namespace corvane {
namespace {

using testing::parse_body;

constexpr const char* kTinyRect = R"(<rect width="10" height="8"/>)";

TEST(ClutterIcons, MarksPadlocksAndCyanTriangles) {
  struct Case {
    std::string children;
    bool icon;
  };
  const std::vector<Case> cases = {
      // padlock: a shackle (small arc, by substring or by radius) and a tiny rect
      {std::string(R"(<path d="M0 5 a3 3 0 0 1 6 0"/>)") + kTinyRect, true},
      {std::string(R"(<arc d="M0 5 a 4 4 0 0 1 8 0"/>)") + kTinyRect, true},
      {std::string(R"(<path d="M0 5 A 7.5 7.5 0 0 1 15 0"/>)") + kTinyRect, true},
      {std::string(R"(<path d="M0 5 A 7.6 7.6 0 0 1 15 0"/>)") + kTinyRect, false},
      {std::string(R"(<path d="M0 5 A2 2 0 0 1 4 0"/>)") + kTinyRect, true},  // upper-case: by radius only
      // compact path data: the radius is the first number of the run (".6.6" is 0.6 then 0.6)
      {std::string(R"(<path d="M0 5a.6.6 0 01.5.5"/>)") + kTinyRect, true},
      {std::string(R"(<path d="M0 5A1.5.5 0 0 1 3 0"/>)") + kTinyRect, true},
      {std::string(R"(<path d="M0 5A8..5 0 0 1 3 0"/>)") + kTinyRect, false},  // 8. then .5
      {std::string(R"(<path d="M0 5 a3 3 0 0 1 6 0"/>)"), false},              // shackle alone
      {std::string(R"(<path d="M0 5 a3 3 0 0 1 6 0"/><rect width="16" height="13"/>)"), false},
      {std::string(R"(<path d="M0 5 a3 3 0 0 1 6 0"/><rect width="0" height="8"/>)"), false},
      {std::string(R"(<polygon d="M0 5 a3 3"/>)") + kTinyRect, false},  // only paths and arcs have shackles
      // cyan triangle: small, cyan, two "L" or a "z"
      {R"x(<path width="25" height="25" style="fill:rgb(0,255,255)" d="M0 0 L5 5 L0 10"/>)x", true},
      {R"(<polygon width="6" height="6" style="stroke:cyan" d="m0 0 l5 5 l-5 5z"/>)", true},
      {R"(<path width="25.5" height="6" style="fill:cyan" d="M0 0 L5 5 L0 10"/>)", false},
      {R"(<path width="6" height="6" style="fill:cyan" d="M0 0 L5 5 L0 10 L0 0"/>)", false},
      {R"(<path width="6" height="6" style="fill:red" d="M0 0 L5 5 L0 10"/>)", false},
      {R"(<rect width="6" height="6" style="fill:cyan" d="M0 0 L5 5 L0 10"/>)", false},
      // groups with a text child or more than three children are never icons
      {std::string(R"(<path width="6" height="6" style="fill:cyan" d="z"/><text>A</text>)"), false},
      {std::string(R"(<path width="6" height="6" style="fill:cyan" d="z"/><g/><g/><g/>)"), false},
      {std::string(R"(<path width="6" height="6" style="fill:cyan" d="z"/><g/><g/>)"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    Document doc = parse_body(R"(<g id="icon" x="1" y="2">)" + c.children + "</g>");
    mark_clutter_icons(doc, "test.svg");
    Element* group = doc.root->children[0];
    EXPECT_EQ(group->get("is_trash_icon"), c.icon ? "1" : "");
    if (c.icon) {
      EXPECT_EQ(group->attributes.back().name.local, "is_trash_icon");
    }
  }
}

TEST(ClutterIcons, OnlyGroupsAreMarked) {
  Document doc = parse_body(R"(<svg><path width="6" height="6" style="fill:cyan" d="z"/></svg>)");
  mark_clutter_icons(doc, "test.svg");
  for (const Element* e : document_order(doc.root)) EXPECT_FALSE(e->has("is_trash_icon")) << e->local_name();
}

TEST(ClutterIcons, ABadNumberFailsTheDrawingNamingTheElementAndValue) {
  struct Case {
    std::string children;
    std::string message_part;
  };
  const std::vector<Case> cases = {
      {R"(<rect id="lock_body" width="12px" height="8"/>)", "lock_body"},
      {R"(<rect id="lock_body" width="12px" height="8"/>)", "12px"},
      // a run of dots with no number where the radius must be
      {R"(<path id="shackle" d="M0 5 a ..5 3 0 0 1 6 0"/>)", "..5"},
      // the radius is read even when a substring already found a shackle
      {R"(<path id="shackle" d="M0 5 A . 3 0 0 1 a2 0"/>)", "\".\""},
      // a group with a text child is no icon, so its children are never read
      {R"(<rect id="lock_body" width="12px" height="8"/><text/>)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    Document doc = parse_body(R"(<g id="icon">)" + c.children + "</g>");
    if (c.message_part.empty()) {
      EXPECT_NO_THROW(mark_clutter_icons(doc, "test.svg"));
      continue;
    }
    try {
      mark_clutter_icons(doc, "plant.svg");
      ADD_FAILURE() << "no error";
    } catch (const CorvaneError& e) {
      EXPECT_NE(std::string(e.what()).find("plant.svg"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace corvane
