// The files and folders that live beside a step's output folder: its report and its correction table.
#pragma once

#include <filesystem>
#include <string_view>

namespace corvane::report {

// The sibling of an output folder named after it with `suffix` appended (…/2 + "-report" -> …/2-report).
// "…/2/", "…/2/." and "…/x/../2" name the same folder as "…/2"; a relative "." is made absolute first.
std::filesystem::path output_sibling(const std::filesystem::path& output_dir, std::string_view suffix);

// The report folder of an output folder: …/2 -> …/2-report.
std::filesystem::path default_report_dir(const std::filesystem::path& output_dir);

// The correction table of a step-2 output folder: …/2 -> …/2-overrides.csv.
std::filesystem::path default_overrides_file(const std::filesystem::path& output_dir);

// The correction table beside the report read from `report_file`, wherever the report says its run wrote:
// …/2-report/report.json -> …/2-overrides.csv (the table of …/2 when the report sits where its run put
// it), …/R/report.json -> …/R-overrides.csv, and a report file of another name beside it after its stem
// (…/saved.json -> …/saved-overrides.csv, …/2-report.json -> …/2-overrides.csv).
std::filesystem::path overrides_file_beside_report(const std::filesystem::path& report_file);

}  // namespace corvane::report
