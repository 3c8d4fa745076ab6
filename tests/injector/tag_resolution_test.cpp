// Tests of tag resolution: classification and KKS code, fast path, sheet references, pin-map keys, fallbacks,
// cache.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sama_test_library.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/resolution_context.h"

namespace corvane {
namespace {

using testing::resolve;
using testing::ResolveArgs;

// Eight strings in a row would compile in a wrong order too, so the cases name their fields and
// this helper puts them in position. The designators must follow the declaration order of
// ResolveArgs.
ResolutionContext context_of(const ResolveArgs& a) {
  return make_resolution_context(a.raw_tag, a.raw_scpt, a.popup, a.dev_name, a.raw_anim, a.raw_domain,
                                 a.gbp_udef, a.default_domain);
}

// The type is switch unless a test sets another, and the pin name shows which entry answered.
std::shared_ptr<SamaPinEntry> entry_for(const std::string& pin) {
  auto entry = std::make_shared<SamaPinEntry>();
  entry->pin = pin;
  entry->ptype = "switch";
  return entry;
}

TEST(ResolutionContext, ClassifiesDevicesAndFindsKksCodeAndDomain) {
  struct Case {
    ResolveArgs args;
    std::string target_dom, kks;
    bool breaker, motor, modulating;
  };
  // A domain found in the device's own texts beats default_domain: COM21 gives 021 and COM3.X
  // gives 003, while plain X falls back to 005. An explicit raw_anim beats the words, so 调节门 with
  // "switch" is not modulating and 马达 with "modulating" is no motor. 给水泵 names a motor, but 电动门
  // after it takes that back.
  const std::vector<Case> cases = {
      // 开关 is a breaker word, and the breaker test comes before the valve pop-up rules.
      {{.popup = "开关门"}, "", "", true, false, false},
      {{.popup = "ACK马达"}, "", "", false, true, false},
      {{.popup = "开度"}, "", "", false, false, true},
      {{.popup = "马达", .raw_anim = "modulating"}, "", "", false, false, true},
      {{.dev_name = "调节门", .raw_anim = "switch"}, "", "", false, false, false},
      // 磨煤 names a motor, but 调节门 vetoes it and makes the device modulating.
      {{.dev_name = "1#磨煤机调节门"}, "", "", false, false, true},
      {{.dev_name = "2#给水泵"}, "", "", false, true, false},
      {{.dev_name = "给水泵电动门"}, "", "", false, false, false},
      // Valve KKS from the first $S= token: neither motor nor modulating.
      {{.raw_scpt = "OPEN $S=10LCA20AA101|U1.X;$W=Q"}, "001", "10LCA20AA101", false, false, false},
      // The domain prefix is removed from a token before the KKS test.
      {{.dev_name = "UNIT1:10HFB10AP101"}, "001", "10HFB10AP101", false, true, false},
      // A token with a file extension is passed over; the text search finds the code upper-cased.
      {{.dev_name = "10hfb10ap101.svg"}, "", "10HFB10AP101", false, true, false},
      {{.dev_name = "1_12_3|J0LCA10AB001"}, "021", "J0LCA10AB001", false, false, false},
      {{.dev_name = "10BBA01GS001"}, "001", "10BBA01GS001", true, false, false},
      {{.raw_tag = "X10CF101ZZ"}, "", "", false, false, true},
      {{.raw_scpt = "call pts(1)"}, "", "", false, false, true},
      {{.raw_domain = "COM21", .default_domain = "005"}, "021", "", false, false, false},
      {{.raw_tag = "COM3.X", .default_domain = "005"}, "003", "", false, false, false},
      {{.raw_tag = "X", .default_domain = "005"}, "005", "", false, false, false},
  };
  for (const Case& c : cases) {
    const ResolutionContext ctx = context_of(c.args);
    SCOPED_TRACE(ctx.full_info);
    EXPECT_EQ(ctx.target_dom, c.target_dom);
    EXPECT_EQ(ctx.kks_code, c.kks);
    EXPECT_EQ(ctx.is_breaker, c.breaker);
    EXPECT_EQ(ctx.is_motor, c.motor);
    EXPECT_EQ(ctx.is_modulating, c.modulating);
    // Breakers and motors have no type of their own here: what is not modulating resolves to
    // switch.
    EXPECT_EQ(ctx.resolved_type, c.modulating ? "modulating" : "switch");
  }
}

TEST(ResolveSama, WithoutLibraryHelpEndsOnFastPathRawTagKksCodeOrNothing) {
  struct Case {
    ResolveArgs args;
    std::string tag, type, stage;
  };
  // Domain prefixes such as DCS04., UNIT1. and 4DCS. give way to the unit prefix. The blank at the
  // end of the third tag is cut, the inner one kept. 10LAB20AA101 misses the fast path and is
  // accepted later as the raw tag. 0123_X is refused, so the KKS code from dev_name answers where
  // there is one.
  const std::vector<Case> cases = {
      {{.raw_tag = "DCS04.10HFB10AA101ZO"}, "DCS05.10HFB10AA101ZO", "switch", "fast path"},
      {{.raw_tag = "DCS04.10HFB10AA101ZO", .raw_anim = "modulating"},
       "DCS05.10HFB10AA101ZO",
       "modulating",
       "fast path"},
      {{.raw_tag = "UNIT1.G1P0101 ZS1 "}, "DCS05.G1P0101 ZS1", "switch", "fast path"},
      {{.raw_tag = "4DCS.10LAB20AA101"}, "DCS05.10LAB20AA101", "switch", "raw tag"},
      {{.raw_tag = "DCS5"}, "", "switch", "raw tag"},  // taken, then rejected as a bare domain word
      {{.raw_tag = "0123_X"}, "", "switch", "nothing"},
      {{.raw_tag = "DESKTOP-7Q1A"}, "", "switch", "nothing"},
      {{.raw_tag = "0123_X", .dev_name = "10HFB10AP101|泵"}, "DCS05.10HFB10AP101", "switch", "KKS code"},
      {{.raw_tag = "0123_X", .raw_anim = "modulating"}, "", "modulating", "nothing"},
  };
  // One injector can serve the rows because each has its own combination of arguments, so no row
  // is answered from another's cache entry.
  DcsPointInjector injector("", "DCS05.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.raw_tag + " / " + c.args.dev_name);
    const ResolutionTrace trace = resolve(injector, c.args);
    EXPECT_EQ(trace.tag, c.tag);
    EXPECT_EQ(trace.type, c.type);
    EXPECT_EQ(trace.stage, c.stage);
  }
  // G1P0101 in the third row has the form of a sheet reference, but the fast path ends before
  // references are followed.
  EXPECT_TRUE(injector.sama_parsed_sheets.empty());
}

TEST(ResolveSama, EmptyUnitPrefixLeavesTagsAsTheyAre) {
  DcsPointInjector injector("", "");
  // With no unit prefix the old DCS04. is not replaced, and a bare domain word such as COM21 is
  // not refused, unlike DCS5 under the prefix DCS05.
  EXPECT_EQ(injector.resolve_sama("DCS04.10HFB10AA101ZO", "", "", "").first, "DCS04.10HFB10AA101ZO");
  EXPECT_EQ(injector.resolve_sama("COM21", "", "", "").first, "COM21");
}

TEST(ResolveSama, PinMapKeysAreTriedInOrder) {
  // raw_tag G1P0101O1 under COM21: the four raw-tag keys, then the same four as the G..P..O reference.
  const ResolveArgs args{.raw_tag = "G1P0101O1", .raw_domain = "COM21"};
  struct Case {
    std::vector<std::string> present;
    std::string expected_key;
  };
  // The first three rows each drop the winner of the row before, which shows the order: 021_,
  // COM21:, UNIT21:, then the bare name. In the last row the bare raw tag still beats 021_G1P0101.
  const std::vector<Case> cases = {
      {{"G1P0101O1", "UNIT21:G1P0101O1", "COM21:G1P0101O1", "021_G1P0101O1"}, "021_G1P0101O1"},
      {{"G1P0101O1", "UNIT21:G1P0101O1", "COM21:G1P0101O1"}, "COM21:G1P0101O1"},
      {{"G1P0101O1", "UNIT21:G1P0101O1"}, "UNIT21:G1P0101O1"},
      {{"G1P0101O1", "021_G1P0101"}, "G1P0101O1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected_key);
    // The arguments are the same in each row, so a shared injector would repeat the first answer
    // from its cache.
    DcsPointInjector injector("", "DCS05.");
    for (const std::string& key : c.present) injector.sama_pin_map[key] = entry_for("P_" + key);
    const ResolutionTrace trace = resolve(injector, args);
    EXPECT_EQ(trace.stage, "pin map (key " + c.expected_key + ")");
    EXPECT_EQ(trace.tag, "DCS05.P_" + c.expected_key);
    EXPECT_EQ(trace.type, "switch");
  }
}

TEST(ResolveSama, PinMapFindsReferencesAndKksBaseWithAnimOverride) {
  struct Case {
    ResolveArgs args;
    std::string key, type;
  };
  // References are found inside longer text and upper-cased, so a2z0305 is looked up as A2Z0305.
  // For 10HFB10AP101XB01 the key is the base without XB01.
  const std::vector<Case> cases = {
      {{.raw_scpt = "x a2z0305 y"}, "A2Z0305", "switch"},
      {{.raw_anim = "modulating", .gbp_udef = "g3p0101o"}, "G3P0101O", "modulating"},
      {{.dev_name = "10HFB10AP101XB01"}, "10HFB10AP101", "switch"},
      {{.dev_name = "10HFB10AP101XB01", .raw_anim = "switch"}, "10HFB10AP101", "switch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    DcsPointInjector injector("", "DCS05.");
    auto entry = entry_for("PIN1");
    entry->ptype = "motor";  // shows whether the entry's own type or the override decides
    injector.sama_pin_map[c.key] = entry;
    const ResolutionTrace trace = resolve(injector, c.args);
    EXPECT_EQ(trace.stage, "pin map (key " + c.key + ")");
    EXPECT_EQ(trace.tag, "DCS05.PIN1");
    // Without raw_anim the entry's own motor is expected and the row's type is not used; with it
    // the override wins over the entry.
    EXPECT_EQ(trace.type, c.args.raw_anim.empty() ? "motor" : c.type);
  }
}

TEST(ResolveSama, SheetReferencesParseTheirSheetsForTheTargetDomain) {
  using Triples = std::set<std::tuple<int, int, std::string>>;
  struct Case {
    ResolveArgs args;
    Triples expected;
  };
  // A triple holds the number after the letter, the sheet number and the three-digit domain:
  // g12p0101x gives 12 and 101. After set= the last three digits are the sheet, so 12345 gives 12
  // and 345, while 101 alone gives 1 and 101. Without a domain the third part is empty, and A9P999
  // yields no triple.
  const std::vector<Case> cases = {
      {{.raw_tag = "g12p0101x", .raw_domain = "COM21"}, {{12, 101, "021"}}},
      {{.raw_scpt = "A3Z0456 set=12345 G1P0101 A9P999", .raw_domain = "5"},
       {{1, 101, "005"}, {3, 456, "005"}, {12, 345, "005"}}},
      {{.dev_name = "SET=1234", .gbp_udef = "set=101"}, {{1, 234, ""}, {1, 101, ""}}},
      {{.raw_tag = "G1P0101 DCS04.10HFB10AA101ZO"}, {}},  // the fast path parses nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.raw_tag + c.args.raw_scpt + c.args.dev_name);
    // The set of parsed sheets lives in the injector, so each row starts with a fresh one.
    // References are recorded even though the library path is empty.
    DcsPointInjector injector("", "DCS05.");
    resolve(injector, c.args);
    EXPECT_EQ(injector.sama_parsed_sheets, c.expected);
  }
}

// The file name carries the reference's triple: 021, 001 and 0101 for G1P0101 in COM21. Resolving
// the tag gets that sheet parsed; AlgStOut then supplies the key and Running the answer, whose
// UNIT1: gives way to DCS05.
TEST(ResolveSama, LibrarySheetAnswersThroughTheMotorBlocksOutput) {
  testing::TempLibrary lib;
  lib.write("SAMA0210010101.gbp",
            testing::block("MotorCtrl", testing::pin("AlgStOut", "G1P0101O1") +
                                            testing::pin("Running", "UNIT1:10HFB10AP101ZS")));
  DcsPointInjector injector(lib.root(), "DCS05.");
  const ResolutionTrace trace = resolve(injector, {.raw_tag = "G1P0101O1", .raw_domain = "COM21"});
  EXPECT_EQ(trace.tag, "DCS05.10HFB10AP101ZS");
  EXPECT_EQ(trace.stage, "pin map (key 021_G1P0101O1)");
}

TEST(ResolveSama, CacheKeepsEveryAnswerPerExactCombination) {
  DcsPointInjector injector("", "DCS05.");
  injector.sama_pin_map["005_X123"] = entry_for("FROMMAP");

  // The default domain is part of the cache key: with it 005_X123 is found in the map, without it
  // the raw tag answers, and both results are kept.
  const ResolutionTrace with_dom = resolve(injector, {.raw_tag = "X123", .default_domain = "005"});
  const ResolutionTrace without = resolve(injector, {.raw_tag = "X123"});
  EXPECT_EQ(with_dom.tag, "DCS05.FROMMAP");
  EXPECT_EQ(without.tag, "DCS05.X123");
  EXPECT_EQ(injector.sama_cache.size(), 2u);

  // A cached answer stays, even when the pin map has grown since.
  injector.sama_pin_map["X123"] = entry_for("LATER");
  const ResolutionTrace again = resolve(injector, {.raw_tag = "X123"});
  EXPECT_EQ(again.tag, "DCS05.X123");
  EXPECT_EQ(again.stage, "raw tag");  // the stage that found the cached answer

  // Values that only differ in where one argument ends and the next begins are different devices.
  resolve(injector, {.raw_tag = "XY1", .raw_scpt = "C"});
  // Joined without a separator, XY1 with C and XY with 1C would both read XY1C and share an entry.
  // The count of 4, two for X123 and two here, shows that they do not.
  EXPECT_EQ(resolve(injector, {.raw_tag = "XY", .raw_scpt = "1C"}).stage, "raw tag");
  EXPECT_EQ(injector.sama_cache.size(), 4u);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(ResolutionConfidence, EachStageHasItsClassAndAnEmptyTagIsMissing) {
  struct Case {
    const char* tag;
    const char* stage;
    ResolutionConfidence expected;
  };
  // Key, file and tier vary, so the class cannot depend on the whole stage text, yet a test for
  // "pin map" alone would wrongly accept "pin mapping". An empty tag overrides whatever the stage
  // says.
  const Case cases[] = {
      {"DCS05.A", "fast path", ResolutionConfidence::kConfirmed},
      {"DCS05.A", "pin map (key 021_G12P1234O1)", ResolutionConfidence::kConfirmed},
      {"DCS05.A", "library scan (file /lib/a.goc, tier 2)", ResolutionConfidence::kInferred},
      {"DCS05.A", "script fallback ($W=)", ResolutionConfidence::kInferred},
      {"DCS05.A", "raw tag", ResolutionConfidence::kGuessed},
      {"DCS05.A", "KKS code", ResolutionConfidence::kGuessed},
      {"", "nothing", ResolutionConfidence::kMissing},
      // A name found but refused under the unit prefix leaves the device without a tag.
      {"", "raw tag", ResolutionConfidence::kMissing},
      {"DCS05.A", "pin mapping", ResolutionConfidence::kMissing},  // no stage of that name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    EXPECT_EQ(confidence_of(c.tag, c.stage), c.expected);
  }
  EXPECT_EQ(confidence_name(ResolutionConfidence::kConfirmed), "confirmed");
  EXPECT_EQ(confidence_name(ResolutionConfidence::kInferred), "inferred");
  EXPECT_EQ(confidence_name(ResolutionConfidence::kGuessed), "guessed");
  EXPECT_EQ(confidence_name(ResolutionConfidence::kMissing), "missing");
}

}  // namespace
}  // namespace corvane
