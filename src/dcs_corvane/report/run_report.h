// What a batch run did to every drawing, recorded while it works, for the run report.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dcs_corvane/run/step.h"
#include "software1_dcs_translator/native_use_report.h"
#include "software2_point_injector/injection_result.h"
#include "software2_point_injector/library_read_failures.h"

namespace corvane::report {

// One display of a step-1 run.
struct Step1DrawingRecord {
  std::string file;                        // the display's file name as listed
  bool ok = false;                         // converted and written
  std::string error;                       // the failure text when not ok
  std::optional<std::string> native_file;  // full path of the paired native file, if any
  int devices = 0;                         // physical_equipment_tagged
  int telemetry = 0;                       // telemetry_lables
  int bars = 0;                            // bars_attached
  int jump_calls = 0;                      // nav_buttons_attached
  NativeUseReport native_use;
};

// How many devices of a step-2 drawing fall into each confidence class, and how many value texts it has.
struct DrawingTally {
  int devices = 0;
  int confirmed = 0;
  int inferred = 0;
  int guessed = 0;
  int missing = 0;
  int manual = 0;
  int excluded = 0;
  int not_in_library = 0;  // tagged devices whose point name the library does not know
  int value_texts = 0;
};
DrawingTally tally_drawing(const InjectionResult& result);

// A step-2 drawing's share of the report as text, made on a helper thread while the run goes on, so that
// the end of the run only writes text.
struct PreparedDrawingText {
  std::string json_before_picture;  // its object of report.json up to the value of "picture"
  std::string json_after_picture;   // the rest of that object
  std::string csv_rows;             // its rows of devices.csv
  std::string page_entry;           // its entry in the page's data (see page_entry.h)
  DrawingTally tally;
};

// A drawing whose text went into the run's ReportSpool: the sizes of its parts there, in drawing order.
struct SpooledDrawing {
  size_t json_before_picture = 0;
  size_t json_after_picture = 0;
  size_t csv_rows = 0;
  size_t page_entry = 0;
  DrawingTally tally;
};

class ReportSpool;

// One device as a run left it, kept for the comparison with the next run's report.
struct DeviceOutcome {
  std::string id;
  std::string tag;
  std::string confidence;  // the class's name
};

// One drawing of a step-2 run.
struct Step2DrawingRecord {
  std::string file;        // the intermediate SVG's file name as listed
  bool ok = false;         // injected and written
  std::string error;       // the failure text when not ok
  InjectionResult result;  // counters, output path and per-element records when ok (the per-element
                           // records emptied once the drawing is spooled)
  std::optional<SpooledDrawing> spooled;  // set when its report text is in the run's spool
  std::vector<DeviceOutcome> outcomes;    // every device's tag and class, kept when the records are freed
};

// The devices of a drawing as the run left them.
std::vector<DeviceOutcome> device_outcomes(const InjectionResult& result);

// A correction table row that the run did not apply, and why.
struct UnusedCorrection {
  int line = 0;
  std::string drawing;
  std::string id;
  std::string reason;
};

// What the run's correction table did.
struct OverridesSummary {
  std::string file;  // the table's path (UTF-8)
  int rows = 0;      // rows that give a tag
  int applied = 0;   // elements whose tag a row gave
  std::vector<UnusedCorrection> unused;
};

// A device of the report, named by its drawing.
struct ListedDevice {
  std::string drawing;
  std::string id;
  std::string tag;
  std::string confidence;
};

// A device whose tag or class differs from the one in the previous report.
struct ChangedDevice {
  std::string drawing;
  std::string id;
  std::string old_tag;
  std::string new_tag;
  std::string old_class;
  std::string new_class;
};

// What changed since the report that a new report replaces.
struct RunChanges {
  std::string previous_finished_at;
  std::vector<ChangedDevice> changed;
  std::vector<ListedDevice> added;
  std::vector<ListedDevice> removed;
};

// A SAMA sheet that annotations named and the library does not hold, with the drawing that named it first.
struct MissingSheet {
  int drop = 0;
  int sheet = 0;
  std::string first_named_by;
};

// Totals over the drawings of one run, as the report and the KPI cards show them.
struct RunTotals {
  int drawings = 0;
  int succeeded = 0;
  int failed = 0;
  // Step 1.
  int native_found = 0;
  int native_bound = 0;
  int native_unbound = 0;
  int devices_bound = 0;
  int telemetry_bound = 0;
  int bars_bound = 0;
  int jump_calls = 0;
  int unused_native_files = 0;
  // Step 2.
  int devices = 0;  // annotated device elements resolved
  int tagged = 0;   // of these, devices that got a point tag
  int confirmed = 0;
  int inferred = 0;
  int guessed = 0;
  int missing = 0;
  int manual = 0;          // devices whose tag a correction gave
  int excluded = 0;        // elements a correction marked as no device
  int not_in_library = 0;  // tagged devices whose point name the library does not know
  int telemetry = 0;       // telemetry fields written
  int alarm_texts = 0;
  int bars = 0;
  int padlocks = 0;
  int button_boxes = 0;
  int triangles = 0;
  int missing_sheets = 0;
  int library_read_failures = 0;  // library files that could not be read
};

// Everything a run recorded; one of the two drawing lists is filled, by step.
struct RunReport {
  Step step = Step::kStep1;
  std::string input_dir;    // as given to the run (UTF-8)
  std::string output_dir;   // as given to the run (UTF-8)
  std::string native_dir;   // step 1
  std::string sama_dir;     // step 2
  std::string prefix;       // step 2: the normalised unit prefix
  std::string finished_at;  // local time "YYYY-MM-DD HH:MM:SS"
  std::string seconds;      // elapsed time as the run log shows it
  std::vector<Step1DrawingRecord> step1;
  std::vector<std::string> unused_native_files;  // step 1: full paths that no display was paired with
  std::vector<Step2DrawingRecord> step2;
  std::vector<MissingSheet> missing_sheets;               // step 2
  std::vector<LibraryReadFailure> library_read_failures;  // step 2: by path
  std::shared_ptr<ReportSpool> spool;                     // step 2: the text of the spooled drawings
  std::optional<OverridesSummary> overrides;              // step 2: set when a correction table was read

  RunTotals totals() const;
};

// Local time of now as "YYYY-MM-DD HH:MM:SS".
std::string local_time_text();

// A whole number with a comma between groups of three digits ("4,280").
std::string thousands_text(long long n);

// The share of native objects bound, "99.50%"; "—" when the run found none.
std::string bind_rate_text(const RunTotals& totals);

}  // namespace corvane::report
