// Reading the correction table as Excel writes it: UTF-8 with or without a byte-order mark or GBK, CRLF or
// LF, quoted fields, and the apostrophe the run report puts before a cell a spreadsheet would compute.
#include "dcs_corvane/corrections/correction_table.h"

#include <fmt/format.h>

#include <system_error>

#include "common/csv_records.h"
#include "common/error.h"
#include "common/files.h"
#include "common/gbk.h"
#include "common/text.h"

namespace corvane {
namespace {

[[noreturn]] void throw_unreadable(const std::filesystem::path& file, std::string_view cause) {
  throw CorvaneError(fmt::format("人工修正表 {} 无法读取: {}", path_to_utf8(file), cause));
}

struct DecodedTable {
  std::string text;
  TableEncoding encoding;
};

// The line (1-based) holding the first byte that is not UTF-8; a line feed never sits inside a character.
int first_invalid_utf8_line(std::string_view text) {
  int line = 1;
  for (std::string_view rest : split(text, "\n")) {
    if (!valid_utf8(rest)) break;
    ++line;
  }
  return line;
}

DecodedTable decode_table(std::string_view bytes, const std::filesystem::path& file) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    throw_unreadable(file, "这是 UTF-16 文本; 请在 Excel 中另存为“CSV UTF-8 (逗号分隔)”");
  }
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    const std::string_view text = bytes.substr(kUtf8ByteOrderMark.size());
    // The mark says UTF-8: a stray byte is damage, not another encoding.
    if (!valid_utf8(text)) throw_table_error(file, first_invalid_utf8_line(text), "不是有效的 UTF-8 文本");
    return {std::string(text), TableEncoding::kUtf8Bom};
  }
  if (valid_utf8(bytes)) return {std::string(bytes), TableEncoding::kUtf8};
  // Excel on Chinese Windows saves "CSV (逗号分隔)" in GBK.
  return {decode_gbk(bytes), TableEncoding::kGbk};
}

LineEnd first_line_end(std::string_view text) {
  const size_t feed = text.find('\n');
  if (feed != std::string_view::npos && (feed == 0 || text[feed - 1] != '\r')) return LineEnd::kLf;
  return LineEnd::kCrLf;
}

// The cell of `column`, as the report meant it; a short row's missing cells are empty.
std::string_view field(const CsvRecord& record, int column) {
  if (column < 0 || column >= static_cast<int>(record.fields.size())) return {};
  return correction_cell_text(record.fields[column]);
}

}  // namespace

// The report puts an apostrophe before a text that a spreadsheet would take for a formula (see
// report::append_csv_text_field).
std::string_view correction_cell_text(std::string_view cell) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  if (cell.size() >= 2 && cell[0] == '\'' && kFormulaStarts.find(cell[1]) != std::string_view::npos) {
    cell.remove_prefix(1);
  }
  return cell;
}

CorrectionColumns find_correction_columns(const std::vector<std::string>& header, int line,
                                          const std::filesystem::path& file) {
  CorrectionColumns columns;
  for (int i = 0; i < static_cast<int>(header.size()); ++i) {
    const std::string name = to_lower_ascii(trim_unicode(header[i]));
    int* column = name == "drawing"                            ? &columns.drawing
                  : name == "id"                               ? &columns.id
                  : name == "manual_tag" || name == "人工测点" ? &columns.manual_tag
                  : name == "note" || name == "备注"           ? &columns.note
                                                               : nullptr;
    if (column == nullptr) continue;  // other columns (the report's own) are the engineer's context
    if (*column >= 0) {
      throw_table_error(file, line, fmt::format("表头中的列 {} 出现了两次", trim_unicode(header[i])));
    }
    *column = i;
  }
  std::vector<std::string_view> missing;
  if (columns.drawing < 0) missing.push_back("drawing");
  if (columns.id < 0) missing.push_back("id");
  if (columns.manual_tag < 0) missing.push_back("manual_tag (或 人工测点)");
  if (!missing.empty()) throw_table_error(file, line, fmt::format("表头缺少列 {}", fmt::join(missing, "、")));
  return columns;
}

void throw_table_error(const std::filesystem::path& file, int line, std::string_view cause) {
  throw CorvaneError(fmt::format("人工修正表 {} 第 {} 行: {}", path_to_utf8(file), line, cause));
}

CorrectionTable read_correction_table_bytes(std::string_view bytes, const std::filesystem::path& file) {
  CorrectionTable table;
  table.file = file;
  const DecodedTable decoded = decode_table(bytes, file);
  table.encoding = decoded.encoding;
  table.line_end = first_line_end(decoded.text);
  CsvReader csv(decoded.text);
  CsvRecord record;
  if (!csv.next(record)) {
    if (csv.unterminated_quote_line())
      throw_table_error(file, *csv.unterminated_quote_line(), "引号没有闭合");
    throw_table_error(file, 1, "没有表头 (需要 drawing、id、manual_tag 列)");
  }
  const CorrectionColumns columns = find_correction_columns(record.fields, record.line, file);
  table.header = record.fields;
  while (csv.next(record)) {
    CorrectionRow row;
    row.manual_tag = trim_unicode(field(record, columns.manual_tag));
    if (row.manual_tag.empty()) continue;  // a device nobody has answered yet
    row.line = record.line;
    row.drawing = trim_unicode(field(record, columns.drawing));
    row.id = trim_unicode(field(record, columns.id));
    row.note = std::string(field(record, columns.note));
    if (row.drawing.empty()) throw_table_error(file, row.line, "填了人工测点, 但 drawing 为空");
    if (row.id.empty()) throw_table_error(file, row.line, "填了人工测点, 但 id 为空");
    table.rows.push_back(std::move(row));
  }
  if (csv.unterminated_quote_line()) throw_table_error(file, *csv.unterminated_quote_line(), "引号没有闭合");
  return table;
}

CorrectionTable read_correction_table(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) throw_unreadable(file, "文件不存在");
  if (std::filesystem::is_directory(status)) throw_unreadable(file, "这是一个文件夹");
  std::string bytes;
  try {
    bytes = read_file_bytes(file);
  } catch (const CorvaneError& failure) {
    // The reader's message is "<what> <file>: <system's reason>"; the file is named here already.
    const std::string_view message = failure.what();
    const size_t reason = message.rfind(": ");
    throw_unreadable(file, reason == std::string_view::npos ? message : message.substr(reason + 2));
  }
  return read_correction_table_bytes(bytes, file);
}

}  // namespace corvane
