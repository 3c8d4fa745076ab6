// A step-2 drawing's share of the run report, made on a helper thread as soon as the drawing is written.
#include "dcs_corvane/report/drawing_text.h"

#include <utility>
#include <vector>

#include "dcs_corvane/report/devices_csv.h"
#include "dcs_corvane/report/page_entry.h"
#include "dcs_corvane/report/report_json.h"

namespace corvane::report {

PreparedDrawingText prepare_step2_drawing(const Step2DrawingRecord& drawing) {
  PreparedDrawingText text = prepare_step2_json(drawing);
  append_step2_csv_rows(drawing, text.csv_rows);
  text.page_entry = prepare_page_entry(drawing);
  text.tally = tally_drawing(drawing.result);
  return text;
}

void release_drawing_records(Step2DrawingRecord& drawing) {
  // Swapped with empty ones so that their memory is given back, not kept as capacity.
  std::vector<DeviceRecord>().swap(drawing.result.devices);
  std::vector<ValueTextRecord>().swap(drawing.result.value_texts);
  std::vector<BarRecord>().swap(drawing.result.bars);
}

}  // namespace corvane::report
