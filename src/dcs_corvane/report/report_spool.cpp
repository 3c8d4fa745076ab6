// Report spool files: a run's per-drawing report text kept on the disk until the report is written.
#include "dcs_corvane/report/report_spool.h"

#include <fmt/format.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "common/error.h"
#include "common/files.h"
#include "common/platform/files.h"

namespace corvane::report {
namespace {

namespace fs = std::filesystem;

// A new file of a free name in the system's temporary folder, opened for writing and reading; the
// system removes it when it is closed or the process ends, killed included.
std::FILE* open_new_temporary(const char* role, fs::path& path) {
  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec);
  if (ec) return nullptr;
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    path = folder / fmt::format("dcs-corvane-report-{}-{:016x}.tmp", role, random());
    if (path_exists(path)) continue;
    std::string cause;
    if (std::FILE* file = platform::open_self_removing_file(path, cause)) return file;
  }
  return nullptr;
}

// Closing is removing: the file was opened to go with its handle.
void close_and_remove(std::FILE* handle) {
  if (handle) std::fclose(handle);
}

std::string errno_text(const fs::path& path) {
  return platform::error_text(std::error_code(errno, std::generic_category()), path);
}

}  // namespace

std::shared_ptr<ReportSpool> ReportSpool::create() {
  File json;
  File csv;
  json.handle = open_new_temporary("json", json.path);
  csv.handle = json.handle ? open_new_temporary("csv", csv.path) : nullptr;
  if (!csv.handle) {
    close_and_remove(json.handle);
    return nullptr;
  }
  return std::shared_ptr<ReportSpool>(new ReportSpool(std::move(json), std::move(csv)));
}

ReportSpool::ReportSpool(File json, File csv) : json_(std::move(json)), csv_(std::move(csv)) {}

ReportSpool::~ReportSpool() {
  close_and_remove(json_.handle);
  close_and_remove(csv_.handle);
}

SpooledDrawing ReportSpool::add(const PreparedDrawingText& text) {
  write(json_, text.json_before_picture);
  write(json_, text.json_after_picture);
  write(json_, text.page_entry);
  write(csv_, text.csv_rows);
  return {text.json_before_picture.size(), text.json_after_picture.size(), text.csv_rows.size(),
          text.page_entry.size(), text.tally};
}

void ReportSpool::start_reading() {
  for (File* file : {&json_, &csv_}) {
    if (std::fflush(file->handle) != 0 || std::fseek(file->handle, 0, SEEK_SET) != 0) {
      throw CorvaneError("无法读取临时文件 " + path_to_utf8(file->path) + ": " + errno_text(file->path));
    }
  }
}

std::string ReportSpool::read_json(size_t size) { return read(json_, size); }
std::string ReportSpool::read_csv(size_t size) { return read(csv_, size); }

void ReportSpool::write(File& file, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), file.handle) != text.size()) {
    throw CorvaneError("无法写入临时文件 " + path_to_utf8(file.path) + ": " + errno_text(file.path));
  }
}

std::string ReportSpool::read(File& file, size_t size) {
  std::string text(size, '\0');
  if (std::fread(text.data(), 1, size, file.handle) != size) {
    throw CorvaneError("无法读取临时文件 " + path_to_utf8(file.path) + ": " + errno_text(file.path));
  }
  return text;
}

}  // namespace corvane::report
