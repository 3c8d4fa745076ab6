// A small reader of comma-separated text as spreadsheets write it (quoted fields, CRLF or LF line ends).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Where a piece of the text lies: byte offsets [begin, end).
struct CsvSpan {
  size_t begin = 0;
  size_t end = 0;
};

// One record: its fields, unquoted, the physical line (1-based) it starts on, and where it and each of
// its fields lie in the text (so that an editor can keep every byte it does not change).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
  CsvSpan span;                // the whole record, its line end included
  std::vector<CsvSpan> spans;  // each field as written, quotes included
};

// Reads the records of a CSV text one at a time: fields separated by commas, records by LF or CR LF, a
// field that starts with a double quote runs to its closing quote (doubled quotes, commas and line breaks
// inside it are text). Empty lines are skipped.
class CsvReader {
 public:
  // `text` must outlive the reader.
  explicit CsvReader(std::string_view text) : text_(text) {}

  // Reads the next record into `record`, reusing its fields' storage; false at the end of the text or at
  // a quoted field that never closes.
  bool next(CsvRecord& record);

  // The line where a quoted field opens and never closes, once next() has stopped there.
  std::optional<int> unterminated_quote_line() const { return unterminated_quote_line_; }

 private:
  bool skip_line_end();
  bool read_quoted(std::string& field);

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  std::optional<int> unterminated_quote_line_;
};

}  // namespace corvane
