// Fuzz target: the bytes as a correction table, read and turned into the corrections of a run with a unit
// prefix; then one element corrected and the correction undone, as the preview does.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/text.h"
#include "dcs_corvane/corrections/correction_table.h"
#include "dcs_corvane/corrections/correction_table_edit.h"
#include "dcs_corvane/corrections/manual_tags.h"
#include "fuzz_support.h"

namespace {

using namespace corvane;

void check_rows(const CorrectionTable& table) {
  int last_line = 1;
  for (const CorrectionRow& row : table.rows) {
    fuzzing::require(row.line > last_line, "rows out of file order or on the header's line");
    last_line = row.line;
    fuzzing::require(!row.drawing.empty() && !row.id.empty() && !row.manual_tag.empty(),
                     "row with an empty key");
    fuzzing::require(
        valid_utf8(row.drawing) && valid_utf8(row.id) && valid_utf8(row.manual_tag) && valid_utf8(row.note),
        "row text is not UTF-8");
  }
}

void check_corrections(const CorrectionTable& table, const ManualCorrections& corrections) {
  fuzzing::require(corrections.size() <= table.rows.size(), "more corrections than rows");
  for (const CorrectionRow& row : table.rows) {
    const ManualCorrection* correction = find_correction(corrections.find(row.drawing), row.id);
    fuzzing::require(correction != nullptr, "a row's correction cannot be found");
    const std::string& tag = correction->tag;
    fuzzing::require(tag.empty() || tag.starts_with("DCS05."), "tag without the run's prefix");
    // The tag goes into quoted literals of the viewer's scripts.
    fuzzing::require(tag.find_first_of("\"'\\<>&\n\r") == std::string::npos, "tag with a refused character");
  }
}

// The correction of (drawing, id) in the table `bytes` as a run reads it; nullptr when none.
std::optional<std::string> tag_in(const std::string& bytes, const std::string& drawing,
                                  const std::string& id) {
  const CorrectionTable table = read_correction_table_bytes(bytes, "fuzz.csv");
  const ManualCorrections corrections = build_manual_corrections(table, "DCS05.");
  const ManualCorrection* correction = find_correction(corrections.find(drawing), id);
  return correction ? std::optional<std::string>(correction->tag) : std::nullopt;
}

// Sets the tag of the first row's element (or of a new one), then undoes it: what the table says after each
// edit must be what was asked.
void check_edit(std::string_view bytes, const CorrectionTable& table) {
  const std::string drawing = table.rows.empty() ? "a.svg" : table.rows.front().drawing;
  const std::string id = table.rows.empty() ? "g1" : table.rows.front().id;
  CorrectionEdit edit{drawing, id, "P1", {{"output", "o.svg"}, {"tag", "DCS05.X"}}};
  const EditedCorrectionTable set =
      edit_correction_table_bytes(std::string(bytes), "fuzz.csv", edit, "DCS05.");
  fuzzing::require(tag_in(set.bytes, drawing, id) == "DCS05.P1", "the saved tag is not what the table says");
  edit.manual_tag.clear();
  const EditedCorrectionTable undone = edit_correction_table_bytes(set.bytes, "fuzz.csv", edit, "DCS05.");
  fuzzing::require(!tag_in(undone.bytes, drawing, id), "an undone correction is still in the table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const CorrectionTable table = read_correction_table_bytes(bytes, "fuzz.csv");
    check_rows(table);
    check_corrections(table, build_manual_corrections(table, "DCS05."));
    check_edit(bytes, table);
  } catch (const CorvaneError&) {
    // A bad table is refused with a message; only crashes and broken invariants are findings.
  }
  return 0;
}
