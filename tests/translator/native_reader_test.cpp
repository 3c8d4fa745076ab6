// Tests of the native graphic file reader: tag grammar, point names, buttons, value points, bars and centres.
#include "software1_dcs_translator/native_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/files.h"

namespace corvane {
namespace {

NativeDrawing read(const std::string& text) { return read_native_graphic_text(text, "test.gbp"); }

// One shape at (100, 50) carrying the property string.
std::string shape(const std::string& udef) {
  return "<rect x=\"100\" y=\"50\" udefpros=\"" + udef + "\"/>\n";
}

// One button at (300, 200) whose property string holds the script as an InScpt entry.
std::string script_button(const std::string& script) {
  return "<button x=\"300\" y=\"200\" udefpros=\"InScpt@s@@1@@" + script + "@2@@\"/>\n";
}

TEST(NativePointNameChain, FindsTheFirstAcceptableCandidate) {
  struct Case {
    std::string udef;
    std::string tag;
  };
  const std::vector<Case> cases = {
      // the domain prefix stays outside the candidate, which is cut at its first dot
      {"IF((UNIT2.10LAB20AA101.ZO==1)", "10LAB20AA101"},
      {"if ((com1:10LAB20AA102.ZO==1)", "10LAB20AA102"},
      {"IF(#3.10LAB20AA103.ZO==1)", "10LAB20AA103"},
      // a prefix needs its "." or ":"; without it the word itself is the candidate
      {"IF(UNIT2==1)", "UNIT2"},
      // reserved words and digit-only candidates are passed over for a later IF
      {"IF(ON==1)COLOR(1);IF(10LAB20AA104.ZS==1)", "10LAB20AA104"},
      {"IF(1234==1);IF(show==1);IF(_A1==1)", "_A1"},
      // no IF candidate: a run before a point suffix, the first that is not a reserved word
      {"IF(ON==1) X=10HFB10AN001.AV", "10HFB10AN001"},
      {"SHOW.AS 10LAB20CP101.A1", "10LAB20CP101"},
      {"A=10LAB20CP102.STATUS==1", "10LAB20CP102"},
      // a run longer than 30 gives its last 30 characters
      {"ABCDEFGHIJ0123456789012345678901234567.AV", "IJ0123456789012345678901234567"},
      // suffixes are case-sensitive and runs need 3 characters
      {"10lab20cp101.av AB.AV COLOR", ""},
      // last resort for shapes: a G..P..O name
      {"G12P1234O5==1", "G12P1234O5"},
      {"G1234P123O==1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.udef);
    const NativeDrawing d = read(shape(c.udef));
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].tag, c.tag);
  }
}

TEST(NativeItems, HiddenFilterAndAnimationKinds) {
  struct Case {
    std::string udef;
    bool kept;
    std::string anim;
  };
  const std::vector<Case> cases = {
      {"HIDE()", false, ""},
      {"HIDE() IF(10LAB20AA101.ZO==1)", true, "switch"},
      {"HIDE() 10LAB20AA101.AV", true, ""},
      {"X<50", true, "modulating"},  // substring test: 50 also contains "<5"
      {"X&lt; 5 COLOR(1)", true, "modulating"},
      {"X&gt;95", true, "modulating"},
      {"COLOR(red)", true, "switch"},
      {"A!=OFF", true, "switch"},
      {"A==2", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.udef);
    const NativeDrawing d = read(shape(c.udef));
    ASSERT_EQ(d.items.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      EXPECT_EQ(d.items[0].raw_anim, c.anim);
    }
  }
}

TEST(NativeItems, RecordsTypeDomainAndRawPropertyString) {
  const NativeDrawing d = read(
      "<itemGroup x=\"1\" y=\"2\" udefpros=\"IF(10LAB20AA101.ZO&lt;5) XUNIT9 com21\"/>\n"
      "<path x=\"3\" y=\"4\" udefpros=\"COLOR(1) UNIT12A\"/>");
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_EQ(d.items[0].type, "itemGroup");
  EXPECT_EQ(d.items[0].udef, "IF(10LAB20AA101.ZO&lt;5) XUNIT9 com21");  // entities kept as written
  EXPECT_EQ(d.items[0].tag, "10LAB20AA101");
  EXPECT_EQ(d.items[0].raw_anim, "modulating");
  EXPECT_EQ(d.items[0].raw_domain, "COM21");  // whole words only, upper-cased
  EXPECT_EQ(d.items[1].type, "path");
  EXPECT_EQ(d.items[1].raw_domain, "");
}

TEST(NativeTagGrammar, FindsTagsAndAttributesAsWritten) {
  const NativeDrawing d = read(
      "<Rect x=\"1\" y=\"1\" udefpros=\"COLOR(1)\"/>"       // names are case-sensitive
      "<rectangle x=\"1\" y=\"1\" udefpros=\"COLOR(1)\"/>"  // exact names only
      "<rect/>< rect x=\"1\" udefpros=\"COLOR(1)\"/>"       // no blank after the name / blank before it
      "<rect udefpros='COLOR(1)' x=\"1\"/>"                 // single quotes are not values
      "<rect\n\tx=\"7\" y=\"8\" udefpros=\"A==1\" udefpros=\"COLOR(2)\" Y=\"99\"/>"  // later value wins
      "<enText x=\"0\" y=\"0\" label=\"&lt;A&amp;B\" udefpros=\"IF(10LAB20AA101.ZO==1)\"/>");
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].udef, "COLOR(2)");
  EXPECT_EQ(d.items[0].cx, 7);
  EXPECT_EQ(d.items[0].cy, 8);
  ASSERT_EQ(d.alarm_texts.size(), 1u);
  EXPECT_EQ(d.alarm_texts[0].label, "&lt;A&amp;B");
}

