// Tests of the library scan: byte runs and candidate words, suffix tiers, file choice, script fallbacks,
// memory.
#include "software2_point_injector/library_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sama_test_library.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {
namespace {

using testing::resolve;
using testing::ResolveArgs;
using testing::TempLibrary;

// Drives the library scan from raw bytes up to a finished tag. The first test calls
// scan_candidate_words directly; the later ones write small sheet files to a temporary library,
// build an injector on it and call resolve(), whose trace holds the tag, the device type and the
// stage that answered. The stage text matters as much as the tag, because it tells a library hit
// from a fallback. Files are in place before the injector is built, and the memory test rewrites
// one afterwards on purpose. The last test uses an empty library root, so only the script and the
// KKS code can answer.
std::string repeat(std::string_view unit, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out.append(unit);
  return out;
}

// Runs are cut greedily at 40 bytes and the next run starts right after the cut, so one long
// stretch can give several words. The separator cases show that "UNIT1:10HFB10AP101ZS" is rejected
// whole and not split at the colon, while "@", a space or a non-ASCII byte ends a run. "ABCDEF"
// and "1234567" are long enough to be runs, but are not words.
TEST(LibraryScanWords, RunsOfFourToFortyBytesThatLookLikePointNames) {
  const std::string unit = "10HFB10A01";  // itself a candidate word of 10 bytes
  struct Case {
    std::string bytes;
    std::vector<std::string> words;
  };
  // In the last case the literal is split after \xf8 because a hex escape takes in every hex digit
  // that follows; joined, the "10" of the point name would become part of the escape.
  const std::vector<Case> cases = {
      // 90 qualifying bytes: runs of 40, 40 and 10.
      {"\x01" + repeat(unit, 9) + "\xff", {repeat(unit, 4), repeat(unit, 4), unit}},
      // 82 bytes: 40 and 40; the last 2 bytes are no run.
      {repeat(unit, 8) + "10@", {repeat(unit, 4), repeat(unit, 4)}},
      {repeat(unit, 4) + "J0AB1C", {repeat(unit, 4)}},  // a 6-byte remainder is a run, but not a word
      {repeat(unit, 4) + "J0AB1C1", {repeat(unit, 4), "J0AB1C1"}},
      // Runs with ":", "." or "-" are never words; case and "J" either way.
      {"@@10HFB10AP101ZS@UNIT1:10HFB10AP101ZS 10hfb10ap101zs.x 10-HFB10AP101 j0lca10ab001 ABCDEF 1234567",
       {"10HFB10AP101ZS", "j0lca10ab001"}},
      {"\xb8\xf8"
       "10LAB10CF101ZZ\xcb\xae 1_10AB",
       {"10LAB10CF101ZZ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Comparing whole vectors checks order and repeats too: 90 bytes of the unit must give the
    // same 40-byte word twice, then the 10-byte one.
    EXPECT_EQ(scan_candidate_words(c.bytes), c.words);
  }
}

// A better tier wins wherever it stands in the file, which is why the first two cases swap the
// order of ZS and XA01. In the third, the prefix keeps the ZS run from being a word, so tier 2
// answers. In the fourth, the ZS point belongs to pump 102 and must not be taken for pump 101, so
// ZL answers from tier 3.
TEST(LibraryScan, SuffixTiersPickTheStatePointOfAMotor) {
  struct Case {
    std::string sheet;
    // An empty stage_tier marks a case in which the scan finds nothing and the raw tag is used.
    std::string tag, stage_tier;
  };
  const std::vector<Case> cases = {
      {"@@10HFB10AP101XA01@ x @@10HFB10AP101ZS@", "DCS05.10HFB10AP101ZS", "tier 1"},
      {"@@10HFB10AP101ZS@ x @@10HFB10AP101XA01@", "DCS05.10HFB10AP101ZS", "tier 1"},
      {"@@UNIT1:10HFB10AP101ZS@ x @@10HFB10AP101XA01@", "DCS05.10HFB10AP101XA01", "tier 2"},
      {"@@10HFB10AP102ZS@ x @@10HFB10AP101ZL@", "DCS05.10HFB10AP101ZL", "tier 3"},
      {"@@10hfb10ap101zs@", "DCS05.G1P0101", ""},  // suffixes compare exactly: the raw tag is left
  };
  // The memory may change how often a file is read, but never the answer, so each case runs both
  // ways with its own library and injector.
  for (bool memory : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sheet + (memory ? " (memory)" : " (no memory)"));
      TempLibrary lib;
      const std::string path = lib.write("SAMA0010010101.gbp", c.sheet);
      DcsPointInjector injector(lib.root(), "DCS05.");
      injector.set_scan_memory(memory);
      // G1P0101 means drop 1, sheet 101, which leads to SAMA0010010101.gbp: domain 001, drop 001,
      // sheet 0101.
      const ResolutionTrace trace = resolve(injector, {.raw_tag = "G1P0101", .dev_name = "10HFB10AP101"});
      EXPECT_EQ(trace.tag, c.tag);
      if (c.stage_tier.empty()) {
        EXPECT_EQ(trace.stage, "raw tag");
        // The raw-tag fallback reports "switch" although a library hit for this same device
        // reports "motor".
        EXPECT_EQ(trace.type, "switch");
      } else {
        EXPECT_EQ(trace.stage, "library scan (file " + path + ", " + c.stage_tier + ")");
        EXPECT_EQ(trace.type, "motor");
      }
    }
  }
}

// One file holds a point for each class, so only the popup can explain which word is taken. A
// breaker takes the GK point but is still reported as "switch", and an empty popup takes the ZO
// point.
TEST(LibraryScan, DeviceClassChoosesTheSuffixes) {
  TempLibrary lib;
  lib.write("SAMA0010010101.gbp",
            "10HFB10AP101RN 10LAB10AA101ZO 10LAB10CF101ZZ 10BBA10GS001GK 10LAB10AA102ZC");
  struct Case {
    std::string popup;
    std::string tag, type;
  };
  const std::vector<Case> cases = {
      {"断路器", "DCS05.10BBA10GS001GK", "switch"},
      {"开度", "DCS05.10LAB10CF101ZZ", "modulating"},
      {"马达", "DCS05.10HFB10AP101RN", "motor"},
      {"", "DCS05.10LAB10AA101ZO", "switch"},
  };
  // One injector serves all four cases, so an answer found for one popup must not be reused for
  // the next.
  DcsPointInjector injector(lib.root(), "DCS05.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    // No KKS code and a single file: every word of the file is searched.
    const ResolutionTrace trace = resolve(injector, {.raw_scpt = "set=101", .popup = c.popup});
    EXPECT_EQ(trace.tag, c.tag);
    EXPECT_EQ(trace.type, c.type);
  }
}

// Each file holds a different pump number, so the tag shows which file was opened. "set=1234"
// reads as drop 1, sheet 234; "x005z305" and "a5p0305" both as drop 5, sheet 305; "1#12_456" as
// drop 12, sheet 456.
TEST(LibraryScan, SheetCandidatesComeFromTheWrittenFormsOfDropAndSheet) {
  TempLibrary lib;
  lib.write("SAMA0010010234.gbp", "10HFB10AP101ZS");
  lib.write("SAMA0020050305.gbp", "10HFB10AP102ZS");
  lib.write("SAMA0010120456.gbp", "10HFB10AP103ZS");
  lib.write("drop2/SH0123.goc", "10HFB10AP104ZS");  // found through all_goc only
  struct Case {
    ResolveArgs args;
    std::string tag;  // "" when the library gives nothing
  };
  const std::vector<Case> cases = {
      {{.raw_scpt = "set=1234"}, "DCS05.10HFB10AP101ZS"},
      {{.raw_scpt = "SET=1234"}, ""},  // the word compares in lower case exactly here
      {{.raw_tag = "x005z305"}, "DCS05.10HFB10AP102ZS"},
      {{.raw_scpt = "a5p0305"}, "DCS05.10HFB10AP102ZS"},
      {{.dev_name = "1#12_456"}, "DCS05.10HFB10AP103ZS"},
      {{.raw_tag = "G2P0123"}, "DCS05.10HFB10AP104ZS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.raw_tag + c.args.raw_scpt + c.args.dev_name);
    DcsPointInjector injector(lib.root(), "DCS05.");
    ResolveArgs args = c.args;
    // The files hold only ZS points, so each case needs the motor class for the scan to accept
    // one.
    args.popup = "马达";
    const ResolutionTrace trace = resolve(injector, args);
    if (c.tag.empty()) {
      // rfind with position 0 tests only for a prefix. The rest of the stage text names the file
      // and tier, which this test leaves open.
      EXPECT_EQ(trace.stage.rfind("library scan", 0), std::string::npos) << trace.stage;
    } else {
      EXPECT_EQ(trace.tag, c.tag);
      EXPECT_EQ(trace.stage.rfind("library scan", 0), 0u) << trace.stage;
    }
  }
}

// Both files are drop 1, sheet 101 and differ only in domain, so without a KKS code the scan
// cannot tell which plant unit is meant and gives nothing. The domain may come from the current
// drawing, from raw_domain or from the device name; in the last case the name's 21 wins over the
// drawing's 001.
TEST(LibraryScan, WithoutKksCodeSeveralFilesAreSearchedOnlyWithAScanDomain) {
  TempLibrary lib;
  lib.write("SAMA0010010101.gbp", "10LAB10AA101ZO");
  lib.write("SAMA0210010101.gbp", "20LAB10AA101ZO");
  struct Case {
    std::string current_dom;
    ResolveArgs args;
    std::string tag;
  };
  const std::vector<Case> cases = {
      {"", {.raw_scpt = "set=101"}, ""},
      {"001", {.raw_scpt = "set=101"}, "DCS05.10LAB10AA101ZO"},
      {"021", {.raw_scpt = "set=101"}, "DCS05.20LAB10AA101ZO"},  // the domain's file comes first
      {"", {.raw_scpt = "set=101", .raw_domain = "COM21"}, "DCS05.20LAB10AA101ZO"},
      {"001", {.raw_scpt = "set=101", .dev_name = "xunit21y"}, "DCS05.20LAB10AA101ZO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current_dom + " " + c.args.raw_domain + c.args.dev_name);
    DcsPointInjector injector(lib.root(), "DCS05.");
    // Set by hand because resolve() is called here without process_svg, which otherwise works out
    // the domain number.
    injector.current_file_dom = c.current_dom;
    EXPECT_EQ(resolve(injector, c.args).tag, c.tag);
  }
}

TEST(LibraryScan, UnreadableFileIsSkipped) {
  TempLibrary lib;
  std::error_code link_error;  // MinGW's std::filesystem makes no symbolic links
  // The link points to a file that does not exist, so the name is there but cannot be opened. The
  // other file has the same drop and sheet and must still be searched.
  std::filesystem::create_symlink(lib.root_path() / "gone", lib.root_path() / "SAMA0010010101.gbp",
                                  link_error);
  if (link_error) GTEST_SKIP() << "no symbolic link for an unreadable file: " << link_error.message();
  lib.write("SAMA0210010101.gbp", "10HFB10AP101ZS");
  DcsPointInjector injector(lib.root(), "DCS05.");
  EXPECT_EQ(resolve(injector, {.raw_tag = "G1P0101", .dev_name = "10HFB10AP101"}).tag,
            "DCS05.10HFB10AP101ZS");
}

// The second lookup asks for pump 102, which the first has not answered. The first version of the
// file already holds 10HFB10AP102ZS, so remembered words can answer it, while a fresh read can
// find only the RN point.
TEST(LibraryScan, MemoryReadsEachFileOncePerRun) {
  TempLibrary lib;
  lib.write("SAMA0010010101.gbp", "10HFB10AP101ZS 10HFB10AP102ZS");
  for (bool memory : {true, false}) {
    SCOPED_TRACE(memory);
    DcsPointInjector injector(lib.root(), "DCS05.");
    injector.set_scan_memory(memory);
    EXPECT_EQ(resolve(injector, {.raw_tag = "G1P0101", .dev_name = "10HFB10AP101"}).tag,
              "DCS05.10HFB10AP101ZS");
    lib.write("SAMA0010010101.gbp", "10HFB10AP102RN");
    // With the memory the changed file is not read again; without it the scan sees the new bytes.
    EXPECT_EQ(resolve(injector, {.raw_tag = "G1P0101", .dev_name = "10HFB10AP102"}).tag,
              memory ? "DCS05.10HFB10AP102ZS" : "DCS05.10HFB10AP102RN");
    // Puts the first content back for the second round of the loop, which starts with a new
    // injector.
    lib.write("SAMA0010010101.gbp", "10HFB10AP101ZS 10HFB10AP102ZS");
  }
}

TEST(ScriptFallbacks, ScriptTokensListsAndWordsInOrder) {
  struct Case {
    ResolveArgs args;
    std::string tag, type, stage;
  };
  // The stage shows which reading of the script answered, even where the tag could also be found
  // as a bare word. List parts such as "X" or a lone "ZO" are passed over. Prefixes such as
  // "UNIT1:" and "DCS2." are dropped before the injector's own "DCS05." is added, and "@2" is cut
  // off. "10HFB10AP101RN_x" is not taken as a point, so the next word answers.
  const std::vector<Case> cases = {
      {{.raw_scpt = "$W=10LAB10CF101ZZ|X", .dev_name = "调节阀"},
       "DCS05.10LAB10CF101ZZ",
       "modulating",
       "script fallback ($W=)"},
      // A breaker is neither motor nor modulating, so the last test accepts a ZO point.
      {{.raw_scpt = "$W=X|UNIT1:10BBA10GS001ZO@2", .popup = "断路器"},
       "DCS05.10BBA10GS001ZO",
       "switch",
       "script fallback ($W=)"},
      {{.raw_scpt = "$W=UNIT1:10BBA10GS001GK1", .popup = "断路器"},
       "DCS05.10BBA10GS001GK1",
       "switch",
       "script fallback ($W=)"},
      {{.raw_scpt = "paras=X|ZO; $paras=DCS2.10HFB10AP101RN|Y", .popup = "马达"},
       "DCS05.10HFB10AP101RN",
       "motor",
       "script fallback (paras=)"},
      {{.raw_scpt = "paras=UNIT1:10LAB10AA101ZO"},
       "DCS05.10LAB10AA101ZO",
       "switch",
       "script fallback (paras=)"},
      {{.raw_scpt = "Open(10HFB10AP101RN_x, 10HFB10AP101RN)", .popup = "马达"},
       "DCS05.10HFB10AP101RN",
       "motor",
       "script fallback (script word)"},
      // No script test takes an RN point for a modulating device; the KKS code is the last resort.
      {{.raw_scpt = "Open(10HFB10AP101RN)", .popup = "开度"},
       "DCS05.10HFB10AP101RN",
       "modulating",
       "KKS code"},
  };
  DcsPointInjector injector("", "DCS05.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.raw_scpt);
    const ResolutionTrace trace = resolve(injector, c.args);
    EXPECT_EQ(trace.tag, c.tag);
    EXPECT_EQ(trace.type, c.type);
    EXPECT_EQ(trace.stage, c.stage);
  }
}

}  // namespace
}  // namespace corvane
