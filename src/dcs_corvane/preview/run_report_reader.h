// Reading the per-drawing data of a step-2 run report (report.json) for the preview.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dcs_corvane/preview/preview_marks.h"

namespace corvane::preview {

// One drawing of the report.
struct ReportDrawing {
  std::string file;                   // the intermediate SVG's file name
  std::optional<std::string> output;  // the final SVG's file name; none when the drawing failed
  bool failed = false;
  std::string error;
  std::vector<Mark> marks;  // devices, then telemetry fields, then bars, in report order
  // The first name the report gives the drawing (output, then file) that is no plain file name; then
  // `file` and `output` are empty and `marks` none, so that nothing of the drawing is ever opened.
  std::optional<std::string> unusable_name;
};

// What the preview takes from a step-2 report.
struct PreviewReport {
  std::vector<ReportDrawing> drawings;
};

// Reads `report_json`. Throws CorvaneError naming the file and the cause when it cannot be read, is
// no JSON, is not a step-2 report or lacks a field the preview needs.
PreviewReport read_preview_report(const std::filesystem::path& report_json);

// The same for the text of a report; `report_json` names it in errors.
PreviewReport read_preview_report_text(std::string_view text, const std::filesystem::path& report_json);

}  // namespace corvane::preview
