// Editing the correction table from the window: only the edited cell changes, the file keeps its encoding
// and line end, and nothing is written that the run would refuse or that the folder does not allow.
#include "dcs_corvane/corrections/correction_table_edit.h"

#include <gtest/gtest.h>

#if defined(__unix__)
#include <sys/resource.h>

#include <csignal>
#endif

#include "common/files.h"
#include "corrections_test_support.h"

namespace corvane {
namespace {

using testing::error_of;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Runs single edits against correction tables given as exact bytes and compares the file
// afterwards byte for byte, along with the reported change and the number of corrections. An edit
// names a drawing, an element id and a tag, where "-" excludes the element and an empty tag undoes
// a correction. The tests cover edits that change the table, edits that change nothing, edits
// refused with a message, and a write that the system rejects; in the last three the file must
// stay as it was. The fixture gives each test its own folder and table path.
#define BOM "\xEF\xBB\xBF"
// Kept as a literal apart from BOM: in a single literal the escape \xBF would also take the d of
// "drawing" as a hex digit.
#define STARTING_HEADER "drawing,output,id,tag,stage,class,in_library,manual_tag,note\r\n"
// GBK bytes of 泵房.svg, 人工测点, 备注, 给水泵 and 阀门.
#define GBK_PUMP_ROOM "\xB1\xC3\xB7\xBF.svg"
// Written as byte escapes because Chinese characters typed directly in this source are UTF-8, not
// GBK.
#define GBK_MANUAL_TAG "\xC8\xCB\xB9\xA4\xB2\xE2\xB5\xE3"
#define GBK_NOTE "\xB1\xB8\xD7\xA2"
#define GBK_FEED_PUMP "\xB8\xF8\xCB\xAE\xB1\xC3"
#define GBK_VALVE "\xB7\xA7\xC3\xC5"

// Two devices of the starting table the run wrote for 泵房.svg (output bengfang.svg).
const std::string kStarting = BOM STARTING_HEADER
    "泵房.svg,bengfang.svg,g1,,fuzzy,missing,,,\r\n"
    "泵房.svg,bengfang.svg,g2,HFB01AA101,fuzzy,guessed,false,,\r\n";

// The cells hold values for further columns by header name. In the appended-row case output and
// class are filled in, stage stays empty, and "absent" is dropped because the table has no such
// column.
CorrectionEdit edit(std::string drawing, std::string id, std::string tag,
                    std::map<std::string, std::string> cells = {}) {
  return {std::move(drawing), std::move(id), std::move(tag), std::move(cells)};
}

class CorrectionTableEditTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::filesystem::path table_ = dir_.path() / "人工修正表.csv";
};

TEST_F(CorrectionTableEditTest, ChangesOnlyTheEditedCellAndKeepsTheFilesForm) {
  struct Case {
    const char* what;
    // Distinct from an empty string: with nullopt no file is written at all, so the edit has to
    // create the table.
    std::optional<std::string> before;  // nullopt: no table yet
    CorrectionEdit edit;
    std::string after;
    CorrectionChange change;
    // Rows of the whole table that hold a manual tag after the edit, not the rows changed. With
    // equal rows it is 3: two now hold P2 and the untouched b.svg row holds Q. An excluding "-"
    // counts too.
    size_t corrections;
  };
  // Undo removes a row when just the drawing and id would remain, as for a.svg,e1. It clears the
  // cell and keeps the row when other cells hold something, such as a note or the stage and class
  // of a starting table. Text outside the edited cell, including quoting, blank lines and unknown
  // columns, must come back unchanged; a short row is filled up with empty cells as far as the tag
  // column.
  const std::vector<Case> cases = {
      {"set on a starting-table row", kStarting, edit("泵房.svg", "g2", "HFB01AA102"),
       BOM STARTING_HEADER "泵房.svg,bengfang.svg,g1,,fuzzy,missing,,,\r\n"
                           "泵房.svg,bengfang.svg,g2,HFB01AA101,fuzzy,guessed,false,HFB01AA102,\r\n",
       CorrectionChange::kChanged, 1},
      {"set on an element without a row: appended with the table's columns", kStarting,
       edit("泵房.svg", "g9", "P9", {{"output", "bengfang.svg"}, {"class", "resolved"}, {"absent", "x"}}),
       kStarting + "泵房.svg,bengfang.svg,g9,,,resolved,,P9,\r\n", CorrectionChange::kAdded, 1},
      {"exclude", kStarting, edit("泵房.svg", "g1", "-"),
       BOM STARTING_HEADER "泵房.svg,bengfang.svg,g1,,fuzzy,missing,,-,\r\n"
                           "泵房.svg,bengfang.svg,g2,HFB01AA101,fuzzy,guessed,false,,\r\n",
       CorrectionChange::kChanged, 1},
      {"undo of an appended row removes it",
       BOM "drawing,id,manual_tag,note\r\na.svg,e1,P1,\r\nb.svg,e2,P2,\r\n", edit("a.svg", "e1", ""),
       BOM "drawing,id,manual_tag,note\r\nb.svg,e2,P2,\r\n", CorrectionChange::kRemoved, 1},
      {"undo of a starting-table row clears the cell and keeps the row",
       BOM STARTING_HEADER "泵房.svg,bengfang.svg,g1,,fuzzy,missing,,'-,\r\n", edit("泵房.svg", "g1", ""),
       BOM STARTING_HEADER "泵房.svg,bengfang.svg,g1,,fuzzy,missing,,,\r\n", CorrectionChange::kChanged, 0},
      {"undo keeps a row with a note", "drawing,id,manual_tag,note\r\na.svg,e1,P1,why\r\n",
       edit("a.svg", "e1", ""), "drawing,id,manual_tag,note\r\na.svg,e1,,why\r\n", CorrectionChange::kChanged,
       0},
      {"a row naming the pinyin output matches", "drawing,id,manual_tag\r\nbengfang.svg,g1,P1\r\n",
       edit("泵房.svg", "g1", "P5"), "drawing,id,manual_tag\r\nbengfang.svg,g1,P5\r\n",
       CorrectionChange::kChanged, 1},
      {"equal rows of one element all change",
       "drawing,id,manual_tag\r\na.svg,e1,P1\r\nb.svg,e1,Q\r\na.svg,e1,P1\r\n", edit("a.svg", "e1", "P2"),
       "drawing,id,manual_tag\r\na.svg,e1,P2\r\nb.svg,e1,Q\r\na.svg,e1,P2\r\n", CorrectionChange::kChanged,
       3},
      {"quoted cells, extra columns, notes and blank lines kept",
       "drawing,extra,id,manual_tag,note\r\n\"a,1.svg\",\"x \"\"q\"\"\",e1,,\"note, with\r\nbreak\"\r\n\r\n"
       "c.svg,,e3,P3,\r\n",
       edit("a,1.svg", "e1", "P1"),
       "drawing,extra,id,manual_tag,note\r\n\"a,1.svg\",\"x \"\"q\"\"\",e1,P1,\"note, with\r\nbreak\"\r\n\r\n"
       "c.svg,,e3,P3,\r\n",
       CorrectionChange::kChanged, 2},
      {"a short row gets the cells it lacks", "drawing,id,note,manual_tag\nb.svg,e2\n",
       edit("b.svg", "e2", "P2"), "drawing,id,note,manual_tag\nb.svg,e2,,P2\n", CorrectionChange::kChanged,
       1},
      {"GBK stays GBK",
       "drawing,id," GBK_MANUAL_TAG "," GBK_NOTE "\r\n" GBK_PUMP_ROOM ",e1,," GBK_FEED_PUMP "\r\n",
       edit("泵房.svg", "e1", "阀门"),
       "drawing,id," GBK_MANUAL_TAG "," GBK_NOTE "\r\n" GBK_PUMP_ROOM ",e1," GBK_VALVE "," GBK_FEED_PUMP
       "\r\n",
       CorrectionChange::kChanged, 1},
      {"GBK row appended in GBK", "drawing,id," GBK_MANUAL_TAG "\r\na.svg,e1,P1\r\n",
       edit("泵房.svg", "e2", "P2"),
       "drawing,id," GBK_MANUAL_TAG "\r\na.svg,e1,P1\r\n" GBK_PUMP_ROOM ",e2,P2\r\n",
       CorrectionChange::kAdded, 2},
      {"LF and no mark stay; a missing last line end is added", "drawing,id,manual_tag\na.svg,e1,P1",
       edit("a.svg", "e2", "-"), "drawing,id,manual_tag\na.svg,e1,P1\na.svg,e2,-\n", CorrectionChange::kAdded,
       2},
      {"cells with commas are quoted, formula-looking ones marked", "drawing,id,manual_tag,class\n",
       edit("x,y.svg", "=e", "P1", {{"class", "a\"b"}}),
       "drawing,id,manual_tag,class\n\"x,y.svg\",'=e,P1,\"a\"\"b\"\n", CorrectionChange::kAdded, 1},
      {"a missing table is made", std::nullopt, edit("泵房.svg", "g1", "P1"),
       BOM "drawing,id,manual_tag,note\r\n泵房.svg,g1,P1,\r\n", CorrectionChange::kAdded, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's table, so the case without one really starts with no file;
    // removing a file that is not there is no error.
    std::filesystem::remove(table_);
    if (c.before) write_bytes(table_, *c.before);
    // The tag goes into the file as it was given, P1 and not DCS05.P1, although the unit prefix is
    // passed here.
    const CorrectionEditResult result = edit_correction_table(table_, c.edit, "DCS05.");
    EXPECT_EQ(read_bytes(table_), c.after);
    EXPECT_EQ(result.change, c.change);
    EXPECT_EQ(result.corrections, c.corrections);
  }
}

TEST_F(CorrectionTableEditTest, WritesNothingWhenNothingChanges) {
  const std::string before = "drawing,id,manual_tag\r\na.svg,e1,DCS05.P1\r\n";
  write_bytes(table_, before);
  // Equal bytes alone would not reveal a needless rewrite, so the modification time is compared as
  // well.
  const auto mtime = std::filesystem::last_write_time(table_);
  EXPECT_EQ(edit_correction_table(table_, edit("a.svg", "e1", "DCS05.P1"), "DCS05.").change,
            CorrectionChange::kNone);
  // Undoing a correction that has no row must not append an empty one.
  EXPECT_EQ(edit_correction_table(table_, edit("a.svg", "e7", ""), "DCS05.").change, CorrectionChange::kNone);
  EXPECT_EQ(std::filesystem::last_write_time(table_), mtime);
  EXPECT_EQ(read_bytes(table_), before);

  const std::filesystem::path missing = dir_.path() / "无.csv";
  EXPECT_EQ(edit_correction_table(missing, edit("a.svg", "e1", ""), "").change, CorrectionChange::kNone);
  // An undo on a missing table must not create it; just an edit that sets something may do that.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(CorrectionTableEditTest, RefusedEditsLeaveTheFileAsItWas) {
  struct Case {
    const char* what;
    std::string before;
    CorrectionEdit edit;
    std::string error;
  };
  // Most of the expected messages contain the table's path, which differs on each run because the
  // folder is fresh.
  const std::string file = path_to_utf8(table_);
  const std::vector<Case> cases = {
      {"a tag with a blank: the cause alone, for the window", "drawing,id,manual_tag\r\n",
       edit("a.svg", "e1", "P 1"), "人工测点 “P 1” 中有空白"},
      {"another unit's tag", "drawing,id,manual_tag\r\n", edit("a.svg", "e1", "DCS07.P1"),
       "人工测点 DCS07.P1 带有其他单元的前缀 DCS07., 本次运行的单元前缀是 DCS05."},
      {"a tag GBK cannot hold in a GBK table", "drawing,id," GBK_MANUAL_TAG "\r\n",
       edit("a.svg", "e1", "P\xF0\x9F\x98\x80"),
       "人工修正表 " + file + ": 表是 GBK 编码, 无法写入 “P\xF0\x9F\x98\x80”"},
      {"a GBK table with bytes that are no GBK characters (its records need not be those of the text)",
       "drawing,id," GBK_MANUAL_TAG ",note\r\na.svg,e1,,x\x80y\r\n", edit("a.svg", "e2", "P2"),
       "人工修正表 " + file +
           ": 表中有不能按 GBK 读取的字节, 无法在原处修改; 请在表格程序中另存为 CSV 后再修正"},
      {"a table the run refuses", "drawing,id,manual_tag\r\na.svg,e1,\"P1\r\n", edit("a.svg", "e2", "P2"),
       "人工修正表 " + file + " 第 2 行: 引号没有闭合"},
      {"a conflict elsewhere in the table", "drawing,id,manual_tag\r\nb.svg,e1,P1\r\nb.svg,e1,P2\r\n",
       edit("a.svg", "e1", "P3"),
       "人工修正表 " + file +
           " 第 3 行: b.svg 中的元素 e1 已在第 2 行修正为 DCS05.P1, 这里又修正为 DCS05.P2"},
      {"a row the run would not use: the drawing is also named by its input name",
       "drawing,id,manual_tag\r\n泵房.svg,g2,P2\r\nbengfang.svg,g1,P1\r\n", edit("泵房.svg", "g1", "P3"),
       "人工修正表 " + file + ": 表中以另一个名称列出了图纸 泵房.svg, 运行时不会采用这处修正; 请在表中修改"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(table_, c.before);
    EXPECT_EQ(error_of([&] { edit_correction_table(table_, c.edit, "DCS05."); }), c.error);
    // Refusal has to come before any write, so even a table that was already faulty keeps its
    // exact bytes.
    EXPECT_EQ(read_bytes(table_), c.before);
  }
}

TEST_F(CorrectionTableEditTest, AWriteTheSystemRefusesKeepsTheOldFile) {
#if defined(__unix__)
  write_bytes(table_, kStarting);
  // A write the system refuses, for root too: beyond the file size limit.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Just the soft limit is lowered, to 16 bytes, which is less than the table needs. The hard
  // limit stays, because without privileges a lowered one could not be raised again.
  const rlimit tiny{16, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &tiny);
  const std::string error =
      error_of([&] { edit_correction_table(table_, edit("泵房.svg", "g1", "P1"), ""); });
  // Restored before the checks, since the limit holds for the whole process and would also cut off
  // files written by later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_NE(error.find(path_to_utf8(table_)), std::string::npos) << error;
  // The old content must survive in full, which rules out truncating the table before the new
  // bytes are known to be written.
  EXPECT_EQ(read_bytes(table_), kStarting);
#else
  GTEST_SKIP() << "the file size limit is a POSIX means; Windows's held files have their own tests";
#endif
}

}  // namespace
}  // namespace corvane
