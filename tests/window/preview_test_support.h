// A small plant on disk for the preview tests: the three forms of two drawings, a failed one, and a
// run report that follows the report format.
#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "dcs_corvane/preview/preview_catalog.h"

namespace corvane::window::testing {

// display/, mid/ and out/ folders holding "boiler.svg" (final name the same) and "泵房.svg" (final
// name "bengfang.svg"); out-report/report.json names both and a failed "坏图.svg".
class PreviewPlant {
 public:
  PreviewPlant();

  preview::PreviewFolders folders() const;
  std::filesystem::path root() const;
  std::filesystem::path final_svg(const std::string& name) const;
  std::filesystem::path report_json() const;

  // The report as written; tests change it and write it again.
  nlohmann::ordered_json report;
  void write_report() const;
  void remove_report() const;

 private:
  QTemporaryDir dir_;
};

}  // namespace corvane::window::testing
