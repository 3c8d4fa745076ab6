// The starting correction table: the missing and guessed devices of a report, cells as devices.csv writes
// them, reading back through the table reader, and clear errors for damaged reports.
#include "dcs_corvane/corrections/starting_table.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "corrections_test_support.h"
#include "dcs_corvane/corrections/correction_table.h"

namespace corvane {
namespace {

using testing::error_of;

// A step-2 report as the run writes it (compact, one drawing a line), cut down to what matters here.
const std::string kReport = R"({
"format":1,
"step":"step2",
"output_dir":"/plant/2",
"drawings":[
{"file":"泵房.svg","output":"bengfang.svg","outcome":"success","error":null,"devices":[{"id":"p1","tag":"DCS05.P1","type":"motor","stage":"fast path","class":"confirmed","script":"switch","box":null},{"id":"p2","tag":"","type":"switch","stage":"none","class":"missing","script":null,"box":{"x":1,"y":2,"width":3,"height":4},"in_library":false},{"id":"v,3","tag":"-X1","type":"modulating","stage":"raw tag","class":"guessed","script":"modulating","box":null,"annotations":{"raw_tag":"-X1"}}],"telemetry":[],"bars":[]},
{"file":"broken.svg","output":null,"outcome":"failed","error":"bad"},
{"file":"b.svg","output":"b.svg","outcome":"success","error":null,"devices":[{"id":"m1","tag":"DCS05.M1","stage":"library scan","class":"inferred"},{"id":"k1","tag":"DCS05.10LAB","stage":"KKS code","class":"guessed","in_library":"yes"}]}
],
"missing_sheets":[]
}
)";

// Of the five devices in the report, "confirmed" p1 and "inferred" m1 are left out, which leaves
// p2, "v,3" and k1 in report order. The failed drawing has no device list at all and simply adds
// no rows.
TEST(StartingTableTest, ListsTheMissingAndGuessedDevicesForTheEngineer) {
  const StartingTable table = make_starting_table_from_json(kReport, "report.json");
  EXPECT_EQ(table.rows, 3u);
  EXPECT_EQ(table.report_file, std::filesystem::path("report.json"));  // not the "/plant/2" the report names
  // The byte order mark and CRLF line ends are part of the expected bytes. The id v,3 is quoted
  // because of its comma, and the tag -X1 gets a leading apostrophe, which keeps spreadsheet
  // programs from taking it as a formula. The in_library cell shows false for the boolean, yes for
  // the text and nothing where the field is absent. The last two cells stay empty for the
  // engineer.
  EXPECT_EQ(table.text,
            "\xEF\xBB\xBF"
            "drawing,output,id,tag,stage,class,in_library,manual_tag,note\r\n"
            "泵房.svg,bengfang.svg,p2,,none,missing,false,,\r\n"
            "泵房.svg,bengfang.svg,\"v,3\",'-X1,raw tag,guessed,,,\r\n"
            "b.svg,b.svg,k1,DCS05.10LAB,KKS code,guessed,yes,,\r\n");
}

