// The correction table (人工修正表): the CSV in which engineers set the tag of a drawing's element by hand.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// How the table's bytes were encoded (a rewrite keeps it).
enum class TableEncoding { kUtf8, kUtf8Bom, kGbk };

// The line end the table was written with (a rewrite keeps it).
enum class LineEnd { kCrLf, kLf };

// One data row that holds a manual tag.
struct CorrectionRow {
  int line = 0;            // physical line (1-based) where the row starts; the header is line 1
  std::string drawing;     // the drawing's file name, trimmed
  std::string id;          // the element id, trimmed
  std::string manual_tag;  // column `manual_tag` or `人工测点`, trimmed; "-" for "not a device"
  std::string note;        // free text, as written (column `note` or `备注`)
};

// A correction table as read.
struct CorrectionTable {
  std::filesystem::path file;                        // where it was read from
  TableEncoding encoding = TableEncoding::kUtf8Bom;  // as found
  LineEnd line_end = LineEnd::kCrLf;                 // the first line's; CRLF when there is no line break
  std::vector<std::string> header;                   // the header's cells, as written
  std::vector<CorrectionRow> rows;                   // rows with a manual tag, in file order
};

// Where the columns the run reads are in a row; -1 when the header lacks one.
struct CorrectionColumns {
  int drawing = -1;
  int id = -1;
  int manual_tag = -1;  // `manual_tag` or `人工测点`
  int note = -1;        // `note` or `备注`
};

// The columns named by the header's cells (header at line `line` of `file`). Throws CorvaneError "人工修正表
// <file> 第 <line> 行: <cause>" for a column named twice and for a missing drawing, id or manual-tag column.
CorrectionColumns find_correction_columns(const std::vector<std::string>& header, int line,
                                          const std::filesystem::path& file);

// A cell as the report meant it: without the apostrophe the report puts before a formula-looking text.
std::string_view correction_cell_text(std::string_view cell);

// Reads the table at `file`. Throws CorvaneError "人工修正表 <file> 无法读取: <cause>" for a file that cannot
// be read and "人工修正表 <file> 第 <n> 行: <cause>" for a table without header, without a needed column,
// with an unterminated quote or with a manual tag whose drawing or id is empty.
CorrectionTable read_correction_table(const std::filesystem::path& file);

// The same for the table's bytes; `file` names it in errors.
CorrectionTable read_correction_table_bytes(std::string_view bytes, const std::filesystem::path& file);

// A correction-table error: "人工修正表 <file> 第 <line> 行: <cause>".
[[noreturn]] void throw_table_error(const std::filesystem::path& file, int line, std::string_view cause);

}  // namespace corvane
