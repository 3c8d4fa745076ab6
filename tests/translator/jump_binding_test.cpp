// Tests of jump-link rewriting and native jump buttons, and of their shared count in convert_single.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "common/files.h"
#include "software1_dcs_translator/binding_passes.h"
#include "software1_dcs_translator/dcs_raw_translator.h"
#include "software1_dcs_translator/jump_links.h"

namespace corvane {
namespace {

using testing::by_id;
using testing::parse_body;

// Follows a jump from its raw text to the written drawing. Prefix clean-up and percent decoding
// are tested alone first, then the two passes that use them: one rewrites links already in an
// onclick, the other gives native jump buttons' calls to nearby elements. Both passes change the
// document in place and return how many calls they wrote, and the last test checks that a full
// conversion adds the two counts. A blank prefix must stay empty, since a lone slash would turn
// relative targets into absolute ones.
TEST(JumpPrefix, IsTrimmedSlashedAndEndedWithASlash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"   ", ""}, {"  ..\\sub", "../sub/"}, {"a/b/", "a/b/"}, {"C:\\d\\e\\ ", "C:/d/e/"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_jump_prefix(in), out) << in;
}

TEST(PercentDecoding, ReadsUtf8AndReplacesWhatDoesNotDecode) {
  // Only a percent sign with two hex digits is an escape; anything else, including a plus sign,
  // passes through unchanged. Bytes that do not form UTF-8 become U+FFFD, written here as EF BF
  // BD. E4 B8 is a valid start that breaks off, so it yields one replacement, while ED cannot be
  // followed by A0 and each of the three bytes is replaced. Decoding resumes at the next byte, so
  // the "(" from %28 survives.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%E4%B8%BB%E6%B1%BD", "\xE4\xB8\xBB\xE6\xB1\xBD"},  // 主汽
      {"%e4%b8%bb", "\xE4\xB8\xBB"},
      {"a+b%20c", "a+b c"},
      {"100%", "100%"},
      {"%zz%4", "%zz%4"},
      {"%FF", "\xEF\xBF\xBD"},
      {"%E4%B8", "\xEF\xBF\xBD"},  // a cut sequence is one replacement
      {"%E4%B8x", "\xEF\xBF\xBDx"},
      {"%C3%28", "\xEF\xBF\xBD("},
      {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is no character
      {"%E4\xE4\xB8\xBB", "\xEF\xBF\xBD\xE4\xB8\xBB"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_decode_utf8(in), out) << in;
}

TEST(JumpLinks, RewritesTheQuotedTargetIntoAJumpCall) {
  struct Case {
    std::string onclick;
    std::string prefix;
    const char* expected;  // nullptr: the onclick is removed
    int written;
  };
  // The folder part of the old target is dropped, with either slash, and only the prefix supplies
  // a new one. The name always ends in a lower-case ".svg": "Boiler.SVG" is normalised and "Feed
  // water" is extended. An unquoted or empty target leaves the onclick as it was. Names starting
  // with ACK_, OP_ or PSBO lose the onclick entirely, which counts as 0 written.
  const std::vector<Case> cases = {
      {"window.location.href='Main.svg'", "", "To('Main.svg')", 1},
      {"window.location.href = \"%E4%B8%BB%E6%B1%BD.svg\";", "  ..\\sub",
       "To('../sub/\xE4\xB8\xBB\xE6\xB1\xBD.svg')", 1},
      {"window.location.href='C:\\plant\\displays\\Boiler.SVG'", "", "To('Boiler.svg')", 1},
      {"window.location.href='../x/Feed water'", "", "To('Feed water.svg')", 1},
      {"go(); window.location.href='it%27s.svg'", "", "To('it\\'s.svg')", 1},  // the literal stays closed
      {"window.location.href=Main.svg", "", "window.location.href=Main.svg", 0},
      {"window.location.href=''", "", "window.location.href=''", 0},
      {"window.location.href='ACK_pump.svg'", "", nullptr, 0},
      {"window.location.href='OP_valve.svg'", "", nullptr, 0},
      {"window.location.href='PSBO1.svg'", "", nullptr, 0},
      {"window.location.href='ack.svg'", "", "To('ack.svg')", 1},
      {"alert('x')", "", "alert('x')", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onclick);
    Document doc = parse_body("<rect id=\"e\"/>");
    // The onclick is set directly because the values contain both kinds of quotes, which would
    // need escaping inside the markup.
    by_id(doc, "e")->set("onclick", c.onclick);
    EXPECT_EQ(rewrite_jump_links(doc, c.prefix), c.written);
    if (c.expected) {
      EXPECT_EQ(by_id(doc, "e")->get("onclick"), c.expected);
    } else {
      EXPECT_FALSE(by_id(doc, "e")->has("onclick"));
    }
  }
}

TEST(JumpLinks, TaggedElementsAndBarsLoseTheirLink) {
  // The target is an ordinary one that would otherwise be rewritten, so each mark on its own is
  // enough to remove the link.
  for (const char* marks : {R"(raw_tag="10LAB10AA101")", R"(tag="DCS05.X")", R"(type="bar")"}) {
    SCOPED_TRACE(marks);
    Document doc = parse_body(std::string("<rect id=\"e\" ") + marks +
                              R"( onclick="window.location.href='Main.svg'"/>)");
    EXPECT_EQ(rewrite_jump_links(doc, ""), 0);
    EXPECT_FALSE(by_id(doc, "e")->has("onclick"));
  }
}

// Builds a drawing that holds nothing but this one button, so a count above 1 means that several
// elements shared it.
NativeDrawing jump_button_at(double cx, double cy, std::string target = "Turbine") {
  NativeDrawing native;
  NativeJumpButton button;
  button.cx = cx;
  button.cy = cy;
  button.target = std::move(target);
  native.jump_buttons.push_back(button);
  return native;
}

TEST(NativeJumpButtons, GiveTheirCallToElementsInTheBandsOrMarkedAsButtons) {
  struct Case {
    std::string element;  // each case has one native jump button at (100, y of the element)
    double button_y;
    bool called;
  };
  // Without type "button", an element must lie in a band near the top or bottom: y = 50 and 1030
  // qualify, 500 and 1029 do not. The two large rects differ by 1 in height; at 499 the rect is no
  // background, and the button, 300 left of its centre, is within its half width of 400. An
  // element that has show, an onclick or a tag is passed over, as is one with an unreadable
  // position or size.
  const std::vector<Case> cases = {
      {R"(<text id="e" x="100" y="1030">Next</text>)", 1030, true},  // band bound included
      {R"(<text id="e" x="100" y="1029">Next</text>)", 1029, false},
      {R"(<text id="e" x="100" y="50">Next</text>)", 50, true},
      {R"(<text id="e" x="100" y="500">Next</text>)", 500, false},
      {R"(<text id="e" x="100" y="500" type="button">Next</text>)", 500, true},
      {R"(<g id="e" x="60" y="490" width="80" height="20" type="button"/>)", 500, true},
      {R"(<rect id="e" x="0" y="1000" width="800" height="500"/>)", 1250, false},  // background
      {R"(<rect id="e" x="0" y="1000" width="800" height="499"/>)", 1249.5, true},
      {R"(<text id="e" x="100" y="1040" show="1">Next</text>)", 1040, false},
      {R"x(<text id="e" x="100" y="1040" onclick="f()">Next</text>)x", 1040, false},
      {R"(<text id="e" x="100" y="1040" raw_tag="A">Next</text>)", 1040, false},
      {R"(<text id="e" x="" y="1040">Next</text>)", 1040, false},
      {R"(<text id="e" x="100" y="1040" width="1pt">Next</text>)", 1040, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    Document doc = parse_body(c.element);
    // One case starts with an onclick of its own, which must neither be replaced nor removed, so
    // the expected state depends on the input.
    const bool had_onclick = by_id(doc, "e")->has("onclick");
    EXPECT_EQ(bind_native_jump_buttons(doc, jump_button_at(100, c.button_y), "pre"), c.called ? 1 : 0);
    if (c.called) {
      // The prefix was passed as "pre", so the slash shows that the pass normalises it itself.
      EXPECT_EQ(by_id(doc, "e")->get("onclick"), "To('pre/Turbine.svg')");
    } else {
      EXPECT_EQ(by_id(doc, "e")->has("onclick"), had_onclick);
    }
  }
}

TEST(NativeJumpButtons, MatchByBoxOrByDistanceAndAreNeverUsedUp) {
  struct Case {
    double dx;
    double dy;
    bool called;
  };
  // A text has no size: the box is +-25 by +-20; the distance test reaches 35.
  const std::vector<Case> cases = {
      {25, 20, true}, {25.5, 0, true}, {34, 5, true}, {30, 20, false}, {0, 35, true}, {0, 35.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    Document doc = parse_body(R"(<text id="e" x="100" y="1040">Next</text>)");
    EXPECT_EQ(bind_native_jump_buttons(doc, jump_button_at(100 + c.dx, 1040 + c.dy), ""), c.called ? 1 : 0);
  }
  // A wide element widens its box; one button serves a group and its frame; a target that already
  // ends in ".svg" keeps it.
  Document doc = parse_body(
      R"(<g id="g" x="0" y="1030" width="200" height="20"><rect id="r" x="0" y="1030" width="200" height="20"/></g>)");
  // The button is 90 from the shared centre (100, 1040), far beyond 35, so only the widened box
  // can match it. The count of 2 shows that the group and the rect inside it each got the call.
  EXPECT_EQ(bind_native_jump_buttons(doc, jump_button_at(190, 1040, "Aux.svg"), ""), 2);
  EXPECT_EQ(by_id(doc, "g")->get("onclick"), "To('Aux.svg.svg')");
  EXPECT_EQ(by_id(doc, "r")->get("onclick"), "To('Aux.svg.svg')");
}

TEST(JumpCounting, ConvertSingleCountsLinksAndNativeButtonsTogether) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "jump_counting";
  // Output left by an earlier run could satisfy the checks below, so the folder is emptied first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path svg = dir / "main.svg";
  const std::filesystem::path gbp = dir / "main.gbp";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the conversion reads it.
  std::ofstream(svg)
      << R"(<svg xmlns="http://www.w3.org/2000/svg">)"
      << R"(<rect id="link" x="300" y="300" width="10" height="10" onclick="window.location.href='Boiler.svg'"/>)"
      << R"(<text id="nav" x="100" y="1040">Turbine</text></svg>)";
  std::ofstream(gbp) << R"(<button x="100" y="1040" udefpros="diagram=Turbine;"/>)";
  // The link at y = 300 is outside the bands and far from the native button, so it can count only
  // as a rewritten link, and the text only as a native button: 1 + 1 = 2. The out folder is not
  // created here, so the conversion has to make it.
  const TranslationResult result = DcsRawTranslator().convert_single(
      path_to_utf8(svg), path_to_utf8(gbp), path_to_utf8(dir / "out" / "main.svg"), "..\\up");
  EXPECT_EQ(result.nav_buttons_attached, 2);
  const std::string written = read_file_bytes(dir / "out" / "main.svg");
  EXPECT_NE(written.find(R"x(onclick="To('../up/Boiler.svg')")x"), std::string::npos) << written;
  EXPECT_NE(written.find(R"x(onclick="To('../up/Turbine.svg')")x"), std::string::npos) << written;
}

}  // namespace
}  // namespace corvane
