// The report folder is built beside its place and swapped in, so readers never see half of it.
#include "dcs_corvane/report/report_writer.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/files.h"
#include "common/platform/files.h"
#include "common/platform/folder_exchange.h"
#include "common/stale_temp_files.h"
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
  std::vector<platform::FolderEntry> entries;
  if (!platform::list_folder(dir, entries).empty()) return false;
  for (const platform::FolderEntry& entry : entries) {
    if (!is_drawing_file_name(entry.name) || entry.is_folder || entry.is_link) return false;
  }
  return true;
}

// Whether the folder holds nothing but the files a report consists of (an empty folder included).
bool holds_only_report_files(const fs::path& dir) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::list_folder(dir, entries).empty()) return false;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.name == kDrawingsFolder && entry.is_folder && !entry.is_link) {
      if (!holds_only_drawing_files(dir / path_from_utf8(entry.name))) return false;
      continue;
    }
    bool known = false;
    for (std::string_view file : kReportFiles) known = known || entry.name == file;
    if (!known || entry.is_folder || entry.is_link) return false;
  }
  return true;
}

// One new file of the report folder being built, written in pieces. Created where nothing was at its name
// (the folder is new, but a link in it is never followed). A failure throws CorvaneError naming the report
// folder and the file's name in it: the folder being built is hidden and goes away with the failure.
class ReportFile {
 public:
  // `path` is the file in the folder being built, `name` its place in the report ("drawings/3.js").
  ReportFile(fs::path path, std::string name, const fs::path& report_dir)
      : path_(std::move(path)), name_(std::move(name)), report_dir_(report_dir) {
    std::string cause;
    bool name_taken = false;
    file_ = platform::open_new_file(path_, cause, name_taken);
    if (!file_) fail(cause);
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
  [[noreturn]] void fail(int error) const {
    fail(platform::error_text(std::error_code(error, std::generic_category()), path_));
  }
  [[noreturn]] void fail(const std::string& cause) const {
    throw CorvaneError(
        fmt::format("无法写入运行报告 {} 中的 {}: {}", path_to_utf8(report_dir_), name_, cause));
  }
  fs::path path_;
  std::string name_;
  const fs::path& report_dir_;
  std::FILE* file_ = nullptr;
};

// A hidden name beside `dir` for a folder of `role` that the next report of `dir` sweeps away once this
// process has ended.
fs::path sibling_name(const fs::path& dir, std::string_view role) {
  return dir.parent_path() /
         path_from_utf8(temp_folder_name(path_to_utf8(dir.filename()), role, unforeseeable_temp_number()));
}

// A free name beside `dir` for the old report to move to: nothing at it, not even a link.
fs::path free_sibling_name(const fs::path& dir, std::string_view role) {
  for (;;) {
    fs::path candidate = sibling_name(dir, role);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(platform::extended_length_path(candidate), ec))) return candidate;
  }
}

// Creates the new folder in which the report of `dir` is built, at a sibling name where nothing was: a
// folder or link planted at such a name is never written into.
fs::path create_fresh_sibling(const fs::path& dir) {
  constexpr int kAttempts = 16;
  std::string cause;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    fs::path candidate = sibling_name(dir, "new");
    bool name_taken = false;
    cause = platform::create_new_folder(candidate, name_taken);
    if (cause.empty()) return candidate;
    if (!name_taken) break;
  }
  throw CorvaneError(report_error(dir, cause));
}

// The failure of a report that another program keeps from being replaced (on Windows, where an open
// file keeps its folder in place): names the file; the previous report stays whole.
[[noreturn]] void throw_held(const fs::path& target, const fs::path& held) {
  throw CorvaneError(report_error(
      target, fmt::format("文件 {} 正被其他程序打开（可能是 Excel 或浏览器），请关闭后重试；原报告保持不变",
                          path_to_utf8(held))));
}

// Moves `from` to `to` for the report `target`; a failure names the held file where one is the cause.
void move_or_throw(const fs::path& from, const fs::path& to, const fs::path& target) {
  const std::string cause = platform::move_folder(from, to);
  if (cause.empty()) return;
  if (const fs::path held = platform::file_held_open_in(from, true); !held.empty()) throw_held(target, held);
  throw CorvaneError(report_error(target, cause));
}

