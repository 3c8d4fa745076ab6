// Test helpers of the workbench: a temporary folder and a RunView that records what a run reports.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/platform/files.h"
#include "common/platform/process.h"
#include "common/regex.h"
#include "dcs_corvane/run/run_log.h"
#include "dcs_corvane/run/run_view.h"

namespace corvane::test {

// A fresh folder below the system temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("corvane_wb_" + std::to_string(platform::process_id()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The UTF-8 text of a path below the folder.
  std::string sub(std::string_view relative) const { return path_to_utf8(path_ / path_from_utf8(relative)); }

 private:
  std::filesystem::path path_;
};

// Elapsed times differ from run to run: "耗时: 0.01 秒" becomes "耗时: S 秒" after checking the two decimals.
inline std::string mask_seconds(const std::string& text) {
  static const Regex seconds(R"(\d+\.\d\d(?= ?秒))");
  return seconds.replace_all(text, [](const RegexMatch&) { return std::string("S"); });
}

// Writes `content` to `path`, creating its parent folders.
inline void write_text(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// The whole file as text.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text as the program writes it to a text file on this platform: each line feed as the platform's
// line end (carriage return and line feed on Windows).
inline std::string as_written_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += platform::kLineEnd;
    } else {
      out += c;
    }
  }
  return out;
}

// A display small enough to convert without a native file.
inline constexpr std::string_view kTinySvg =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
    "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" /></svg>";

// A drawing that no XML parser accepts.
inline constexpr std::string_view kBrokenSvg = "<svg><rect";

// Points the system's temporary folder (std::filesystem::temp_directory_path) elsewhere while it lives.
class ScopedTemporaryFolder {
 public:
  explicit ScopedTemporaryFolder(const std::string& folder) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      set(name, folder.c_str());
    }
  }
  ~ScopedTemporaryFolder() {
    for (size_t i = 0; i < saved_.size(); ++i) set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
  ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

 private:
#ifdef _WIN32
  static constexpr const char* kNames[] = {"TMP", "TEMP"};
  static void set(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }
#else
  static constexpr const char* kNames[] = {"TMPDIR"};
  static void set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
#endif
  std::vector<std::optional<std::string>> saved_;
};

// One run-log entry as the run handed it over.
struct LoggedLine {
  Step step;
  std::string text;
};

// Records every call of a run; switch_tab behaves like the window's tab (copy and status line).
class RecordingView : public RunView {
 public:
  explicit RecordingView(Settings initial) : settings(std::move(initial)) {}

  void log(Step step, const std::string& line) override {
    logs.push_back({step, line});
    events.push_back("log");
  }
  void clear_log(Step) override { events.push_back("clear"); }
  void set_progress_maximum(Step, int maximum) override {
    events.push_back("max " + std::to_string(maximum));
  }
  void set_progress_value(Step, int value) override { events.push_back("value " + std::to_string(value)); }
  void set_status(const std::string& text) override {
    statuses.push_back(text);
    events.push_back("status");
  }
  void show_info(const std::string& title, const std::string& text) override {
    boxes.emplace_back(title, text);
    events.push_back("box " + title);
  }
  void show_error(const std::string& title, const std::string& text) override {
    errors.emplace_back(title, text);
    events.push_back("error " + title);
  }
  std::optional<std::string> correction_table_file() const override { return correction_table; }
  void switch_tab(Step step) override {
    if (step == Step::kStep2) {
      if (!settings.sw1_out_dir.empty()) settings.sw2_raw_dir = settings.sw1_out_dir;
      set_status("当前界面: 步骤 2：测点穿透与脚本直灌");
    } else {
      set_status("当前界面: 步骤 1：DCS 原生转图");
    }
    events.push_back(step == Step::kStep2 ? "tab 2" : "tab 1");
  }
  Settings current_settings() override { return settings; }

  // The texts logged to one step, in order.
  std::vector<std::string> lines(Step step) const {
    std::vector<std::string> out;
    for (const LoggedLine& l : logs) {
      if (l.step == step) out.push_back(l.text);
    }
    return out;
  }
  // The events whose name starts with `prefix`, in order.
  std::vector<std::string> events_starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : events) {
      if (e.starts_with(prefix)) out.push_back(e);
    }
    return out;
  }

  Settings settings;
  std::vector<LoggedLine> logs;
  std::vector<std::string> statuses;
  std::vector<std::pair<std::string, std::string>> boxes;
  std::vector<std::pair<std::string, std::string>> errors;
  std::vector<std::string> events;
  std::optional<std::string> correction_table;  // what correction_table_file() answers
};

}  // namespace corvane::test
