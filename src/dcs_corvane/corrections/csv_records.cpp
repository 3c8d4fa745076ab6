// Reading CSV records field by field, counting physical lines so that errors can name them.
#include "dcs_corvane/corrections/csv_records.h"

namespace corvane {
namespace {

// Walks the text once; `line` follows every line feed, inside quotes too.
class CsvScanner {
 public:
  explicit CsvScanner(std::string_view text) : text_(text) {}

  CsvRecords read() {
    CsvRecords out;
    while (pos_ < text_.size()) {
      if (skip_line_end()) continue;  // an empty line holds no record
      CsvRecord record{line_, {}};
      if (!read_record(record.fields)) {
        out.unterminated_quote_line = quote_line_;
        break;
      }
      out.records.push_back(std::move(record));
    }
    return out;
  }

 private:
  // Consumes a line end at the current position, if there is one.
  bool skip_line_end() {
    if (text_[pos_] == '\n') {
      pos_ += 1;
    } else if (text_.substr(pos_, 2) == "\r\n") {
      pos_ += 2;
    } else {
      return false;
    }
    ++line_;
    return true;
  }

  // Reads fields up to the end of the record; false at an unterminated quote.
  bool read_record(std::vector<std::string>& fields) {
    for (;;) {
      std::string field;
      if (pos_ < text_.size() && text_[pos_] == '"' && !read_quoted(field)) return false;
      // Unquoted text, or what follows a closing quote before the separator (kept, as spreadsheets do).
      while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' &&
             text_.substr(pos_, 2) != "\r\n") {
        field.push_back(text_[pos_++]);
      }
      fields.push_back(std::move(field));
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size()) skip_line_end();
      return true;
    }
  }

  // Reads a quoted field from its opening quote through its closing quote.
  bool read_quoted(std::string& field) {
    quote_line_ = line_;
    ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          field.push_back('"');
          ++pos_;
          continue;
        }
        return true;
      }
      if (c == '\n') ++line_;
      field.push_back(c);
    }
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  int quote_line_ = 0;
};

}  // namespace

CsvRecords read_csv_records(std::string_view text) { return CsvScanner(text).read(); }

}  // namespace corvane
