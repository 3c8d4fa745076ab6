// A small reader of comma-separated text as spreadsheets write it (quoted fields, CRLF or LF line ends).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One record: its fields, unquoted, and the physical line (1-based) it starts on.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

// Every record of a CSV text, or the line where a quoted field opens and never closes.
struct CsvRecords {
  std::vector<CsvRecord> records;
  std::optional<int> unterminated_quote_line;
};

// Splits `text` into records: fields separated by commas, records by LF or CR LF, a field that starts with
// a double quote runs to its closing quote (doubled quotes, commas and line breaks inside it are text).
// Empty lines are skipped. On an unterminated quote the records before it are returned with its line.
CsvRecords read_csv_records(std::string_view text);

}  // namespace corvane
