// Replacing an output that another program holds open: the write fails naming the file, the old file
// and every other output stay whole, and no temporary file is left behind.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include "common/error.h"
#include "common/files.h"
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
  ~HeldOpenFile() {
    if (is_open()) CloseHandle(handle_);
  }
  HeldOpenFile(const HeldOpenFile&) = delete;
  HeldOpenFile& operator=(const HeldOpenFile&) = delete;
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }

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

}  // namespace
}  // namespace corvane