// Puts the finished folder `fresh` in the place of `target`; the old report ends in `fresh`'s place
// or is removed.
void swap_into_place(const fs::path& fresh, const fs::path& target) {
  // Readers see the old report or the new one whole. The files are not synced to the disk: the next run
  // writes its report again, and syncing a report of a whole plant (one file per drawing) costs seconds.
  if (!path_exists(target)) {
    platform::set_hidden(fresh, false);
    move_or_throw(fresh, target, target);
    return;
  }
  if (platform::exchange_folders(fresh, target)) {
    remove_tree(fresh);  // the old report; a leftover is only a hidden folder
    return;
  }
  // A file of the old report that another program holds (Excel, a browser) would keep it in place, or
  // leave it half removed: refused before anything moves. The page's drawing files are read and let go,
  // so only the report's own files are looked at here; a move refused for another file says which.
  if (const fs::path held = platform::file_held_open_in(target, false); !held.empty())
    throw_held(target, held);
  // Two moves: the old report steps aside, the new one takes its place, and the old one comes back if
  // that fails.
  const fs::path old = free_sibling_name(target, "old");
  move_or_throw(target, old, target);
  platform::set_hidden(old, true);
  platform::set_hidden(fresh, false);
  if (const std::string cause = platform::move_folder(fresh, target); !cause.empty()) {
    platform::move_folder(old, target);
    platform::set_hidden(target, false);
    throw CorvaneError(report_error(target, cause));
  }
  remove_tree(old);
}

// Writes index.html: the page with its data (the report's text but for the step-2 drawings, which get a short
// entry) and, for each step-2 drawing, drawings/<n>.js, which hands the drawing's object of report.json to
// the page when the drawing is opened (a script file loads from a folder, where fetching JSON may not).
// Writes report.json from the same text.
void write_json_and_page(const RunReport& report, const fs::path& report_dir, const fs::path& fresh,
                         const RunChanges* changes) {
  ReportFile json(fresh / "report.json", "report.json", report_dir);
  ReportFile page(fresh / "index.html", "index.html", report_dir);
  page.write(report_page_head());
  const fs::path drawings = fresh / path_from_utf8(std::string(kDrawingsFolder));
  ReportPageSinks sinks;
  sinks.data = [&page](std::string_view part) { page.write(json_for_script_block(part)); };
  bool drawings_made = false;
  sinks.drawing = [&drawings, &drawings_made, &report_dir](size_t index, std::string_view object) {
    if (!std::exchange(drawings_made, true)) {
      bool name_taken = false;
      if (const std::string cause = platform::create_new_folder(drawings, name_taken); !cause.empty()) {
        throw CorvaneError(
            fmt::format("无法写入运行报告 {} 中的 {}: {}", path_to_utf8(report_dir), kDrawingsFolder, cause));
      }
    }
    const std::string name = fmt::format("{}.js", index);
    ReportFile file(drawings / name, fmt::format("{}/{}", kDrawingsFolder, name), report_dir);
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

// Writes the report into `report_dir` (a full path) as write_run_report says.
void write_report_folder(const RunReport& report, const fs::path& report_dir) {
  std::error_code ec;
  if (path_exists(report_dir)) {
    if (!fs::is_directory(platform::extended_length_path(report_dir), ec)) {
      throw CorvaneError(report_error(report_dir, "同名文件已存在"));
    }
    if (!holds_only_report_files(report_dir)) {
      throw CorvaneError(report_error(report_dir, "该文件夹已存在且不是运行报告，未覆盖"));
    }
  }
  if (const std::string cause = create_folders(report_dir.parent_path()); !cause.empty()) {
    throw CorvaneError(report_error(report_dir, cause));
  }
  // What a killed run left beside the report (a report half built, an old one put aside) goes now.
  remove_stale_temp_folders(report_dir);

  const fs::path fresh = create_fresh_sibling(report_dir);
  // Hidden while it is built: the file browser shows the report folder only once it is whole.
  platform::set_hidden(fresh, true);
  try {
    // Compared before the new report takes the old one's place: the report says what the run changed.
    const std::optional<RunChanges> changes = compare_with_previous(report, report_dir / "report.json");
    write_json_and_page(report, report_dir, fresh, changes ? &*changes : nullptr);
    ReportFile csv(fresh / "devices.csv", "devices.csv", report_dir);
    emit_devices_csv(report, [&csv](std::string_view part) { csv.write(part); });
    csv.close();
    swap_into_place(fresh, report_dir);
  } catch (...) {
    remove_tree(fresh);
    throw;
  }
}

}  // namespace

fs::path write_run_report(const RunReport& report, const fs::path& report_dir_in) {
  std::error_code ec;
  fs::path report_dir = fs::absolute(report_dir_in, ec).lexically_normal();
  if (!report_dir.has_filename()) report_dir = report_dir.parent_path();
  try {
    write_report_folder(report, report_dir);
  } catch (const std::bad_alloc&) {
    // Whatever part of the report ran out, the user knows the report by its folder.
    throw CorvaneError(fmt::format("内存不足: 写入运行报告 {}", path_to_utf8(report_dir)));
  }
  return report_dir;
}

}  // namespace corvane::report
