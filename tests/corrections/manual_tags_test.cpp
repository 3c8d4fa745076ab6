// The manual-tag rules: unit prefixes added, kept or refused, "not a device", refused characters, and
// elements corrected twice.
#include "dcs_corvane/corrections/manual_tags.h"

#include <gtest/gtest.h>

#include "corrections_test_support.h"

namespace corvane {
namespace {

using testing::error_of;

// Checks the tag rules at two levels: manual_full_tag on single texts, then
// build_manual_corrections on small tables that table() parses with the real reader. A written tag
// and the run's prefix give a full tag, with an empty result meaning "not a device". A refused tag
// throws, and the table level puts the file and line in front of the same message.
TEST(ManualTagsTest, FullTagsUnderTheRunsPrefix) {
  struct Case {
    std::string_view prefix, written, full;
  };
  // The run's own prefix is recognised in any case and with a dot or a colon, then rewritten in
  // the run's form: Dcs05:A01 gives DCS05.A01. A dot alone does not make a foreign prefix, so
  // A-01.B_2 just gets DCS05. in front. With an empty prefix, dcs06.a01 passes unchanged.
  const std::vector<Case> cases = {
      {"DCS05.", "A01", "DCS05.A01"},
      {"DCS05.", "DCS05.A01", "DCS05.A01"},
      {"DCS05.", "dcs05.A01", "DCS05.A01"},
      {"DCS05.", "Dcs05:A01", "DCS05.A01"},
      {"DCS05.", "-", ""},
      {"DCS05.", "A-01.B_2", "DCS05.A-01.B_2"},
      {"DCS05.", "给水泵A", "DCS05.给水泵A"},
      {"PLANT.", "plant.X1", "PLANT.X1"},
      {"", "dcs06.a01", "dcs06.a01"},
      {"", "-", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + std::string(c.written));
    // The written tag goes first and the prefix second, the reverse of the field order in Case;
    // both are string views, so a swap would still compile.
    EXPECT_EQ(manual_full_tag(c.written, c.prefix), c.full);
  }
}

TEST(ManualTagsTest, RefusedTagsSayWhy) {
  struct Case {
    std::string_view prefix, written, message;
  };
  // The character checks also hold for a run without a prefix, as with A<01. U+3000 counts as
  // white space, while U+200B is refused as a control character and shown by its code point, since
  // it would be invisible in the message.
  const std::vector<Case> cases = {
      {"DCS05.", "DCS06.A01", "人工测点 DCS06.A01 带有其他单元的前缀 DCS06., 本次运行的单元前缀是 DCS05."},
      {"DCS05.", "unit1:A01", "人工测点 unit1:A01 带有其他单元的前缀 unit1:, 本次运行的单元前缀是 DCS05."},
      {"DCS05.", "#2.A01", "人工测点 #2.A01 带有其他单元的前缀 #2., 本次运行的单元前缀是 DCS05."},
      {"DCS05.", "4DCS.A01", "人工测点 4DCS.A01 带有其他单元的前缀 4DCS., 本次运行的单元前缀是 DCS05."},
      {"PLANT.", "COM21:A01", "人工测点 COM21:A01 带有其他单元的前缀 COM21:, 本次运行的单元前缀是 PLANT."},
      {"DCS05.", "dcs05.", "人工测点 dcs05. 去掉单元前缀后为空"},
      {"DCS05.", "DCS05:", "人工测点 DCS05: 去掉单元前缀后为空"},
      {"DCS05.", "A 01", "人工测点 “A 01” 中有空白"},
      {"DCS05.", "A\u300001", "人工测点 “A\u300001” 中有空白"},
      {"DCS05.", "A\"01", "人工测点 “A\"01” 中有字符 \", 测点名中不会有它"},
      {"DCS05.", "A'01", "人工测点 “A'01” 中有字符 ', 测点名中不会有它"},
      {"DCS05.", "A\\01", "人工测点 “A\\01” 中有字符 \\, 测点名中不会有它"},
      {"", "A<01", "人工测点 “A<01” 中有字符 <, 测点名中不会有它"},
      {"", "A>01", "人工测点 “A>01” 中有字符 >, 测点名中不会有它"},
      {"", "A&01", "人工测点 “A&01” 中有字符 &, 测点名中不会有它"},
      {"DCS05.", "A\a01", "人工测点中有控制字符 U+0007"},
      {"DCS05.", "A\u200B01", "人工测点中有控制字符 U+200B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + std::string(c.written));
    EXPECT_EQ(error_of([&] { manual_full_tag(c.written, c.prefix); }), c.message);
  }
}

CorrectionTable table(std::string_view rows) {
  return read_correction_table_bytes("drawing,id,manual_tag\r\n" + std::string(rows), "t.csv");
}

TEST(ManualTagsTest, RowsBecomeCorrectionsByDrawingAndElement) {
  const ManualCorrections corrections = build_manual_corrections(
      table("a.svg,e1,A01\r\na.svg,e2,-\r\nb.svg,e1,DCS05.B01\r\na.svg,e1,dcs05.A01\r\n"), "DCS05.");
  EXPECT_EQ(corrections.size(), 3u);  // the same tag twice is one correction
  const DrawingCorrections* a = corrections.find("a.svg");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(find_correction(a, "e1")->tag, "DCS05.A01");
  EXPECT_EQ(find_correction(a, "e1")->line, 2);
  EXPECT_TRUE(find_correction(a, "e2")->excluded());
  EXPECT_EQ(find_correction(corrections.find("b.svg"), "e1")->tag, "DCS05.B01");
}

TEST(ManualTagsTest, TableErrorsNameTheFileAndTheLines) {
  struct Case {
    const char* what;
    std::string_view rows, message;
  };
  // Conflicts are judged on full tags, so A01 followed by DCS05.A02 is reported with both prefixes
  // written out. An earlier exclusion appears as "-", not as an empty text.
  const std::vector<Case> cases = {
      {"a refused tag", "a.svg,e1,A01\r\na.svg,e2,DCS06.A02\r\n",
       "人工修正表 t.csv 第 3 行: 人工测点 DCS06.A02 带有其他单元的前缀 DCS06., 本次运行的单元前缀是 DCS05."},
      {"two different tags", "a.svg,e1,A01\r\nb.svg,e1,B01\r\na.svg,e1,DCS05.A02\r\n",
       "人工修正表 t.csv 第 4 行: a.svg 中的元素 e1 已在第 2 行修正为 DCS05.A01, 这里又修正为 DCS05.A02"},
      {"a tag and not a device", "a.svg,e1,-\r\na.svg,e1,A01\r\n",
       "人工修正表 t.csv 第 3 行: a.svg 中的元素 e1 已在第 2 行修正为 -, 这里又修正为 DCS05.A01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of([&] { build_manual_corrections(table(c.rows), "DCS05."); }), c.message);
  }
}

}  // namespace
}  // namespace corvane
