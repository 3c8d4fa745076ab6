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

// Reads the table at `file`. Throws CorvaneError "人工修正表 <file> 无法读取: <cause>" for a file that cannot
// be read and "人工修正表 <file> 第 <n> 行: <cause>" for a table without header, without a needed column,
// with an unterminated quote or with a manual tag whose drawing or id is empty.
CorrectionTable read_correction_table(const std::filesystem::path& file);

// The same for the table's bytes; `file` names it in errors.
CorrectionTable read_correction_table_bytes(std::string_view bytes, const std::filesystem::path& file);

// A correction-table error: "人工修正表 <file> 第 <line> 行: <cause>".
[[noreturn]] void throw_table_error(const std::filesystem::path& file, int line, std::string_view cause);

}  // namespace corvane
