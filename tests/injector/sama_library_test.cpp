// Tests of the SAMA library: file-name grammar, the library walk and its keys, and sheet parsing into the pin
// map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "sama_test_library.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/sama_file_names.h"
#include "software2_point_injector/sama_sheet_parser.h"

namespace corvane {
namespace {

using testing::block;
using testing::pin;
using testing::TempLibrary;

// Follows a sheet file through the library: its name is split into domain, drop and sheet, the
// injector's constructor walks the folder and files the path under many keys, and
// parse_sama_sheet_blocks later reads the contents into sama_pin_map. Files must therefore exist
// before the injector is built, but their contents count only when a sheet is parsed. Several keys
// of the pin map can lead to one shared entry. The injector also remembers which sheets it has
// parsed, so tests that need a fresh read build a new injector or change the target domain.
const std::string kGbkPump = "1#\xb8\xf8\xcb\xae\xb1\xc3";  // 1#给水泵 in GBK
// The same name after decoding. The motor test writes the GBK bytes into a sheet and expects its
// keys in this form.
const std::string kUtf8Pump = "1#给水泵";

std::vector<std::string> map_keys(const DcsPointInjector& injector) {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : injector.sama_pin_map) keys.push_back(key);
  // Sorted so that tests compare the set of keys and do not depend on the map's order.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The state pin the pin map gives for `key`, or "-" when the key is absent.
std::string pin_under(const DcsPointInjector& injector, const std::string& key) {
  // "-" keeps a missing key apart from an entry whose pin is empty.
  auto it = injector.sama_pin_map.find(key);
  return it == injector.sama_pin_map.end() ? "-" : it->second->pin;
}

// The search over all keys at once must find exactly what a key-by-key search finds, in key order,
// including parts at the very start or end of a key and parts that only a joined text would hold.
TEST(OrderedPathIndex, KeysContainingMatchesAKeyByKeySearch) {
  // "g1p101" is added twice, so a repeated key is covered as well.
  OrderedPathIndex index;
  for (const std::string key : {"g1p101", "01_0101", "g1p1010", "abc", "101", "g1p101", "x_g1p101"}) {
    index.add(key, key + ".gbp");
  }
  // "101g" is the joined-text trap: "01_0101" is followed by "g1p1010", so it would appear only if
  // the two ran together. The empty part is found in every key.
  for (const std::string part :
       {"g1p101", "101", "0101", "1_0", "abc", "c0", "101g", "", "zzz", "g1p1010x"}) {
    SCOPED_TRACE(part);
    std::vector<size_t> expected;
    for (size_t i = 0; i < index.keys().size(); ++i) {
      if (index.keys()[i].find(part) != std::string::npos) expected.push_back(i);
    }
    EXPECT_EQ(index.keys_containing(part), expected);
  }
  // The length is given because a view made from the literal alone would stop at the zero byte. If
  // the keys were joined with a zero byte between them, this part would lie across "01_0101" and
  // "g1p1010".
  EXPECT_TRUE(
      index.keys_containing(std::string_view("1\0g", 3)).empty());  // across two keys: no key holds it
}

// After SAMA come three digits of domain, three of drop and four of sheet: 0210020123 reads as
// 021, 002 and 0123. The domain stays text and keeps its zeros, while drop and sheet become the
// numbers 2 and 123. The case ending in a newline catches a pattern whose end anchor also matches
// just before a final newline.
TEST(SamaFileName, GrammarIsTheWholeNameInEitherCase) {
  struct Case {
    std::string name;
    bool is_sheet;
    std::string domain;
    int drop, sheet;
  };
  const std::vector<Case> cases = {
      {"SAMA0210020123.gbp", true, "021", 2, 123},
      {"sama0210020123.GBP", true, "021", 2, 123},
      {"SAMA9991234567.gbp", true, "999", 123, 4567},
      {"SAMA021002123.gbp", false, "", 0, 0},  // three sheet digits
      {"SAMA0210020123.gbp.lock", false, "", 0, 0},
      {"xSAMA0210020123.gbp", false, "", 0, 0},
      {"SAMA0210020123.goc", false, "", 0, 0},
      {"SAMA0210020123.gbp\n", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_sama_file_name(c.name);
    ASSERT_EQ(parsed.has_value(), c.is_sheet);
    // A rejected name has no parts to compare, and reading them would access an empty optional.
    if (!parsed) continue;
    EXPECT_EQ(parsed->domain, c.domain);
    EXPECT_EQ(parsed->drop, c.drop);
    EXPECT_EQ(parsed->sheet, c.sheet);
  }
}

TEST(SamaLibraryIndex, SheetFileIsRegisteredUnderItsElevenKeysAndInAllGoc) {
  TempLibrary lib;
  const std::string path = lib.write("SAMA0210020123.gbp", "");
  DcsPointInjector injector(lib.root(), "DCS05.");
  // The keys are the different ways a drawing may write drop 2, sheet 123: padded or not, joined
  // directly or by "_", "z" or "p", plus the file name in lower case.
  const std::vector<std::string> expected = {"0020123", "020123",  "002_0123",          "02_0123",
                                             "2_123",   "002z123", "002z0123",          "2z123",
                                             "g2p0123", "g2p123",  "sama0210020123.gbp"};
  EXPECT_EQ(sama_sheet_keys(2, 123, "sama0210020123.gbp"), expected);
  // With the loop below, the equal size shows that there are no keys beyond these eleven.
  EXPECT_EQ(injector.sama_gbp_map.size(), expected.size());
  for (const std::string& key : expected) {
    SCOPED_TRACE(key);
    ASSERT_EQ(injector.sama_gbp_map.count(key), 1u);
    EXPECT_EQ(injector.sama_gbp_map.at(key), std::vector<std::string>{path});
  }
  EXPECT_EQ(injector.all_goc.keys(), (std::vector<std::string>{"sama0210020123", "sama0210020123.gbp"}));
  // Counts files and not keys, so one sheet under many keys is still 1.
  EXPECT_EQ(injector.indexed_file_count(), 1u);
}

TEST(SamaLibraryIndex, DropWithThreeDigitsListsThePathTwiceUnderTheCoincidingKey) {
  TempLibrary lib;
  const std::string path = lib.write("SAMA0011230005.gbp", "");
  DcsPointInjector injector(lib.root(), "DCS05.");
  // Padding drop 123 to three digits and to two gives the same text, so two of the key forms meet
  // in "1230005" and each adds the path. The file itself is counted once.
  EXPECT_EQ(injector.sama_gbp_map.at("1230005"), (std::vector<std::string>{path, path}));
  EXPECT_EQ(injector.indexed_file_count(), 1u);
}

// The folder supplies drop 12 and the file name supplies the sheet: SH0101 gives sheet 101 and
// s0305_valves gives 305, with the rest of the name ignored. Together they allow keys such as
// g12p0101, which neither part could give alone.
TEST(SamaLibraryIndex, DropFolderAndSheetNameGiveExtraKeys) {
  TempLibrary lib;
  const std::string path = lib.write("Drop12/SH0101.goc", "");
  lib.write("Drop12/s0305_valves.src", "");
  DcsPointInjector injector(lib.root(), "DCS05.");
  EXPECT_EQ(injector.all_goc.keys(),
            (std::vector<std::string>{"sh0101", "sh0101.goc", "sh101", "s0101", "0120101", "g12p0101",
                                      "s0305_valves", "s0305_valves.src", "sh305", "s0305", "0120305",
                                      "g12p0305"}));
  EXPECT_EQ(*injector.all_goc.find("g12p0101"), std::vector<std::string>{path});
  // Only names of the full SAMA form go into this map, and neither file has one.
  EXPECT_TRUE(injector.sama_gbp_map.empty());
}

TEST(SamaLibraryIndex, WalkTakesFilesBeforeSubfoldersSkipsLocksAndSymlinkedFolders) {
  TempLibrary lib;
  lib.write("b.goc", "");
  lib.write("a/c.cbp", "");
  lib.write("a/z/d.sama", "");
  lib.write("b2/e.GOW", "");
  lib.write("SAMA0210020123.gbp.lock", "");
  lib.write("x.tmp", "");
  lib.write("notes.txt", "");
  lib.write(".goc", "");     // a leading dot starts no extension
  std::error_code no_links;  // where the system makes no symbolic links, there is simply none to skip
  // If the walk followed this link, c.cbp and d.sama would be met twice. Their keys would not
  // change, so it is the file count of 5 that would reveal it.
  std::filesystem::create_directory_symlink(lib.root_path() / "a", lib.root_path() / "link", no_links);
  DcsPointInjector injector(lib.root(), "DCS05.");
  // The order is part of the check: the root's own files come first, then folder a with its
  // subfolder z, then b2. ".goc" gives one key because its stem and its full name are the same.
  EXPECT_EQ(injector.all_goc.keys(),
            (std::vector<std::string>{".goc", "b", "b.goc", "c", "c.cbp", "d", "d.sama", "e", "e.gow"}));
  EXPECT_EQ(injector.indexed_file_count(), 5u);
  EXPECT_TRUE(injector.sama_gbp_map.empty());
}

TEST(SamaLibraryIndex, MissingEmptyOrFileRootGivesNoEntries) {
  TempLibrary lib;
  // A valid sheet file, used as the root itself. It must not be indexed, because a root has to be
  // a folder.
  const std::string file_root = lib.write("SAMA0210020123.gbp", "");
  for (const std::string& root : {std::string(), lib.root() + "/missing", file_root}) {
    SCOPED_TRACE(root);
    DcsPointInjector injector(root, "DCS05.");
    EXPECT_TRUE(injector.sama_gbp_map.empty());
    EXPECT_EQ(injector.all_goc.size(), 0u);
    EXPECT_EQ(injector.sama_root, root);
  }
}

// A record opens with "[" and a name, and its value stands after the last "@@". "Bad name" is
// refused for its space and "E" for its empty value, while the brackets in "A[B]" belong to the
// value. The second Name replaces the value "P 1" with "P2" but keeps the first one's place in the
// list.
TEST(SamaPinRecords, ReadLeftToRightWithLaterNamesReplacingEarlier) {
  const auto pins =
      read_pin_records("junk[Name@名称@@@@P 1@ [Bad name@x@@1@@v@[Out_2@@@12@@A[B]@[Name@@@3@@P2@[E@x@@1@@@");
  const std::vector<std::pair<std::string, std::string>> expected = {{"Name", "P2"}, {"Out_2", "A[B]"}};
  EXPECT_EQ(pins, expected);
}

TEST(SamaSheetParsing, MotorBlockIsReachableUnderItsOrdinaryCommandAndKksKeys) {
  TempLibrary lib;
  const std::string path = lib.write(
      "SAMA0210010101.gbp",
      "<?xml version=\"1.0\" encoding=\"GBK\"?>\n" +
          block("MotorCtrl", pin("Name", " " + kGbkPump + " ") + pin("AlgStOut", "g1p0101o1") +
                                 pin("OutGp2", "G1P0101O2") + pin("Running", " UNIT1:10HFB10AP101ZS ") +
                                 pin("StartCmd", "DCS2.10HFB10AP101XB01") + pin("OpenCmd", "UNIT1:") +
                                 pin("OnCmd", "")));
  DcsPointInjector injector(lib.root(), "DCS05.");
  // Building the injector only indexes the file; the pin map stays empty until this call.
  injector.parse_sama_sheet_blocks(1, 101, "");
  const std::string name = kUtf8Pump;
  // AlgStOut and Name are each filed bare and with three domain prefixes, and OutGp2 only bare,
  // all in upper case. StartCmd loses "DCS2." and gives both its full point and the KKS base
  // 10HFB10AP101. OpenCmd holds nothing after its prefix, so it gives no key.
  std::vector<std::string> expected = {"021_G1P0101O1",    "COM21:G1P0101O1", "UNIT21:G1P0101O1",
                                       "021_" + name,      "COM21:" + name,   "UNIT21:" + name,
                                       "G1P0101O1",        "G1P0101O2",       name,
                                       "10HFB10AP101XB01", "10HFB10AP101"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(map_keys(injector), expected);

  const SamaPinEntry& entry = *injector.sama_pin_map.at("G1P0101O1");
  EXPECT_EQ(entry.pin, "10HFB10AP101ZS");
  // The entry's type is "switch" even though the block is a motor controller.
  EXPECT_EQ(entry.ptype, "switch");
  EXPECT_EQ(entry.utype, "MotorCtrl");
  EXPECT_EQ(entry.bname, name);
  EXPECT_EQ(entry.dom, "021");
  EXPECT_EQ(entry.file, path);
  EXPECT_EQ(entry.raw_pins.size(), 6u);  // OnCmd has no value, so it is no pin record
  // Compares addresses: the KKS key leads to the same entry object, not to an equal copy.
  EXPECT_EQ(injector.sama_pin_map.at("10HFB10AP101").get(), &entry);
  EXPECT_EQ(injector.sama_parsed_sheets, (std::set<std::tuple<int, int, std::string>>{{1, 101, ""}}));
}

TEST(SamaSheetParsing, BlockKindDecidesTheStatePin) {
  struct Case {
    std::string utype;
    std::string pins;
    std::string expected;  // state pin found under AlgStOut, "-" for no entry
  };
  // A motor type reads Running and a valve type WideOpen, even when the other pin is present too.
  // "PumpMotor" counts as a motor, but "PumpCtrl" does not, so its Running pin is ignored.
  // Prefixes such as "#2." are removed from the state pin, and a block left with no state pin gets
  // no entry.
  const std::vector<Case> cases = {
      {"MotorCtrl", pin("Running", "M1ZS") + pin("WideOpen", "M1ZO"), "M1ZS"},
      {"PumpMotor", pin("Running", "P1RN"), "P1RN"},
      {"SMOV", pin("WideOpen", "V1ZO") + pin("Running", "V1ZS"), "V1ZO"},
      {"GateValve", pin("WideOpen", "#2.V2ZO"), "V2ZO"},
      {"BREAKER", pin("BreakerOn", "B1GK1"), "B1GK1"},
      {"motor_breaker", pin("BreakerOn", "B2GK"), "-"},  // a motor type reads Running only
      {"PumpCtrl", pin("Running", "X1ZS"), "-"},
      {"FanCtrl", pin("Running", "X2ZS"), "-"},
      {"AnalogIn", pin("Running", "X3ZS"), "-"},
      {"MotorCtrl", pin("Running", " DCS3. "), "-"},  // nothing left after the domain prefix
  };
  std::string sheet;
  for (size_t i = 0; i < cases.size(); ++i) {
    // All blocks share one sheet, and the number in the AlgStOut name keeps their keys apart: case
    // 3 is looked up as OUT3.
    sheet += block(cases[i].utype, pin("AlgStOut", "OUT" + std::to_string(i)) + cases[i].pins);
  }
  // Two incomplete groups follow: this one has no property string, and the next has properties but
  // no utype. Neither may add an entry or disturb the blocks before it.
  sheet += "<itemGroup utype=\"MotorCtrl\">no property string</itemGroup>";
  sheet += "<itemGroup udefpros=\"" + pin("AlgStOut", "NOTYPE") + pin("Running", "N1ZS") + "\">";
  TempLibrary lib;
  lib.write("SAMA0010010101.gbp", sheet);
  DcsPointInjector injector(lib.root(), "DCS05.");
  injector.parse_sama_sheet_blocks(1, 101, "");
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].utype);
    EXPECT_EQ(pin_under(injector, "OUT" + std::to_string(i)), cases[i].expected);
  }
  EXPECT_EQ(pin_under(injector, "NOTYPE"), "-");
}

// Both files are drop 1, sheet 101. Target 021 fits one of them, so only that one is read; 005
// fits neither, so both are read, just as with no target. The keys with a domain prefix show which
// files were read, since the bare key OUT is claimed by both.
TEST(SamaSheetParsing, TargetDomainNarrowsTheFilesOnlyWhenOneFits) {
  TempLibrary lib;
  lib.write("SAMA0010010101.gbp", block("MotorCtrl", pin("AlgStOut", "OUT") + pin("Running", "D001ZS")));
  lib.write("SAMA0210010101.gbp", block("MotorCtrl", pin("AlgStOut", "OUT") + pin("Running", "D021ZS")));
  struct Case {
    std::string target;
    std::string key001, key021;
  };
  for (const Case& c :
       std::vector<Case>{{"021", "-", "D021ZS"}, {"005", "D001ZS", "D021ZS"}, {"", "D001ZS", "D021ZS"}}) {
    SCOPED_TRACE(c.target);
    DcsPointInjector injector(lib.root(), "DCS05.");
    injector.parse_sama_sheet_blocks(1, 101, c.target);
    EXPECT_EQ(pin_under(injector, "001_OUT"), c.key001);
    EXPECT_EQ(pin_under(injector, "021_OUT"), c.key021);
  }
}

TEST(SamaSheetParsing, FirstBlockKeepsAKeyExceptAgainstTheTargetDomain) {
  TempLibrary lib;
  lib.write("SAMA0010010101.gbp", block("MotorCtrl", pin("AlgStOut", "OUT") + pin("Running", "D001ZS")));
  lib.write("SAMA0210010202.gbp", block("MotorCtrl", pin("AlgStOut", "OUT") + pin("Running", "D021ZS")));
  DcsPointInjector injector(lib.root(), "DCS05.");
  injector.parse_sama_sheet_blocks(1, 101, "");
  EXPECT_EQ(pin_under(injector, "OUT"), "D001ZS");
  // Target 005 fits no file, so the 021 sheet is read after all, but its domain is not the target
  // and OUT keeps its first entry.
  injector.parse_sama_sheet_blocks(1, 202, "005");
  EXPECT_EQ(pin_under(injector, "OUT"), "D001ZS");
  // The same sheet is read again because the target domain is part of what is remembered. Now the
  // file's domain is the target, and its block takes over OUT.
  injector.parse_sama_sheet_blocks(1, 202, "021");
  EXPECT_EQ(pin_under(injector, "OUT"), "D021ZS");
}

TEST(SamaSheetParsing, CommandPinsGoToTheLastBlockOrdinaryKeysToTheFirst) {
  TempLibrary lib;
  // Both blocks share the output OUT and the command 10HFB10AP101XB01 but have different state
  // pins, so each key shows which block won it.
  lib.write("SAMA0010010101.gbp",
            block("MotorCtrl", pin("AlgStOut", "OUT") + pin("Running", "10HFB10AP101ZS") +
                                   pin("StartCmd", "10HFB10AP101XB01")) +
                block("MotorCtrl", pin("AlgStOut", "OUT") + pin("Running", "10HFB10AP102ZS") +
                                       pin("OpenCmd", "10HFB10AP101XB01")));
  DcsPointInjector injector(lib.root(), "DCS05.");
  injector.parse_sama_sheet_blocks(1, 101, "");
  EXPECT_EQ(pin_under(injector, "OUT"), "10HFB10AP101ZS");
  EXPECT_EQ(pin_under(injector, "10HFB10AP101XB01"), "10HFB10AP102ZS");
  // The command's KKS base replaces; the state pin's own base then only fills a free key.
  EXPECT_EQ(pin_under(injector, "10HFB10AP101"), "10HFB10AP102ZS");
  // No command names pump 102, so the second block's state pin finds this key free and takes it.
  EXPECT_EQ(pin_under(injector, "10HFB10AP102"), "10HFB10AP102ZS");
}

TEST(SamaSheetParsing, SheetIsReadOncePerDropSheetAndTargetDomain) {
  TempLibrary lib;
  lib.write("SAMA0210010101.gbp", block("MotorCtrl", pin("AlgStOut", "FIRST") + pin("Running", "P1ZS")));
  DcsPointInjector injector(lib.root(), "DCS05.");
  injector.parse_sama_sheet_blocks(1, 101, "");
  // The new output name SECOND can appear only if the changed file is really read again.
  lib.write("SAMA0210010101.gbp", block("MotorCtrl", pin("AlgStOut", "SECOND") + pin("Running", "P2ZS")));
  // Same drop, sheet and target as before, so the file is not opened.
  injector.parse_sama_sheet_blocks(1, 101, "");
  EXPECT_EQ(pin_under(injector, "SECOND"), "-");
  // A different target makes this a new request, although it leads to the same file.
  injector.parse_sama_sheet_blocks(1, 101, "021");
  EXPECT_EQ(pin_under(injector, "SECOND"), "P2ZS");
  EXPECT_EQ(pin_under(injector, "FIRST"), "P1ZS");  // the pin map is never cleared
  EXPECT_EQ(injector.sama_parsed_sheets.size(), 2u);
}

TEST(SamaSheetParsing, UnreadableFileIsSkippedAndTheOthersAreRead) {
  TempLibrary lib;
  std::error_code link_error;  // MinGW's std::filesystem makes no symbolic links
  std::filesystem::create_symlink(lib.root_path() / "gone", lib.root_path() / "SAMA0010010101.gbp",
                                  link_error);
  if (link_error) GTEST_SKIP() << "no symbolic link for an unreadable file: " << link_error.message();
  lib.write("SAMA0210010101.gbp", block("ValveCtrl", pin("AlgStOut", "OUT") + pin("WideOpen", "V1ZO")));
  DcsPointInjector injector(lib.root(), "DCS05.");
  // The broken link is indexed like a real file, so the parse below really meets it. Without this
  // check the test could pass with only the good file in the index.
  ASSERT_EQ(injector.sama_gbp_map.at("0010101").size(), 2u);
  injector.parse_sama_sheet_blocks(1, 101, "");
  EXPECT_EQ(pin_under(injector, "OUT"), "V1ZO");
  injector.parse_sama_sheet_blocks(9, 999, "");  // names no file at all
  // The request that matched no file is remembered too, so it counts as the second parsed sheet.
  EXPECT_EQ(injector.sama_parsed_sheets.size(), 2u);
}

}  // namespace
}  // namespace corvane
