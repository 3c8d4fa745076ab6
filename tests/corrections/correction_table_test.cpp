// Reading correction tables as Excel and the run report write them, and the exact errors of bad tables.
#include "dcs_corvane/corrections/correction_table.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "corrections_test_support.h"
#include "dcs_corvane/report/devices_csv.h"

namespace corvane {

// Drives the correction-table reader with byte strings held in memory and, in the last test, with
// a file and a folder on disk. Good tables are compared by detected encoding, line end and parsed
// rows; bad ones by the full text that error_of takes from the thrown CorvaneError. The equality
// operator and PrintTo stay in namespace corvane, outside the unnamed namespace, because gtest
// reaches them by argument-dependent lookup from its own templates.
bool operator==(const CorrectionRow& a, const CorrectionRow& b) {
  return a.line == b.line && a.drawing == b.drawing && a.id == b.id && a.manual_tag == b.manual_tag &&
         a.note == b.note;
}

// gtest calls this when a comparison of rows fails; without it the rows would be dumped as raw
// bytes. Fields are printed unescaped, so a note holding a line break spans two lines of the
// failure output.
void PrintTo(const CorrectionRow& row, std::ostream* out) {
  *out << "{" << row.line << ", " << row.drawing << ", " << row.id << ", " << row.manual_tag << ", "
       << row.note << "}";
}

namespace {

using testing::error_of;

// As a string_view it has no operator+ with a literal, hence the std::string(kBom) wherever a
// table is put together.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// GBK bytes of 泵房.svg, 人工测点, 给水泵 and 备注.
#define GBK_PUMP_ROOM "\xB1\xC3\xB7\xBF.svg"
// Macros, not constants, because the GBK table is built by joining adjacent literals, which works
// for literals alone. Escapes are converted before the joining, so a hex escape at the end of one
// literal cannot swallow the first letters of the next.
#define GBK_MANUAL_TAG "\xC8\xCB\xB9\xA4\xB2\xE2\xB5\xE3"
#define GBK_FEED_PUMP "\xB8\xF8\xCB\xAE\xB1\xC3"
#define GBK_NOTE "\xB1\xB8\xD7\xA2"

// The path merely labels the bytes; its name comes back in the error texts, so it must match the
// file name in `where` of the bad-table test.
CorrectionTable read(std::string_view bytes) {
  return read_correction_table_bytes(bytes, path_from_utf8("修正表.csv"));
}

TEST(CorrectionTableTest, ReadsTablesAsSpreadsheetsWriteThem) {
  struct Case {
    const char* what;
    std::string bytes;
    TableEncoding encoding;
    LineEnd line_end;
    std::vector<CorrectionRow> rows;
  };
  // manual_tag is the 21st column here, so the data row below needs its run of empty cells for
  // DCS05.P1 to land under it. The unit prefix comes back untouched: the reader neither adds nor
  // strips one.
  const std::string devices_header =
      "drawing,output,id,tag,type,stage,class,script,x,y,width,height,raw_tag,raw_scpt,popup,dev_name,"
      "raw_anim,raw_domain,gbp_udef,default_domain,manual_tag\r\n";
  const std::vector<Case> cases = {
      {"UTF-8 with a byte-order mark, CRLF",
       std::string(kBom) + "drawing,id,manual_tag\r\na.svg,e1,P1\r\n",
       TableEncoding::kUtf8Bom,
       LineEnd::kCrLf,
       {{2, "a.svg", "e1", "P1", ""}}},
      {"UTF-8 without a mark, LF",
       "drawing,id,manual_tag,note\n泵房.svg,e1,P1,给水泵\n",
       TableEncoding::kUtf8,
       LineEnd::kLf,
       {{2, "泵房.svg", "e1", "P1", "给水泵"}}},
      {"GBK with Chinese names and the Chinese header",
       "drawing,id," GBK_MANUAL_TAG "," GBK_NOTE "\r\n" GBK_PUMP_ROOM ",e1,P1," GBK_FEED_PUMP "\r\n",
       TableEncoding::kGbk,
       LineEnd::kCrLf,
       {{2, "泵房.svg", "e1", "P1", "给水泵"}}},
      {"quoted fields with commas, quotes and line breaks",
       "drawing,id,manual_tag,note\r\n\"a,b.svg\",\"e\"\"1\",P1,\"two\r\nlines\"\r\nc.svg,e2,\"P2\",\r\n",
       TableEncoding::kUtf8,
       LineEnd::kCrLf,
       {{2, "a,b.svg", "e\"1", "P1", "two\r\nlines"}, {4, "c.svg", "e2", "P2", ""}}},
      {"apostrophes before formula-looking cells",
       "drawing,id,manual_tag,note\n'=a.svg,'-e1,'-,'@x\nb.svg,'x,'+P, '=y\n",
       TableEncoding::kUtf8,
       LineEnd::kLf,
       {{2, "=a.svg", "-e1", "-", "@x"}, {3, "b.svg", "'x", "+P", " '=y"}}},
      {"columns in another order, extra columns and fields, blank lines",
       "note,manual_tag,extra,id,drawing\n\nn1,P1,x,e1,a.svg,more,fields\n\n,,,,\n , ,,e9,b.svg\n",
       TableEncoding::kUtf8,
       LineEnd::kLf,
       {{3, "a.svg", "e1", "P1", "n1"}}},
      {"the devices.csv header with a manual_tag column",
       std::string(kBom) + devices_header +
           "a.svg,a.svg,e1,,switch,none,missing,,1,2,3,4,,,,,,,,,DCS05.P1\r\n",
       TableEncoding::kUtf8Bom,
       LineEnd::kCrLf,
       {{2, "a.svg", "e1", "DCS05.P1", ""}}},
      {"header names trimmed in any case, cells trimmed, short rows, a comma at the very end",
       " Drawing ,ID,Manual_Tag\r\na.svg,e1\r\n a.svg , e2 ,\u3000P2 \r\nb.svg,e3,P3,",
       TableEncoding::kUtf8,
       LineEnd::kCrLf,
       {{3, "a.svg", "e2", "P2", ""}, {4, "b.svg", "e3", "P3", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CorrectionTable table = read(c.bytes);
    EXPECT_EQ(table.encoding, c.encoding);
    EXPECT_EQ(table.line_end, c.line_end);
    // Rows are compared as UTF-8 whatever the input was, so the GBK case expects the same row as
    // the UTF-8 one.
    EXPECT_EQ(table.rows, c.rows);
  }
}

// Sends texts through the report's cell writer and back through this reader, so the quoting and
// apostrophe rules of the two sides have to agree.
TEST(CorrectionTableTest, CellsWrittenByTheReportReadBackAsTheTextItMeant) {
  // The note starts with the raw text and so meets the apostrophe rule, while the id has an e in
  // front and does not. The leading tab and carriage return survive because notes are not trimmed,
  // and 'kept retains its apostrophe because k does not start a formula.
  const std::vector<std::string> texts = {"=SUM(A1)", "-",          "+1",           "@home", "\tx",     "\rx",
                                          "a,b",      "say \"hi\"", "two\r\nlines", "'kept", "给水泵 A"};
  std::string table = "drawing,id,manual_tag,note\r\n";
  for (const std::string& text : texts) {
    // The constant tag P is needed in each row: with an empty manual_tag the reader would drop the
    // row and the count below would not match.
    table += "a.svg," + report::csv_text_field("e" + text) + ",P," + report::csv_text_field(text) + "\r\n";
  }
  const CorrectionTable read_back = read(table);
  // Asserted, not expected, because the loop indexes rows by the positions of texts.
  ASSERT_EQ(read_back.rows.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(read_back.rows[i].note, texts[i]);
    EXPECT_EQ(read_back.rows[i].id, "e" + texts[i]);
  }
  EXPECT_EQ(read_back.header, (std::vector<std::string>{"drawing", "id", "manual_tag", "note"}));
}

TEST(CorrectionTableTest, BadTablesNameTheFileTheLineAndTheCause) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const std::string where = "人工修正表 修正表.csv ";
  const std::vector<Case> cases = {
      {"empty file", "", "第 1 行: 没有表头 (需要 drawing、id、manual_tag 列)"},
      {"only a byte-order mark and blank lines", std::string(kBom) + "\r\n\r\n",
       "第 1 行: 没有表头 (需要 drawing、id、manual_tag 列)"},
      {"columns missing", "\ndrawing,tag\n", "第 2 行: 表头缺少列 id、manual_tag (或 人工测点)"},
      {"devices.csv as it is", "drawing,output,id,tag\r\n", "第 1 行: 表头缺少列 manual_tag (或 人工测点)"},
      {"a column twice", "drawing,id,manual_tag, 人工测点\n", "第 1 行: 表头中的列 人工测点 出现了两次"},
      {"unterminated quote", "drawing,id,manual_tag\na.svg,e1,P1\nb.svg,\"e2,P2\nc.svg,e3,P3\n",
       "第 3 行: 引号没有闭合"},
      {"unterminated quote in the header", "drawing,\"id,manual_tag\n", "第 1 行: 引号没有闭合"},
      {"empty drawing", "drawing,id,manual_tag\n\n,e1,P1\n", "第 3 行: 填了人工测点, 但 drawing 为空"},
      {"blank id after a cell with a line break",
       "drawing,id,manual_tag,note\na.svg,e1,P1,\"x\ny\"\nb.svg, ,P2\n", "第 4 行: 填了人工测点, 但 id 为空"},
      {"a byte-order mark before bytes that are not UTF-8",
       std::string(kBom) + "drawing,id,manual_tag\r\na.svg,e1,P1\r\n" GBK_PUMP_ROOM ",e2,P2\r\n",
       "第 3 行: 不是有效的 UTF-8 文本"},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "d\0r\0",
                   6),
       "无法读取: 这是 UTF-16 文本; 请在 Excel 中另存为“CSV UTF-8 (逗号分隔)”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // error_of returns "" when nothing is thrown, so a table that is wrongly accepted fails here
    // too.
    EXPECT_EQ(error_of([&] { read(c.bytes); }), where + c.message);
  }
}

TEST(CorrectionTableTest, ReadsTheFileAndNamesItWhenItCannot) {
  testing::TempDir dir;
  const std::filesystem::path file =
      dir.path() / path_from_utf8("二号机组") / path_from_utf8("2-overrides.csv");
  std::filesystem::create_directories(file.parent_path());
  testing::write_bytes(file, "drawing,id,manual_tag\r\n泵房.svg,e1,-\r\n");
  const CorrectionTable table = read_correction_table(file);
  EXPECT_EQ(table.file, file);
  // The reader keeps "-" as plain text; manual_full_tag is what later turns it into "not a
  // device".
  EXPECT_EQ(table.rows, (std::vector<CorrectionRow>{{2, "泵房.svg", "e1", "-", ""}}));

  const std::string name = path_to_utf8(file.parent_path());
  EXPECT_EQ(error_of([&] { read_correction_table(file.parent_path()); }),
            "人工修正表 " + name + " 无法读取: 这是一个文件夹");
  // Its folder exists, so the file itself is the one thing absent and the cause differs from the
  // folder case above.
  const std::filesystem::path none = file.parent_path() / "none.csv";
  EXPECT_EQ(error_of([&] { read_correction_table(none); }),
            "人工修正表 " + path_to_utf8(none) + " 无法读取: 文件不存在");
}

}  // namespace
}  // namespace corvane
