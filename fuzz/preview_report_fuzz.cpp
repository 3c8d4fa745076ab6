// Fuzz target: the bytes as a run report (report.json) that the preview reads, as an engineer may have
// edited it or a stopped program cut it short; it is read or refused with a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "common/plain_file_name.h"
#include "dcs_corvane/preview/run_report_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const preview::PreviewReport report = preview::read_preview_report_text(text, "report.json");
    for (const preview::ReportDrawing& drawing : report.drawings) {
      // A name the preview joins to a folder never leads out of it.
      fuzzing::require(drawing.file.empty() || is_plain_file_name(drawing.file),
                       "a drawing name that is no plain file name");
      fuzzing::require(!drawing.output || is_plain_file_name(*drawing.output),
                       "an output name that is no plain file name");
      for (const preview::Mark& mark : drawing.marks) {
        fuzzing::require(
            mark.mark_class == preview::mark_class_from_name(preview::mark_class_name(mark.mark_class)),
            "a mark class that does not name itself");
        (void)preview::outline_box(mark);
        (void)preview::stage_label(mark.stage);
      }
    }
  } catch (const CorvaneError&) {
    // A report that cannot be read is refused with a message naming it.
  }
  return 0;
}