TEST(NativeButtons, ScriptAndWriteTargetChoice) {
  struct Case {
    std::string script;
    std::string tag;
  };
  const std::vector<Case> cases = {
      // first pass: a piece ending with a device suffix
      {"$W=UNIT1.10HFB10AN001XC01|10HFB10AA101", "10HFB10AN001XC01"},
      {"$W=10HFB10CP001| COM2:10HFB10AA1 ;popup=x", "10HFB10AA1"},
      // second pass: the first piece that begins like a plant code
      {"$W=ABC|unit1.10HFB10CP001X", "10HFB10CP001X"},
      {"$W=abc|JHFB1", "JHFB1"},
      // a "$W=" without a value is passed over for the next one
      {"$W=;$W=| |DCS3.10LAB20AA101ZO", "10LAB20AA101ZO"},
      // a domain prefix left after the choice is removed once more
      {"$W=UNIT1.COM2.10HFB10AA1", "10HFB10AA1"},
      // no choice: the first run of a digit or J and 5..25 word characters, at most 26 long
      {"$W=abc|def;open 10LAB20AA101", "10LAB20AA101"},
      {"run J1234567890123456789012345678901", "J1234567890123456789012345"},
      {"popup=PUMP", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const NativeDrawing d = read(script_button(c.script));
    ASSERT_EQ(d.buttons.size(), 1u);
    EXPECT_EQ(d.buttons[0].raw_tag, c.tag);
  }
}

TEST(NativeButtons, ScriptEndsAtTheFirstEntryMarkOrBracket) {
  struct Case {
    std::string udef;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"InScpt@a@@12@@ $W=10LAB20AA101ZO @3@@next", "$W=10LAB20AA101ZO"},
      {"x InScpt@@@0@@ line1\nline2]rest@1@@", "line1\nline2"},
      {"InScpt@a@@1@@open@x@1@2@3 tail", "open@x"},
      {"InScpt@a@@1@@open@1@2@ @4@@", "open@1@2@"},
      {"InScpt@a@@@@no flag InScpt@b@@7@@second]", "second"},
      {"InScpt@a@@1@@never ends", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.udef);
    const NativeDrawing d = read("<button x=\"0\" y=\"0\" udefpros=\"" + c.udef + " popup=P\"/>");
    ASSERT_EQ(d.buttons.size(), c.script.empty() ? 0u : 1u);
    if (!c.script.empty()) {
      EXPECT_EQ(d.buttons[0].raw_scpt, c.script);
    }
  }
}

