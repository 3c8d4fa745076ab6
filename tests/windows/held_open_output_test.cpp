// Replacing an output that another program holds open: the write fails naming the file, the old file
// and every other output stay whole, and no temporary file is left behind; a file let go within a moment
// is replaced; a read-only file and a report file held open by Excel get their own messages.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "common/error.h"
#include "common/files.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"
#include "dcs_corvane/run/batch_runs.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

using test::read_text;
using test::RecordingView;
using test::TempDir;
using test::write_text;

// Holds a file open the way a viewer that locks its document does: reading and writing shared, but
// not deleting or renaming.
class HeldOpenFile {
 public:
  explicit HeldOpenFile(const std::filesystem::path& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpenFile() { release(); }
  HeldOpenFile(const HeldOpenFile&) = delete;
  HeldOpenFile& operator=(const HeldOpenFile&) = delete;
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
  void release() {
    if (is_open()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

int count_entries(const std::filesystem::path& dir) {
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  return entries;
}

TEST(HeldOpenOutput, ReplacingFailsNamingTheFileAndKeepsTheOldOne) {
  TempDir dir;
  const std::filesystem::path target = dir.path() / "锅炉.svg";
  write_text(target, "old drawing");
  {
    HeldOpenFile viewer(target);
    ASSERT_TRUE(viewer.is_open());
    try {
      write_file_atomic(target, "new drawing");
      FAIL() << "replacing a file held open succeeded";
    } catch (const CorvaneError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(path_to_utf8(target)), std::string::npos) << message;
      EXPECT_NE(message.find("其他程序"), std::string::npos) << message;
    }
    EXPECT_EQ(count_entries(dir.path()), 1);  // the temporary file is gone again
  }
  EXPECT_EQ(read_text(target), "old drawing");
  // Once the other program lets go, the same write replaces the file.
  write_file_atomic(target, "new drawing");
  EXPECT_EQ(read_text(target), "new drawing");
}

// The message of a write that fails; empty when it succeeds.
std::string write_failure(const std::filesystem::path& target, std::string_view data) {
  try {
    write_file_atomic(target, data);
    return "";
  } catch (const CorvaneError& e) {
    return e.what();
  }
}

TEST(HeldOpenOutput, AFileLetGoWithinAMomentIsReplaced) {
  TempDir dir;
  const std::filesystem::path target = dir.path() / "锅炉.svg";
  write_text(target, "old drawing");
  // As a virus scanner does with a fresh file: held for about 300 ms, then let go.
  auto scanner = std::make_unique<HeldOpenFile>(target);
  ASSERT_TRUE(scanner->is_open());
  std::thread let_go([&scanner] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    scanner->release();
  });
  const std::string failure = write_failure(target, "new drawing");
  let_go.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(read_text(target), "new drawing");
  EXPECT_EQ(count_entries(dir.path()), 1);
}

TEST(HeldOpenOutput, AReadOnlyFileIsNamedAsReadOnlyAndKept) {
  TempDir dir;
  const std::filesystem::path target = dir.path() / "只读.svg";
  write_text(target, "old drawing");
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string message = write_failure(target, "new drawing");
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_NE(message.find(path_to_utf8(target)), std::string::npos) << message;
  EXPECT_NE(message.find("只读"), std::string::npos) << message;
  EXPECT_EQ(message.find("其他程序"), std::string::npos) << message;
  EXPECT_EQ(read_text(target), "old drawing");
  EXPECT_EQ(count_entries(dir.path()), 1);
}

TEST(HeldOpenOutput, Step2FailsThatDrawingAloneAndGoesOn) {
  TempDir root;
  Settings settings;
  settings.sw2_raw_dir = root.sub("1");
  settings.sw2_sama_dir = root.sub("project");
  settings.sw2_out_dir = root.sub("2");
  settings.sw2_prefix = "DCS05.";
  settings.sw2_use_pinyin = false;
  std::filesystem::create_directories(root.path() / "project");
  for (const char* name : {"a.svg", "b.svg", "c.svg"}) write_text(root.path() / "1" / name, test::kTinySvg);
  const std::filesystem::path held = root.path() / "2" / "b.svg";
  write_text(held, "the final drawing an operator has open");

  HeldOpenFile viewer(held);
  ASSERT_TRUE(viewer.is_open());
  RecordingView view(settings);
  const RunSummary summary = _run_sw2_batch_thread(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  EXPECT_EQ(summary.success, 2);
  EXPECT_EQ(summary.total, 3);
  int failed = 0;
  for (const std::string& line : view.lines(Step::kStep2)) {
    if (line.find("失败") == std::string::npos) continue;
    ++failed;
    EXPECT_NE(line.find(path_to_utf8(held)), std::string::npos) << line;
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(read_text(held), "the final drawing an operator has open");
  EXPECT_TRUE(std::filesystem::exists(root.path() / "2" / "a.svg"));
  EXPECT_TRUE(std::filesystem::exists(root.path() / "2" / "c.svg"));
  EXPECT_EQ(count_entries(root.path() / "2"), 3);
}

// Writes each run's report beside its output folder as the window does, keeping the failure's text.
class ReportingView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  void run_recorded(const report::RunReport& report) override {
    try {
      report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir)));
      report_failure.clear();
    } catch (const CorvaneError& e) {
      report_failure = e.what();
    }
  }
  bool wants_run_report() const override { return true; }
  std::string report_failure;
};

TEST(HeldOpenOutput, ReportFileHeldByExcelIsNamedAndThePreviousReportStays) {
  TempDir root;
  Settings settings;
  settings.sw2_raw_dir = root.sub("1");
  settings.sw2_sama_dir = root.sub("project");
  settings.sw2_out_dir = root.sub("2");
  settings.sw2_use_pinyin = false;
  std::filesystem::create_directories(root.path() / "project");
  write_text(root.path() / "1" / "a.svg", test::kTinySvg);
  ReportingView first(settings);
  _run_sw2_batch_thread(first);
  ASSERT_EQ(first.report_failure, "");
  const std::filesystem::path report_dir = root.path() / "2-report";
  // The folder was built hidden; the report in its place is not.
  EXPECT_EQ(GetFileAttributesW(report_dir.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  const std::string before = read_text(report_dir / "report.json");

  write_text(root.path() / "1" / "b.svg", test::kTinySvg);
  // Excel opens a workbook sharing reading and writing, never deletion.
  HeldOpenFile excel(report_dir / "devices.csv");
  ASSERT_TRUE(excel.is_open());
  ReportingView second(settings);
  _run_sw2_batch_thread(second);
  const std::string& message = second.report_failure;
  EXPECT_NE(message.find(path_to_utf8(report_dir / "devices.csv")), std::string::npos) << message;
  EXPECT_NE(message.find("Excel"), std::string::npos) << message;
  EXPECT_NE(message.find("原报告保持不变"), std::string::npos) << message;
  EXPECT_EQ(read_text(report_dir / "report.json"), before);
  // 1, 2, 2-report, project and the lock file of 2: no half-built report beside them.
  EXPECT_EQ(count_entries(root.path()), 5);

  excel.release();
  ReportingView third(settings);
  _run_sw2_batch_thread(third);
  EXPECT_EQ(third.report_failure, "");
  EXPECT_NE(read_text(report_dir / "report.json"), before);
}

}  // namespace
}  // namespace corvane
