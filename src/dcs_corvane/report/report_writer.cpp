// The report folder is built beside its place and swapped in, so readers never see half of it.
#include "dcs_corvane/report/report_writer.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/error.h"
#include "common/files.h"
#include "common/platform/files.h"
#include "common/platform/folder_exchange.h"
#include "dcs_corvane/report/devices_csv.h"
#include "dcs_corvane/report/report_html.h"
#include "dcs_corvane/report/report_json.h"
#include "dcs_corvane/report/run_changes.h"

namespace corvane::report {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kReportFiles = {"index.html", "devices.csv", "report.json"};
// The folder of the page's drawing files, "<n>.js" each.
constexpr std::string_view kDrawingsFolder = "drawings";

std::string report_error(const fs::path& dir, const std::string& cause) {
  return fmt::format("无法写入运行报告 {}: {}", path_to_utf8(dir), cause);
}

// Whether the name is that of a page's drawing file: digits, then ".js".
bool is_drawing_file_name(std::string_view name) {
  const size_t digits = name.find_first_not_of("0123456789");
  return digits > 0 && digits != std::string_view::npos && name.substr(digits) == ".js";
}

// Whether the folder holds nothing but the page's drawing files.
bool holds_only_drawing_files(const fs::path& dir) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    if (!is_drawing_file_name(path_to_utf8(entry.path().filename())) || !entry.is_regular_file(ec))
      return false;
  }
  return !ec;
}

// Whether the folder holds nothing but the files a report consists of (an empty folder included).
bool holds_only_report_files(const fs::path& dir) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = path_to_utf8(entry.path().filename());
    if (name == kDrawingsFolder && entry.is_directory(ec)) {
      if (!holds_only_drawing_files(entry.path())) return false;
      continue;
    }
    bool known = false;
    for (std::string_view file : kReportFiles) known = known || name == file;
    if (!known || !entry.is_regular_file(ec)) return false;
  }
  return !ec;
}

// One file of the report folder, written in pieces; any failure throws CorvaneError naming the file.
class ReportFile {
 public:
  explicit ReportFile(fs::path path) : path_(std::move(path)), file_(platform::open_file(path_, "wb")) {
    if (!file_) fail(errno);
  }
  ~ReportFile() {
    if (file_) std::fclose(file_);
  }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  void write(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
  }
  void close() {
    std::FILE* file = std::exchange(file_, nullptr);
    if (std::fclose(file) != 0) fail(errno);
  }

 private:
  [[noreturn]] void fail(int error) const { fail(std::strerror(error)); }
  [[noreturn]] void fail(const std::string& cause) const {
    throw CorvaneError("无法写入文件 " + path_to_utf8(path_) + ": " + cause);
  }
  fs::path path_;
  std::FILE* file_;
};

// A hidden name beside `dir` that is free now.
fs::path sibling_name(const fs::path& dir, std::string_view role) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string base = path_to_utf8(dir.filename());
  for (;;) {
    fs::path candidate = dir.parent_path() / path_from_utf8(fmt::format(".{}.{}-{:08x}", base, role,
                                                                        static_cast<uint32_t>(random())));
    if (!path_exists(candidate)) return candidate;
  }
}

// Puts the finished folder `fresh` in the place of `target`; the old report ends in `fresh`'s place
// or is removed.
void swap_into_place(const fs::path& fresh, const fs::path& target) {
  // Readers see the old report or the new one whole. The files are not synced to the disk: the next run
  // writes its report again, and syncing a report of a whole plant (one file per drawing) costs seconds.
  std::error_code ec;
  if (!fs::exists(target, ec)) {
    fs::rename(fresh, target, ec);
    if (ec) throw CorvaneError(report_error(target, ec.message()));
    return;
  }
  if (platform::exchange_folders(fresh, target)) {
    fs::remove_all(fresh, ec);  // the old report; a leftover is only a hidden folder
    return;
  }
  // Two renames: the old report steps aside, the new one takes its place, and the old one comes back
  // if that fails.
  const fs::path old = sibling_name(target, "old");
  fs::rename(target, old, ec);
  if (ec) throw CorvaneError(report_error(target, ec.message()));
  fs::rename(fresh, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::rename(old, target, ignored);
    throw CorvaneError(report_error(target, ec.message()));
  }
  fs::remove_all(old, ec);
}

// Writes index.html: the page with its data (the report's text but for the step-2 drawings, which get a short
// entry) and, for each step-2 drawing, drawings/<n>.js, which hands the drawing's object of report.json to
// the page when the drawing is opened (a script file loads from a folder, where fetching JSON may not).
// Writes report.json from the same text.
void write_json_and_page(const RunReport& report, const fs::path& report_dir, const fs::path& fresh,
                         const RunChanges* changes) {
  ReportFile json(fresh / "report.json");
  ReportFile page(fresh / "index.html");
  page.write(report_page_head());
  const fs::path drawings = fresh / path_from_utf8(std::string(kDrawingsFolder));
  ReportPageSinks sinks;
  sinks.data = [&page](std::string_view part) { page.write(json_for_script_block(part)); };
  bool drawings_made = false;
  sinks.drawing = [&drawings, &drawings_made](size_t index, std::string_view object) {
    if (!std::exchange(drawings_made, true)) {
      std::error_code ec;
      fs::create_directory(drawings, ec);
      if (ec) throw CorvaneError("无法创建文件夹 " + path_to_utf8(drawings) + ": " + ec.message());
    }
    ReportFile file(drawings / fmt::format("{}.js", index));
    file.write(fmt::format("corvaneDrawing({}, ", index));
    file.write(object);
    file.write(");\n");
    file.close();
  };
  emit_report_json(
      report, report_dir, [&json](std::string_view part) { json.write(part); }, &sinks, changes);
  page.write(report_page_tail());
  json.close();
  page.close();
}

}  // namespace

fs::path write_run_report(const RunReport& report, const fs::path& report_dir_in) {
  std::error_code ec;
  fs::path report_dir = fs::absolute(report_dir_in, ec).lexically_normal();
  if (!report_dir.has_filename()) report_dir = report_dir.parent_path();
  if (fs::exists(report_dir, ec)) {
    if (!fs::is_directory(report_dir, ec)) throw CorvaneError(report_error(report_dir, "同名文件已存在"));
    if (!holds_only_report_files(report_dir)) {
      throw CorvaneError(report_error(report_dir, "该文件夹已存在且不是运行报告，未覆盖"));
    }
  }
  fs::create_directories(report_dir.parent_path(), ec);
  if (ec) throw CorvaneError(report_error(report_dir, ec.message()));

  const fs::path fresh = sibling_name(report_dir, "new");
  fs::create_directory(fresh, ec);
  if (ec) throw CorvaneError(report_error(report_dir, ec.message()));
  try {
    // Compared before the new report takes the old one's place: the report says what the run changed.
    const std::optional<RunChanges> changes = compare_with_previous(report, report_dir / "report.json");
    write_json_and_page(report, report_dir, fresh, changes ? &*changes : nullptr);
    ReportFile csv(fresh / "devices.csv");
    emit_devices_csv(report, [&csv](std::string_view part) { csv.write(part); });
    csv.close();
    swap_into_place(fresh, report_dir);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
    throw;
  }
  return report_dir;
}

}  // namespace corvane::report