TEST(NativeButtons, PopupTypeAndDeviceName) {
  struct Case {
    std::string script;
    std::string popup;
    std::string dev_name;
  };
  const std::vector<Case> cases = {
      {"popup= MOTOR ;$S= 1#给水泵 ;", "MOTOR", "1#给水泵"},
      {"popup=;popup=VALVE", "VALVE", ""},
      {"$S=;x|1号磨煤机;", "", "1号磨煤机"},  // no "$S=" value: a "|name;" piece
      {"a|b|泵 A;", "", "泵 A"},
      {"x|main_pump;", "", ""},  // remnants of navigation and desktop entries are no names
      {"x|open diagram;", "", ""},
      {"x|a.svg;", "", ""},
      {"x|DESKTOP1;", "", ""},
      {"x|泵@;y|阀;", "", "阀"},
      {"$S=open diagram=;popup=P", "P", ""},  // a navigation remnant is no device name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const NativeDrawing d = read(script_button(c.script));
    ASSERT_EQ(d.buttons.size(), 1u);
    EXPECT_EQ(d.buttons[0].popup, c.popup);
    EXPECT_EQ(d.buttons[0].dev_name, c.dev_name);
  }
}

TEST(NativeButtons, RecordsCentreDomainAndPropertyString) {
  const NativeDrawing d = read(
      "<button x=\"10\" y=\"20\" x1=\"0\" x2=\"40\" udefpros=\"dcs5 "
      "InScpt@s@@1@@$W=UNIT1.10LAB20AA101ZO@2@@\"/>");
  ASSERT_EQ(d.buttons.size(), 1u);
  const NativeButton& b = d.buttons[0];
  EXPECT_EQ(b.cx, 30);
  EXPECT_EQ(b.cy, 20);
  EXPECT_EQ(b.raw_scpt, "$W=UNIT1.10LAB20AA101ZO");
  EXPECT_EQ(b.raw_tag, "10LAB20AA101ZO");
  EXPECT_EQ(b.udef, "dcs5 InScpt@s@@1@@$W=UNIT1.10LAB20AA101ZO@2@@");
  EXPECT_EQ(b.raw_domain, "UNIT1");  // the script is searched before the property string
}

TEST(NativeButtons, NavigationButtonsSplitFromDeviceButtons) {
  struct Case {
    std::string attributes;
    std::string target;  // empty: no jump button
    bool device;
  };
  const std::string script = "InScpt@s@@1@@$W=10LAB20AA101ZO@2@@";
  const std::vector<Case> cases = {
      {"udefpros=\"diagram=锅炉给水 ;type=0\"", "锅炉给水", false},
      {"udefpros=\"diagram=;diagram=B]\"", "B", false},
      {"udefpros=\"" + script + "type=0\"", "", false},      // navigation without a target: dropped
      {"udefpros=\"" + script + "diagram= ;\"", "", false},  // blank target: dropped
      {"fname=\"DIAGRAM=x\" udefpros=\"" + script + "\"", "", false},
      {"fname=\"pump\" udefpros=\"" + script + "\"", "", true},
      {"udefpros=\"\"", "", false},  // nothing at all: dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const NativeDrawing d = read("<button x=\"5\" y=\"6\" " + c.attributes + "/>");
    ASSERT_EQ(d.jump_buttons.size(), c.target.empty() ? 0u : 1u);
    if (!c.target.empty()) {
      EXPECT_EQ(d.jump_buttons[0].target, c.target);
      EXPECT_EQ(d.jump_buttons[0].cx, 5);
    }
    EXPECT_EQ(d.buttons.size(), c.device ? 1u : 0u);
  }
}