TEST(StartingTableTest, ReadsBackAsACorrectionTableOnceATagIsFilledIn) {
  const StartingTable table = make_starting_table_from_json(kReport, "report.json");
  // A row whose manual_tag is empty is no correction, so the untouched table reads back with its
  // nine header columns and no rows.
  const CorrectionTable empty = read_correction_table_bytes(table.text, "2-overrides.csv");
  EXPECT_EQ(empty.encoding, TableEncoding::kUtf8Bom);
  EXPECT_EQ(empty.line_end, LineEnd::kCrLf);
  EXPECT_EQ(empty.header.size(), 9u);
  EXPECT_TRUE(empty.rows.empty());

  std::string filled = table.text;
  // Starts after the quoted id and runs to the line end, so it matches one row only. The three
  // commas after "guessed" enclose the empty in_library and manual_tag cells and precede the empty
  // note; the replacement fills the last two.
  const std::string guessed_row = "'-X1,raw tag,guessed,,,\r\n";
  filled.replace(filled.find(guessed_row), guessed_row.size(), "'-X1,raw tag,guessed,,DCS05.X1,查过图纸\r\n");
  const CorrectionTable read_back = read_correction_table_bytes(filled, "2-overrides.csv");
  ASSERT_EQ(read_back.rows.size(), 1u);
  // Lines count from 1 with the header included: header 1, p2 2, "v,3" 3. The skipped p2 row still
  // counts, so the number matches what an editor shows.
  EXPECT_EQ(read_back.rows[0].line, 3);
  EXPECT_EQ(read_back.rows[0].drawing, "泵房.svg");
  EXPECT_EQ(read_back.rows[0].id, "v,3");
  EXPECT_EQ(read_back.rows[0].manual_tag, "DCS05.X1");
  EXPECT_EQ(read_back.rows[0].note, "查过图纸");
}

TEST(StartingTableTest, DamagedReportsNameTheFileAndTheCause) {
  struct Case {
    const char* what;
    std::string json, message;
  };
  // Each expected message is this prefix plus the cause, compared in full, so a change of wording
  // in the reader must be made here too.
  const std::string where = "运行报告 r.json ";
  // Byte positions count from 1. Cutting the report to 200 bytes puts the error at 201, just past
  // the end; in the second case 30 bytes come before \xB1, which cannot start a UTF-8 character,
  // hence 31. The later cases are valid JSON of the wrong shape. Several of them omit "format" and
  // are still refused for another field, so a report without it is not rejected on that account.
  const std::vector<Case> cases = {
      {"cut short", kReport.substr(0, 200), "不是完整有效的 JSON (第 201 字节处出错)"},
      {"not UTF-8", "{\"step\":\"step2\",\"output_dir\":\"\xB1\xC3\"}",
       "不是完整有效的 JSON (第 31 字节处出错)"},
      {"not an object", "[1,2]", "无法读取: 不是 JSON 对象"},
      {"a step-1 report", R"({"format":1,"step":"step1","drawings":[]})", "无法读取: 不是步骤 2 的报告"},
      {"another format", R"({"format":2,"step":"step2"})", "无法读取: 报告格式 2 不受支持"},
      {"drawings not a list", R"({"step":"step2","drawings":{}})", "无法读取: 字段 drawings 不是数组"},
      {"a drawing not an object", R"({"step":"step2","drawings":[7]})", "无法读取: drawings 的条目不是对象"},
      {"a class that is no text", R"({"step":"step2","drawings":[{"file":"a","devices":[{"class":1}]}]})",
       "无法读取: 字段 class 不是文本"},
      {"in_library a list",
       R"({"step":"step2","drawings":[{"devices":[{"class":"missing","in_library":[]}]}]})",
       "无法读取: 字段 in_library 不是文本、数字或真假值"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A report that is wrongly accepted gives "" here and so fails the comparison.
    EXPECT_EQ(error_of([&] { make_starting_table_from_json(c.json, "r.json"); }), where + c.message);
  }
}

TEST(StartingTableTest, ReadsReportJsonFromTheReportFolder) {
  testing::TempDir dir;
  testing::write_bytes(dir.path() / "report.json", kReport);
  EXPECT_EQ(make_starting_table(dir.path()).rows, 3u);
  EXPECT_EQ(make_starting_table(dir.path()).report_file, dir.path() / "report.json");
  // The report file itself is accepted as well as its folder.
  EXPECT_EQ(make_starting_table(dir.path() / "report.json").rows, 3u);
  const std::filesystem::path none = dir.path() / "none";
  // The message names the path as the caller gave it, without report.json appended.
  EXPECT_EQ(error_of([&] { make_starting_table(none); }), "找不到运行报告 " + path_to_utf8(none));
}

}  // namespace
}  // namespace corvane
