#include "dcs_corvane/report_prepare.h"

#include <utility>
#include <vector>

#include "dcs_corvane/report_csv.h"
#include "dcs_corvane/report_json.h"

namespace corvane {

void prepare_step2_drawing(Step2DrawingRecord& drawing) {
  PreparedDrawingText text = prepare_step2_json(drawing);
  append_step2_csv_rows(drawing, text.csv_rows);
  text.tally = tally_drawing(drawing.result);
  drawing.prepared = std::move(text);
  // Swapped with empty ones so that their memory is given back, not kept as capacity.
  std::vector<DeviceRecord>().swap(drawing.result.devices);
  std::vector<ValueTextRecord>().swap(drawing.result.value_texts);
  std::vector<BarRecord>().swap(drawing.result.bars);
}

}  // namespace corvane
