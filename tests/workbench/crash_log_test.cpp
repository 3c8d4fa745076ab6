// Tests of the crash log: the file beside the program, its content and the crash box text.
#include "dcs_corvane/app/crash_log.h"

#include <gtest/gtest.h>

#include "workbench_test_support.h"

namespace corvane {
namespace {

using test::read_text;
using test::TempDir;
using test::write_text;

TEST(CrashLog, EachCrashReplacesTheLogWithKindMessageAndTrace) {
  TempDir dir;
  const auto path = crash_log_path(dir.path());
  EXPECT_EQ(path.filename(), "dcs_crash_error.log");
  // Seeds the log with old text so that the search for "older" at the end fails if the write
  // appends instead of replacing.
  write_text(path, "an older crash that must disappear");

  const std::string trace = capture_stack_trace();
  EXPECT_FALSE(trace.empty());
  // Stops here on failure, since the later checks would otherwise read the seeded text.
  ASSERT_TRUE(write_crash_log(path, crash_description("std::runtime_error", "界面构建失败", trace)));
  const std::string text = read_text(path);
  EXPECT_TRUE(text.starts_with(test::as_written_text("std::runtime_error: 界面构建失败\n"))) << text;
  // The trace spans lines, so it needs the same line-end conversion as the header before the byte
  // search.
  EXPECT_NE(text.find(test::as_written_text(trace)), std::string::npos);
  EXPECT_EQ(text.find("older"), std::string::npos);
}

TEST(CrashLog, AnUnwritableLogIsReportedNotThrown) {
  TempDir dir;
  // A regular file stands where the log's folder should be, so opening the log fails whatever the
  // user's permissions.
  write_text(dir.path() / "blocker", "");
  EXPECT_FALSE(write_crash_log(crash_log_path(dir.path() / "blocker"), "x"));
}

TEST(CrashLog, BoxTextHasTheFiveLines) {
  // The third line is blank, and no line feed follows the path.
  EXPECT_EQ(crash_box_text("坏了", "/opt/dcs/dcs_crash_error.log"),
            "程序遇到异常:\n坏了\n\n详细崩溃日志已保存至:\n/opt/dcs/dcs_crash_error.log");
  EXPECT_EQ(kCrashBoxTitle, "运行异常");
}

}  // namespace
}  // namespace corvane
