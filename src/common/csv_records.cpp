// Reading CSV records field by field, counting physical lines so that errors can name them.
#include "common/csv_records.h"

#include <algorithm>

namespace corvane {

bool CsvReader::skip_line_end() {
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

bool CsvReader::next(CsvRecord& record) {
  if (unterminated_quote_line_) return false;
  // Empty lines hold no record.
  while (pos_ < text_.size() && skip_line_end()) continue;
  if (pos_ >= text_.size()) return false;
  record.line = line_;
  record.span.begin = pos_;
  size_t count = 0;
  for (;;) {
    if (count == record.fields.size()) record.fields.emplace_back();
    if (count == record.spans.size()) record.spans.emplace_back();
    CsvSpan& span = record.spans[count];
    std::string& field = record.fields[count++];
    field.clear();
    span.begin = pos_;
    if (pos_ < text_.size() && text_[pos_] == '"' && !read_quoted(field)) return false;
    // Unquoted text, or what follows a closing quote before the separator (kept, as spreadsheets do); the
    // carriage return of a CR LF belongs to the line end.
    size_t end = std::min(text_.find_first_of(",\n", pos_), text_.size());
    if (end < text_.size() && text_[end] == '\n' && end > pos_ && text_[end - 1] == '\r') --end;
    field.append(text_.substr(pos_, end - pos_));
    pos_ = end;
    span.end = end;
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      continue;  // at the very end of the text, an empty last field
    }
    if (pos_ < text_.size()) skip_line_end();
    record.span.end = pos_;
    record.fields.resize(count);
    record.spans.resize(count);
    return true;
  }
}

bool CsvReader::read_quoted(std::string& field) {
  const int quote_line = line_;
  ++pos_;
  for (;;) {
    const size_t quote = text_.find('"', pos_);
    const std::string_view chunk =
        text_.substr(pos_, quote == std::string_view::npos ? std::string_view::npos : quote - pos_);
    line_ += static_cast<int>(std::count(chunk.begin(), chunk.end(), '\n'));
    field.append(chunk);
    if (quote == std::string_view::npos) {
      unterminated_quote_line_ = quote_line;
      return false;
    }
    pos_ = quote + 1;
    if (pos_ >= text_.size() || text_[pos_] != '"') return true;
    field.push_back('"');  // a doubled quote is one quote of the text
    ++pos_;
  }
}

}  // namespace corvane
