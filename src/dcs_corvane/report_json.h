// The run report as JSON (report.json, and the data of index.html).
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "dcs_corvane/run_report.h"

namespace corvane {

// The whole report as an ordered JSON object. Picture links of step-2 drawings are URLs relative
// to `report_dir`, the folder the report will stand in.
nlohmann::ordered_json report_to_json(const RunReport& report, const std::filesystem::path& report_dir);

// The JSON text as written to report.json: pretty, Chinese unescaped, stray bytes replaced.
std::string report_json_text(const nlohmann::ordered_json& json);

// A link from `from_dir` to `target` as a relative URL with every segment percent-encoded
// ("../2/%E7%96%8F.svg"); an absolute file:// URL when no relative path exists (another drive).
std::string relative_file_url(const std::filesystem::path& from_dir, const std::filesystem::path& target);

}  // namespace corvane
