// Setting or clearing the manual tag of one drawing element in a correction table, keeping every other byte.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The header of a table that an edit creates (UTF-8 with a byte-order mark, CRLF line ends).
inline constexpr std::string_view kNewCorrectionTableHeader = "drawing,id,manual_tag,note";

// One element's new manual tag.
struct CorrectionEdit {
  // The drawing's step-2 input file name; rows naming it by its pinyin output name match too, as in a run.
  std::string drawing;
  std::string id;          // the element id
  std::string manual_tag;  // as the engineer wrote it; "-" for "not a device"; "" undoes the correction
  // Cells of a new row by lower-case column name (output, tag, stage, class, in_library); a column the
  // table lacks is left out.
  std::map<std::string, std::string> new_row_cells;
};

// What an edit did to the table.
enum class CorrectionChange {
  kNone,     // the table already said so; nothing written
  kAdded,    // a row was appended
  kChanged,  // manual-tag cells were set or cleared
  kRemoved,  // undo removed a row that held nothing but the drawing, the id and the tag
};

// The outcome of an edit.
struct CorrectionEditResult {
  CorrectionChange change = CorrectionChange::kNone;
  size_t corrections = 0;  // rows with a manual tag after the edit
};

// An edit applied to a table's bytes.
struct EditedCorrectionTable {
  std::string bytes;  // the whole new table; the old bytes when nothing changed ("" when there was no table)
  CorrectionEditResult result;
};

// Applies `edit` to the table `bytes` (nullopt: there is no table yet, one is made with
// kNewCorrectionTableHeader) named `file` in errors. Only the manual-tag cells of the rows naming the
// element change: with a tag, every such row that holds one (they agree, or the run would refuse the
// table), else the last such row, else a row appended with the table's columns; undo clears them and
// removes a row left with nothing but its drawing and id. The encoding, byte-order mark and line end stay.
// The new table is read back as a run under `unit_prefix` reads it before it is returned. Throws
// CorvaneError: the cause alone for a refused tag (manual_full_tag); naming the file for a bad table, a
// tag that GBK cannot encode in a GBK table, or an edit the run would not take.
EditedCorrectionTable edit_correction_table_bytes(const std::optional<std::string>& bytes,
                                                  const std::filesystem::path& file,
                                                  const CorrectionEdit& edit, std::string_view unit_prefix);

// Applies `edit` to the table at `file` (made when missing) and writes it whole at once, synced to the
// disk; nothing is written when nothing changes. Errors as above, and those of write_file_atomic (a file
// held open, read-only or without rights), the old file left as it was.
CorrectionEditResult edit_correction_table(const std::filesystem::path& file, const CorrectionEdit& edit,
                                           std::string_view unit_prefix);

}  // namespace corvane
