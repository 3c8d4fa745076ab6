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

}  // namespace corvane::report
