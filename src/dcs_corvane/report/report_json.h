// The run report as JSON (report.json, and the data of index.html).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "dcs_corvane/report/run_report.h"

namespace corvane::report {

// Receives a written text piece by piece.
using TextSink = std::function<void(std::string_view)>;

// Receives the page's share of the report text while report.json is written.
struct ReportPageSinks {
  // The page's data: the report's text with each step-2 drawing's page entry (page_entry.h) in place of
  // its object; a step-1 report's text as it is.
  TextSink data;
  // Each step-2 drawing's object of report.json, with its index among the drawings.
  std::function<void(size_t index, std::string_view object)> drawing;
};

// Writes the report as compact JSON text (Chinese unescaped, stray bytes replaced) to `sink`, one drawing
// at a time, a top-level member or a drawing a line, and the page's share of it to `page` when given.
// Picture links of step-2 drawings are URLs relative to `report_dir`, the folder the report will stand in.
// `changes`: what changed since the report it replaces (a step-2 report writes null without one).
void emit_report_json(const RunReport& report, const std::filesystem::path& report_dir, const TextSink& sink,
                      const ReportPageSinks* page = nullptr, const RunChanges* changes = nullptr);

// A step-2 drawing's object of report.json as text, but for the value of "picture" (a link relative to
// where the report is written): fills `json_before_picture` and `json_after_picture`.
PreparedDrawingText prepare_step2_json(const Step2DrawingRecord& drawing);

// A device's object of report.json as text.
void append_device_json(std::string& out, const DeviceRecord& device);

// A link from `from_dir` to `target` as a relative URL with every segment percent-encoded
// ("../2/%E7%96%8F.svg"); an absolute file:// URL when no relative path exists (another drive).
std::string relative_file_url(const std::filesystem::path& from_dir, const std::filesystem::path& target);

}  // namespace corvane::report
