// Editing a correction table in place: the bytes of the rows an edit does not touch are copied as they are,
// and the edited table is read back as the run reads it before anything is written.
#include "dcs_corvane/corrections/correction_table_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "common/csv_records.h"
#include "common/error.h"
#include "common/files.h"
#include "common/gbk.h"
#include "common/text.h"
#include "dcs_corvane/corrections/correction_table.h"
#include "dcs_corvane/corrections/manual_tags.h"
#include "dcs_corvane/report/devices_csv.h"
#include "software2_point_injector/manual_corrections.h"

namespace corvane {
namespace {

[[noreturn]] void throw_edit_error(const std::filesystem::path& file, std::string_view cause) {
  throw CorvaneError(fmt::format("人工修正表 {}: {}", path_to_utf8(file), cause));
}

// The table as the CSV reader sees its bytes. GBK keeps commas, quotes and line ends as single bytes that
// never occur inside a character, so the records of the undecoded bytes are the records of the text.
struct RawTable {
  std::string_view mark;  // the byte-order mark or ""
  std::string_view body;  // the rest
  CorrectionTable read;   // as the run reads it
  CorrectionColumns columns;
};

// A row that names the edited element.
struct MatchingRow {
  CsvRecord record;
  std::string tag;        // its manual tag, trimmed
  bool keys_only = true;  // no cell but drawing, id and manual tag holds text
};

// A byte range of the body and what replaces it.
struct Splice {
  size_t begin = 0;
  size_t end = 0;
  std::string text;
};

std::string decoded(std::string_view cell, TableEncoding encoding) {
  return encoding == TableEncoding::kGbk ? decode_gbk(cell) : std::string(cell);
}

std::string row_cell(const CsvRecord& record, int column, TableEncoding encoding) {
  if (column < 0 || column >= static_cast<int>(record.fields.size())) return {};
  return trim_unicode(correction_cell_text(decoded(record.fields[column], encoding)));
}

// One cell as the table's bytes: quoted when it holds a comma, quote or line break, an apostrophe before
// a formula-looking text as the report writes it; "-" (not a device) as the engineer types it.
std::string table_cell(std::string_view text, TableEncoding encoding, const std::filesystem::path& file) {
  const std::string cell = text == "-" ? std::string(text) : report::csv_text_field(text);
  if (encoding != TableEncoding::kGbk) return cell;
  std::optional<std::string> gbk = encode_gbk(cell);
  if (!gbk) throw_edit_error(file, fmt::format("表是 GBK 编码, 无法写入 “{}”", text));
  return *std::move(gbk);
}

std::string line_end_text(LineEnd line_end) { return line_end == LineEnd::kCrLf ? "\r\n" : "\n"; }

RawTable parse_raw(std::string_view bytes, const std::filesystem::path& file) {
  RawTable raw;
  raw.read = read_correction_table_bytes(bytes, file);
  raw.mark = raw.read.encoding == TableEncoding::kUtf8Bom ? kUtf8ByteOrderMark : std::string_view();
  raw.body = bytes.substr(raw.mark.size());
  // Bytes that are no GBK characters are dropped when the table is read, so its records need not be those
  // of the bytes: such a table is not edited in place (Excel never writes one).
  if (raw.read.encoding == TableEncoding::kGbk && encode_gbk(decode_gbk(raw.body)) != raw.body)
    throw_edit_error(file, "表中有不能按 GBK 读取的字节, 无法在原处修改; 请在表格程序中另存为 CSV 后再修正");
  raw.columns = find_correction_columns(raw.read.header, 1, file);
  return raw;
}

std::vector<MatchingRow> matching_rows(const RawTable& raw, const CorrectionEdit& edit) {
  std::vector<MatchingRow> rows;
  CsvReader csv(raw.body);
  MatchingRow row;
  if (!csv.next(row.record)) return rows;  // the header
  const CorrectionColumns& columns = raw.columns;
  const TableEncoding encoding = raw.read.encoding;
  while (csv.next(row.record)) {
    const CsvRecord& record = row.record;
    if (row_cell(record, columns.id, encoding) != edit.id) continue;
    const std::string drawing = row_cell(record, columns.drawing, encoding);
    if (drawing.empty() || !names_drawing(drawing, edit.drawing)) continue;
    row.tag = row_cell(record, columns.manual_tag, encoding);
    row.keys_only = true;
    for (int i = 0; i < static_cast<int>(record.fields.size()); ++i) {
      if (i == columns.drawing || i == columns.id || i == columns.manual_tag) continue;
      if (!trim_unicode(decoded(record.fields[i], encoding)).empty()) row.keys_only = false;
    }
    rows.push_back(row);
  }
  return rows;
}

// Puts `cell` (table bytes) into the manual-tag cell of `record`, adding the cells a short row lacks.
Splice set_cell(const CsvRecord& record, int column, std::string cell) {
  const auto count = static_cast<int>(record.spans.size());
  if (column < count) return {record.spans[column].begin, record.spans[column].end, std::move(cell)};
  const size_t end = record.spans.back().end;
  return {end, end, std::string(static_cast<size_t>(column - count + 1), ',') + cell};
}

// A new row with the table's columns, after a line end that the body may lack.
Splice appended_row(const RawTable& raw, const CorrectionEdit& edit, const std::string& tag,
                    const std::filesystem::path& file) {
  const TableEncoding encoding = raw.read.encoding;
  const std::string line_end = line_end_text(raw.read.line_end);
  std::string text = raw.body.ends_with('\n') ? "" : line_end;
  for (size_t i = 0; i < raw.read.header.size(); ++i) {
    const auto column = static_cast<int>(i);
    std::string_view value;
    if (column == raw.columns.drawing) {
      value = edit.drawing;
    } else if (column == raw.columns.id) {
      value = edit.id;
    } else if (column == raw.columns.manual_tag) {
      value = tag;
    } else if (auto it = edit.new_row_cells.find(to_lower_ascii(trim_unicode(raw.read.header[i])));
               it != edit.new_row_cells.end()) {
      value = it->second;
    }
    if (i > 0) text.push_back(',');
    if (!value.empty()) text += table_cell(value, encoding, file);
  }
  text += line_end;
  return {raw.body.size(), raw.body.size(), std::move(text)};
}

// The splices that give the element `tag` (set) or no correction (tag ""), and what they do.
std::vector<Splice> plan_edit(const RawTable& raw, const CorrectionEdit& edit, const std::string& tag,
                              const std::filesystem::path& file, CorrectionChange& change) {
  const std::vector<MatchingRow> rows = matching_rows(raw, edit);
  const int column = raw.columns.manual_tag;
  std::vector<Splice> splices;
  change = CorrectionChange::kNone;
  const auto tagged = [](const MatchingRow& row) { return !row.tag.empty(); };
  if (tag.empty()) {  // undo
    for (const MatchingRow& row : rows) {
      if (!tagged(row)) continue;
      if (row.keys_only) {
        splices.push_back({row.record.span.begin, row.record.span.end, {}});
        change = CorrectionChange::kRemoved;
      } else {
        splices.push_back(set_cell(row.record, column, {}));
        if (change == CorrectionChange::kNone) change = CorrectionChange::kChanged;
      }
    }
    return splices;
  }
  const std::string cell = table_cell(tag, raw.read.encoding, file);
  if (std::any_of(rows.begin(), rows.end(), tagged)) {
    for (const MatchingRow& row : rows) {
      if (!tagged(row) || row.tag == tag) continue;
      splices.push_back(set_cell(row.record, column, cell));
      change = CorrectionChange::kChanged;
    }
  } else if (!rows.empty()) {
    splices.push_back(set_cell(rows.back().record, column, cell));
    change = CorrectionChange::kChanged;
  } else {
    splices.push_back(appended_row(raw, edit, tag, file));
    change = CorrectionChange::kAdded;
  }
  return splices;
}

std::string spliced(const RawTable& raw, std::vector<Splice> splices) {
  std::sort(splices.begin(), splices.end(),
            [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
  std::string out(raw.mark);
  size_t kept = 0;
  for (const Splice& splice : splices) {
    out.append(raw.body.substr(kept, splice.begin - kept));
    out += splice.text;
    kept = splice.end;
  }
  out.append(raw.body.substr(kept));
  return out;
}

std::string new_table_bytes() {
  return fmt::format("{}{}\r\n", kUtf8ByteOrderMark, kNewCorrectionTableHeader);
}

}  // namespace

EditedCorrectionTable edit_correction_table_bytes(const std::optional<std::string>& bytes,
                                                  const std::filesystem::path& file,
                                                  const CorrectionEdit& edit, std::string_view unit_prefix) {
  CorrectionEdit trimmed = edit;
  trimmed.drawing = trim_unicode(edit.drawing);
  trimmed.id = trim_unicode(edit.id);
  const std::string tag = trim_unicode(edit.manual_tag);
  const std::string full_tag = tag.empty() ? std::string() : manual_full_tag(tag, unit_prefix);
  if (trimmed.drawing.empty() || trimmed.id.empty()) throw_edit_error(file, "修正的元素缺少图纸名或 id");

  EditedCorrectionTable edited{bytes ? *bytes : new_table_bytes(), {}};
  const RawTable raw = parse_raw(edited.bytes, file);
  std::vector<Splice> splices = plan_edit(raw, trimmed, tag, file, edited.result.change);
  if (edited.result.change == CorrectionChange::kNone) {
    edited.result.corrections = raw.read.rows.size();
    if (!bytes) edited.bytes.clear();  // no table made for nothing
    return edited;
  }
  std::string new_bytes = spliced(raw, std::move(splices));
  // The run must take the new table, and take it as meant.
  const CorrectionTable read = read_correction_table_bytes(new_bytes, file);
  const ManualCorrections corrections = build_manual_corrections(read, unit_prefix);
  const ManualCorrection* taken = find_correction(corrections.find(trimmed.drawing), trimmed.id);
  if (tag.empty() ? taken != nullptr : taken == nullptr || taken->tag != full_tag) {
    throw_edit_error(file, fmt::format("表中以另一个名称列出了图纸 {}, 运行时不会采用这处修正; 请在表中修改",
                                       trimmed.drawing));
  }
  edited.bytes = std::move(new_bytes);
  edited.result.corrections = read.rows.size();
  return edited;
}

CorrectionEditResult edit_correction_table(const std::filesystem::path& file, const CorrectionEdit& edit,
                                           std::string_view unit_prefix) {
  std::optional<std::string> bytes;
  if (path_exists(file)) bytes = read_file_bytes(file);
  const EditedCorrectionTable edited = edit_correction_table_bytes(bytes, file, edit, unit_prefix);
  if (edited.result.change != CorrectionChange::kNone) {
    write_file_atomic(file, edited.bytes, Durability::kOnDisk);
  }
  return edited.result;
}

}  // namespace corvane