TEST(NativeValuePoints, PointNameAndDecimals) {
  struct Case {
    std::string udef;
    std::string tag;
    std::string dec;
  };
  const std::vector<Case> cases = {
      {"GbVar@v@@0@@UNIT1.20LBA10CP101.AV@@x", "20LBA10CP101", "2"},
      {"GbVar@v@@0@@com2:20LBA10CP102.ZT GbFormat@f@@0@@0.000", "20LBA10CP102.ZT", "3"},
      {"GbFormat@f@@0@@0.0", "", "1"},
      {"GbFormat@f@@0@@0.", "", "0"},
      {"GbFormat@f@@0@@12", "", "2"},
      {"GbVar@v@@1@@20LBA10CP103 GbFormat@f@@1@@0.0", "", "2"},  // flag "0" only
      {"GbVar@v@@0@@ 20LBA10CP104", "", "2"},
      {"", "", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.udef);
    const NativeDrawing d = read("<enPnt x=\"1\" y=\"2\" udefpros=\"" + c.udef + "\"/>");
    ASSERT_EQ(d.value_points.size(), 1u);
    EXPECT_EQ(d.value_points[0].tag, c.tag);
    EXPECT_EQ(d.value_points[0].dec, c.dec);
  }
}

TEST(NativeBars, PointNameAndLimits) {
  struct Case {
    std::string udef;
    std::string tag;
    std::string max;
    std::string min;
  };
  const std::vector<Case> cases = {
      {"", "", "100", "0"},
      {"GbVar@v@@0@@UNIT1.10HAD10CL101.AV GbHighLimit@h@@0@@250 GbLowLimit@l@@0@@-5.5", "10HAD10CL101", "250",
       "-5.5"},
      {"GbMaxLimit@a@@0@@80@GbHighLimit@b@@0@@90@GbMinLimit@c@@0@@10", "", "80", "10"},
      {"GbHighLimit@h@@0@@abc GbMaxLimit@m@@0@@70 GbLowLimit@l@@1@@5", "", "100", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.udef);
    const NativeDrawing d = read("<bar x=\"1\" y=\"2\" udefpros=\"" + c.udef + "\"/>");
    ASSERT_EQ(d.bars.size(), 1u);
    EXPECT_EQ(d.bars[0].tag, c.tag);
    EXPECT_EQ(d.bars[0].max, c.max);
    EXPECT_EQ(d.bars[0].min, c.min);
  }
}

TEST(NativeAlarmTexts, KeptOnlyWithAConditionAndAPointName) {
  const NativeDrawing d = read(
      "<enText x=\"1\" y=\"2\" label=\"跳闸\" udefpros=\"IF(10LAB20AA101.ZS==1)\"/>"
      "<enText x=\"1\" y=\"2\" label=\"a\" udefpros=\"10LAB20AA102.AV\"/>"  // no IF(, COLOR( or GbVar
      "<enText x=\"1\" y=\"2\" label=\"b\" udefpros=\"IF(ON==1)\"/>"        // no point name
      "<enText x=\"3\" y=\"4\" udefpros=\"GbVar@v@@0@@UNIT1.10LAB20AA103.AV\"/>");
  ASSERT_EQ(d.alarm_texts.size(), 2u);
  EXPECT_EQ(d.alarm_texts[0].label, "跳闸");
  EXPECT_EQ(d.alarm_texts[0].tag, "10LAB20AA101");
  EXPECT_EQ(d.alarm_texts[1].label, "");
  EXPECT_EQ(d.alarm_texts[1].tag, "10LAB20AA103");
  EXPECT_EQ(d.alarm_texts[1].cx, 3);
}

