// Keeps the report text of a run's drawings in temporary files until the report is written, so that a
// run's memory does not grow with the number of drawings.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "dcs_corvane/report/run_report.h"

namespace corvane::report {

class ReportSpool {
 public:
  // A spool in the system's temporary folder; nullptr when no file can be made there.
  static std::shared_ptr<ReportSpool> create();
  ~ReportSpool();
  ReportSpool(const ReportSpool&) = delete;
  ReportSpool& operator=(const ReportSpool&) = delete;

  // Stores a drawing's text, drawings in file order; throws CorvaneError when it cannot be written.
  SpooledDrawing add(const PreparedDrawingText& text);

  // Reading, in the order the drawings were added: start_reading() begins a pass over both texts. The
  // JSON text of a drawing is its object's two parts, then its page entry.
  void start_reading();
  std::string read_json(size_t size);
  std::string read_csv(size_t size);

 private:
  struct File {
    std::filesystem::path path;
    std::FILE* handle = nullptr;
  };
  ReportSpool(File json, File csv);
  static void write(File& file, const std::string& text);
  static std::string read(File& file, size_t size);

  File json_;
  File csv_;
};

}  // namespace corvane::report
