// Fuzz target: the bytes as a correction table, read and turned into the corrections of a run with a unit
// prefix.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "common/text.h"
#include "dcs_corvane/corrections/correction_table.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const CorrectionTable table = read_correction_table_bytes(bytes, "fuzz.csv");
    check_rows(table);
    check_corrections(table, build_manual_corrections(table, "DCS05."));
  } catch (const CorvaneError&) {
    // A bad table is refused with a message; only crashes and broken invariants are findings.
  }
  return 0;
}