TEST(NativeCentres, PairsCountOnlyWhenBothEndsAreGiven) {
  struct Case {
    std::string coordinates;
    double cx;
    double cy;
  };
  const std::vector<Case> cases = {
      {"x=\"10\" y=\"20\"", 10, 20},
      {"", 0, 0},
      {"x=\"\" y=\" 2.5e1 \"", 0, 25},
      {"x=\"10\" x1=\"0\" x2=\"40\" y=\"20\" y1=\"-4\" y2=\"4\"", 30, 20},
      {"x=\"10\" x1=\"5\" y=\"20\" y2=\"9\"", 10, 20},
      {"x=\"10\" x1=\"5\" x2=\"\" y=\"20\" y1=\"bad\"", 10, 20},  // a lone end is never read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coordinates);
    const NativeDrawing d = read("<enPnt " + c.coordinates + " udefpros=\"\"/>");
    ASSERT_EQ(d.value_points.size(), 1u);
    EXPECT_DOUBLE_EQ(d.value_points[0].cx, c.cx);
    EXPECT_DOUBLE_EQ(d.value_points[0].cy, c.cy);
  }
}

TEST(NativeCentres, BadCoordinateFailsOnlyOnObjectsWhoseCoordinatesAreRead) {
  struct Case {
    std::string text;
    bool fails;
  };
  const std::vector<Case> cases = {
      {"<rect x=\"12px\" udefpros=\"A==2\"/>", true},  // read although the shape is then dropped
      {"<rect x=\"1\" x1=\"a\" x2=\"2\" udefpros=\"COLOR(1)\"/>", true},
      {"<enPnt y=\"1,5\" udefpros=\"\"/>", true},
      {"<bar x=\"--1\"/>", true},
      {"<button x=\"?\" udefpros=\"diagram=B\"/>", true},
      {"<button x=\"?\" udefpros=\"InScpt@s@@1@@popup=P]\"/>", true},
      {"<enText x=\"?\" udefpros=\"IF(10LAB20AA101.ZO==1)\"/>", true},
      {"<rect x=\"12px\"/>", false},  // no property string
      {"<rect x=\"12px\" udefpros=\"HIDE()\"/>", false},
      {"<button x=\"?\" udefpros=\"type=0\"/>", false},
      {"<button x=\"?\" udefpros=\"nothing\"/>", false},
      {"<enText x=\"?\" udefpros=\"IF(ON==1)\"/>", false},
      {"<enText x=\"?\" udefpros=\"no condition\"/>", false},
      {"<line x=\"1\" x1=\"?\" udefpros=\"COLOR(1)\"/>", false},
      {"<text x=\"?\"/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.fails) {
      EXPECT_THROW(read(c.text), CorvaneError);
    } else {
      EXPECT_NO_THROW(read(c.text));
    }
  }
}

TEST(NativeCentres, FailureNamesFileObjectAndValue) {
  try {
    read("<rect x=\"1\" udefpros=\"COLOR(1)\"/>\n\n<rect x=\"1\" y=\"12px\" udefpros=\"COLOR(1)\"/>");
    FAIL() << "no error";
  } catch (const CorvaneError& e) {
    EXPECT_STREQ(e.what(), "test.gbp: 第 3 行的 <rect> 对象（第 2 个 rect）的坐标 y=\"12px\" 不是数字");
  }
}

// A fresh folder that is removed at the end of the test.
class NativeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("corvane-native-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / path_from_utf8(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path_to_utf8(path);
  }
  std::filesystem::path dir_;
};

TEST_F(NativeFileTest, DecodesGbkDroppingInvalidBytesAndNormalisesLineEnds) {
  // 给水泵 in GBK with 0x80, 0xFF and a lead byte without its trail byte in between.
  const std::string label = "\xB8\xF8\x80\xCB\xAE\xFF\xB1\xC3\x81";
  const std::string path = write("锅炉.gbw", "<enText x=\"1\" y=\"2\" label=\"" + label +
                                                 "\r\nA\rB\" udefpros=\"IF(10LAB20AA101.ZO==1)\"/>\r\n");
  const NativeDrawing d = read_native_graphic_file(path);
  ASSERT_EQ(d.alarm_texts.size(), 1u);
  EXPECT_EQ(d.alarm_texts[0].label, "给水泵\nA\nB");
}

