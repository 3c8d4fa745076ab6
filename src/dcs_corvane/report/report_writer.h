// Writing a run report folder whole: index.html (and drawings/ beside it), devices.csv and report.json.
#pragma once

#include <filesystem>

#include "dcs_corvane/report/run_report.h"

namespace corvane::report {

// Writes the report's files into a new hidden sibling folder of `report_dir`, then puts that folder in
// the place of `report_dir`, so that a failure leaves the previous report or the new one, never a mix.
// An existing `report_dir` is replaced only when it holds nothing but report files; anything else
// there is refused. Returns the folder written; throws CorvaneError naming the folder (never the hidden
// one being built) and the cause, "内存不足: 写入运行报告 {folder}" when memory runs out.
std::filesystem::path write_run_report(const RunReport& report, const std::filesystem::path& report_dir);

}  // namespace corvane::report
