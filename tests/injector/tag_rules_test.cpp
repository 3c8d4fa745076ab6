// Tests of the step-2 name rules: unit prefix, full tags, domain prefixes and numbers, ids, pinyin names.
#include "software2_point_injector/tag_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {
namespace {

// One input text and what a rule makes of it.
struct NameCase {
  std::string input;
  std::string expected;
};

TEST(UnitPrefix, IsTrimmedAndEndsWithOneDot) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, ""},
      {"", ""},
      {"  \t ", ""},
      {"\u3000", ""},  // ideographic space is a blank too
      {"DCS05", "DCS05."},
      {" DCS05. ", "DCS05."},
      {"\u3000DCS05\u3000", "DCS05."},
      {"DCS05..", "DCS05.."},
      {"DCS 05", "DCS 05."},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input.value_or("<absent>"));
    EXPECT_EQ(normalize_unit_prefix(input), expected);
  }
}

TEST(FormatFullTag, AcceptsRewritesAndRejectsNamesUnderAUnitPrefix) {
  const std::vector<NameCase> cases = {
      // Foreign domain prefixes of every form give way to the unit prefix.
      {"DCS04.10HFB10AA101ZO", "DCS05.10HFB10AA101ZO"},
      {"4DCS.10LAB20AA101ZS", "DCS05.10LAB20AA101ZS"},
      {"UNIT1:G1P0101O", "DCS05.G1P0101O"},
      {"#2.10HFB10AP101RN", "DCS05.10HFB10AP101RN"},
      {"COM21:G1P0101O", "DCS05.G1P0101O"},
      {"dcs04.A11", "DCS05.A11"},
      // One prefix is removed; a rest that carries the unit prefix is kept as it is.
      {"DCS05.DCS05.A11", "DCS05.A11"},
      {"DCS04.DCS03.A11", "DCS05.DCS03.A11"},
      {"DCS04.dcs05.A11", "DCS05.dcs05.A11"},  // the unit prefix is compared case-sensitively
      {"DCS05.A11", "DCS05.A11"},
      // A leading blank hides the prefix; trimming comes after the removal.
      {" DCS04.ABC", "DCS05.DCS04.ABC"},
      {"DCS04.\u3000A11 ", "DCS05.A11"},
      {"A11", "DCS05.A11"},
      {"磨煤机", "DCS05.磨煤机"},  // three characters, nine bytes
      // Rejections.
      {"", ""},
      {"COM21", ""},
      {"COM021", ""},
      {"UNIT", ""},
      {"unit3", ""},
      {"DCS", ""},
      {"dcs5", ""},
      {"COM２１", ""},  // full-width digits are digits
      {"Z1", ""},
      {"泵A", ""},  // two characters, four bytes
      {"DCS04.AB", ""},
      {"DESKTOP-7Q1A", ""},
      {"desktop-7q1a", ""},
      {"WIN-SERVER", ""},
      {"DIAGRAM=12", ""},
      {"x.diagram=12", ""},
      {"1_12_3", ""},
      {"123_1234_A", ""},
      {"１_２_3", ""},
      // Near misses of the rejections stay.
      {"COM21A", "DCS05.COM21A"},
      {"1234_1_2", "DCS05.1234_1_2"},
      {"1_12345_3", "DCS05.1_12345_3"},
      {"WINDOW-1", "DCS05.WINDOW-1"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(format_full_tag("DCS05.", c.input), c.expected);
  }
}

TEST(FormatFullTag, EmptyUnitPrefixReturnsTheTagUntouched) {
  for (const char* tag : {"COM21", "DCS04.X", " x ", "Z1"}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(format_full_tag("", tag), tag);
  }
  EXPECT_EQ(format_full_tag("", ""), "");
}

TEST(FormatFullTag, InjectorUsesItsNormalisedUnitPrefix) {
  const DcsPointInjector injector("", std::string(" DCS05 "));
  EXPECT_EQ(injector.format_full_tag("DCS04.10HFB10AA101ZO"), "DCS05.10HFB10AA101ZO");
  EXPECT_EQ(injector.format_full_tag("COM21"), "");
  const DcsPointInjector unprefixed("", std::string(""));
  EXPECT_EQ(unprefixed.format_full_tag("COM21"), "COM21");
}

TEST(RemoveDomainPrefix, RemovesOnePrefixAtTheStartThenTrims) {
  struct PrefixCase {
    std::string input;
    bool extended;
    std::string expected;
  };
  const std::vector<PrefixCase> cases = {
      {"UNIT1.A11", false, "A11"},
      {"unit1:A11", false, "A11"},
      {"COM21.A11", false, "A11"},
      {"DCS3:A11", false, "A11"},
      {"#2.A11", false, "A11"},
      {"COM２１.A11", false, "A11"},
      {"DCS04. A11 ", false, "A11"},
      {"DCS04.", false, ""},
      {"DCS04.DCS05.A11", false, "DCS05.A11"},
      {"4DCS.A11", false, "4DCS.A11"},
      {"4DCS.A11", true, "A11"},
      {"12dcs:A11", true, "A11"},
      {"DCS04.A11", true, "A11"},
      // Not a prefix: blank first, no digits, no separator, separator missing after the digits.
      {" DCS04.A11", false, "DCS04.A11"},
      {" 4DCS.A11", true, "4DCS.A11"},
      {"DCS.A11", true, "DCS.A11"},
      {"#.A11", false, "#.A11"},
      {"DCS04A11", true, "DCS04A11"},
      {"DCS04-A11", true, "DCS04-A11"},
      {"XDCS04.A11", true, "XDCS04.A11"},
      {"4COM.A11", true, "4COM.A11"},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(c.input + (c.extended ? " (extended)" : " (plain)"));
    EXPECT_EQ(remove_domain_prefix(c.input, c.extended), c.expected);
  }
}

TEST(ExtractTargetDomain, FindsTheDomainNumberByRuleOrder) {
  const std::vector<NameCase> cases = {
      {"", ""},
      {"COM21:G1P0101O", "021"},
      {"UNIT2.10LBA10AA101", "002"},
      {"DCS5", "005"},
      {"COM1234", "1234"},
      {"COM0021", "021"},  // leading zeros vanish before the padding
      {"COM0", "000"},
      {"com21", "021"},
      {"COM２１", "021"},
      {"(COM21)", "021"},
      {"泵 COM21", "021"},
      {"J0LCA10AA101", "021"},
      {"20HFB10AP101ZS", "002"},
      {"阀 90HFB10", "009"},
      // The COM rule wins whatever the position; leftmost match within a rule.
      {"dcs3 COM4", "004"},
      {"COM7 COM8", "007"},
      {"UNIT2 J0LCA10", "002"},
      {"J0LCA10 20HFB10", "021"},
      // A word character on either side breaks a domain word.
      {"泵COM21", ""},
      {"_COM21", ""},
      {"xCOM21", ""},
      {"COM21A", ""},
      {"COM21A 20HFB10AP101", "002"},  // falls through to the KKS rule
      {"COM21_", ""},
      // The KKS rules are case-sensitive and need a boundary before their first character.
      {"j0LCA10", ""},
      {"J0lca10", ""},
      {"J0LC10", "021"},
      {"J0L10", ""},
      {"J0LCA1", ""},
      {"AJ0LCA10", ""},
      {"泵J0LCA10", ""},
      {"00HFB10", ""},
      {"X20HFB10", ""},
      {"20hfb10", ""},
      {"2HFB10", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(extract_target_domain(c.input), c.expected);
  }
}

TEST(ExtractTargetDomain, ToleratesInvalidUtf8) {
  EXPECT_EQ(extract_target_domain("\xff\xfe COM21"), "021");
  EXPECT_EQ(extract_target_domain("\xe6\xb3"), "");
}

TEST(NormalizeSvgId, ReplacesDotsAndPrefixesIdsThatDoNotStartLikeAName) {
  struct IdCase {
    std::string tname, eid, expected;
  };
  const std::vector<IdCase> cases = {
      {"g", "1.2", "g1_2"},
      {"path", "305", "path305"},
      {"rect", "rect3.1", "rect3_1"},
      {"text", "-5", "text-5"},
      {"ellipse", "中1", "ellipse中1"},
      {"g", "", ""},
      {"g", "_a.b.c", "_a_b_c"},
      {"g", "Zed", "Zed"},
      {"path", ".5", "_5"},  // the dot is replaced before the first character is tested
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.tname + " " + c.eid);
    EXPECT_EQ(normalize_svg_id(c.tname, c.eid), c.expected);
  }
}

TEST(ToPinyinFilename, WritesChineseInPinyinAndDropsOtherSymbols) {
  const std::vector<NameCase> cases = {
      {"1004_A磨煤机.svg", "1004_Amomeiji.svg"},
      {"1号机轴封系统.svg", "1haojizhoufengxitong.svg"},
      {"疏水系统.svg", "shushuixitong.svg"},
      {"A (2).SVG", "A2.svg"},
      {"x.Svg", "x.svg"},
      {"疏水系统", "shushuixitong"},  // no extension, none added
      {"readme.txt", "readme.txt"},
      {"a.b-c_d.svg", "a.b-c_d.svg"},
      {"泵#1+2&3.svg", "beng123.svg"},
      {"磨煤机（A）、B。.svg", "momeijiAB.svg"},  // Chinese punctuation goes too
      {"绿灯.svg", "lvdeng.svg"},
      {"Ärger.svg", "Ärger.svg"},  // letters of other scripts are word characters
      {"２号.svg", "２hao.svg"},
      {".svg", ".svg"},
      {"svg", "svg"},
      {"", ""},
      {"A\xff\xfe.svg", "A.svg"},  // stray bytes from a damaged name are dropped
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(to_pinyin_filename(c.input), c.expected);
  }
}

TEST(ConvertToCallPinyin, RewritesTheFileOfAJumpCall) {
  const std::vector<NameCase> cases = {
      {"To('1DCS/1004_A磨煤机.svg')", "To('1DCS/1004_Amomeiji.svg')"},
      {"To('1DCS\\疏水系统.svg')", "To('1DCS/shushuixitong.svg')"},
      {"To('a\\b\\疏水.svg')", "To('a\\b/shushui.svg')"},    // only the last backslash turns
      {"To('1DCS/sub\\泵.svg')", "To('1DCS/subbeng.svg')"},  // a slash decides the split
      {"To('疏水.svg')", "To('shushui.svg')"},
      {"To(\"疏水.svg\")", "To(\"shushui.svg\")"},
      {"To('疏水.svg\")", "To('shushui.svg\")"},  // the quotes need not agree
      {"To ( '疏水.svg' )", "To ( 'shushui.svg' )"},
      {"To('a/泵.svg');Beep()", "To('a/beng.svg')"},  // what follows the call is dropped
      {"To('a/b.svg') ')", "To('a/b.svg')"},          // the shortest path wins
      {"To('')", "To('')"},
      // Not a jump call at the start: unchanged.
      {"alert('泵.svg')", "alert('泵.svg')"},
      {" To('泵.svg')", " To('泵.svg')"},
      {"to('泵.svg')", "to('泵.svg')"},
      {"To('泵.svg'", "To('泵.svg'"},
      {"To('a\n泵.svg')", "To('a\n泵.svg')"},  // the path does not cross a line break
      {"", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(convert_to_call_pinyin(c.input), c.expected);
  }
}

}  // namespace
}  // namespace corvane