TEST_F(NativeFileTest, MissingFileOrEmptyPathGivesAnEmptyDrawing) {
  for (const std::string& path : {std::string(), (dir_ / "none.gbp").string(), dir_.string()}) {
    const NativeDrawing d = read_native_graphic_file(path);
    EXPECT_TRUE(d.items.empty() && d.buttons.empty() && d.jump_buttons.empty() && d.value_points.empty() &&
                d.alarm_texts.empty() && d.bars.empty());
  }
}

TEST_F(NativeFileTest, FailureNamesTheFile) {
  const std::string path = write("磨煤机.gbp", "<bar x=\"abc\"/>");
  try {
    read_native_graphic_file(path);
    FAIL() << "no error";
  } catch (const CorvaneError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("磨煤机.gbp: ", 0), 0u) << e.what();
  }
}

TEST(NativeRobustness, BrokenTextIsReadWithoutACrash) {
  const NativeDrawing d = read(
      "<rect x=\"2\" label=\"abc udefpros=\"IF(10LAB20AA101.ZO==1)\"/>"  // the open label swallows udefpros
      "<<enPnt x=\"4\" y=\"5\" udefpros=\"\"/>"                          // a stray "<" before a tag
      "<bar x=\"6\" udefpros=\"GbVar@v@@0@@10HAD10CL101");               // truncated at the end
  EXPECT_TRUE(d.items.empty());
  ASSERT_EQ(d.value_points.size(), 1u);
  EXPECT_EQ(d.value_points[0].cx, 4);
  EXPECT_TRUE(d.bars.empty());

  const NativeDrawing unterminated = read("<rect x=\"1\" udefpros=\"IF(10LAB20AA101.ZO==1) y=\"2\">");
  ASSERT_EQ(unterminated.items.size(), 1u);  // udefpros ends at the next quote
  EXPECT_EQ(unterminated.items[0].udef, "IF(10LAB20AA101.ZO==1) y=");
  EXPECT_EQ(unterminated.items[0].cy, 0);
}

TEST(NativeRobustness, TenMegabytePropertyStrings) {
  const size_t size = 10u << 20;
  // Fillers that almost match one of the rules everywhere, so every scan runs over the whole string.
  const std::vector<std::string> fillers = {"IF( (", "A.AS ", "@1", "|x", "$W=", "GbVar@", "J1234 "};
  for (const std::string& filler : fillers) {
    SCOPED_TRACE(filler);
    std::string udef;
    udef.reserve(size + 64);
    while (udef.size() < size) udef += filler;
    const std::string text = "<rect x=\"1\" udefpros=\"" + udef +
                             "\"/><button x=\"1\" udefpros=\"InScpt@a@@1@@" + udef +
                             "\"/><enPnt udefpros=\"" + udef + "\"/><enText udefpros=\"" + udef +
                             "\"/><bar udefpros=\"" + udef + "\"/>";
    EXPECT_NO_THROW(read(text));
  }
  const NativeDrawing d = read(shape(std::string(size, 'A') + ".AV COLOR"));
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].tag, std::string(30, 'A'));
}

TEST(NativeOrder, ListsKeepFileOrder) {
  const NativeDrawing d = read(
      "<bar x=\"1\"/><rect x=\"1\" udefpros=\"COLOR(1)\"/><bar x=\"2\"/>"
      "<polygon x=\"2\" udefpros=\"COLOR(1)\"/><button x=\"3\" udefpros=\"diagram=A\"/><button x=\"4\" "
      "udefpros=\"diagram=B\"/>");
  ASSERT_EQ(d.bars.size(), 2u);
  EXPECT_EQ(d.bars[1].cx, 2);
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_EQ(d.items[1].type, "polygon");
  ASSERT_EQ(d.jump_buttons.size(), 2u);
  EXPECT_EQ(d.jump_buttons[1].target, "B");
}

}  // namespace
}  // namespace corvane
