// The sweep of temporary files left by killed writers: which names are ours, and what goes.
#include "common/stale_temp_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/process.h"
#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Checks how leftover temporary files and folders are traced to the process that made them and
// when a sweep may delete them. The name tests feed strings to the parsers, which answer with a
// process id or nothing. The removal tests fill a real folder with names carrying a running and an
// ended id, sweep it, then compare the returned count and what is left on disk. An ended id comes
// from a child that is forked, exits at once and is waited for, in that order.
TEST(StaleTempFiles, ReadsTheWriterOfTheTemporaryNamePatternOnly) {
  struct Case {
    const char* name;
    std::optional<long long> pid;
  };
  // A match needs the marker, a positive id, a dash and a number, with nothing after them. An id
  // too large for long long gives no writer instead of a wrapped number that could match some
  // other process.
  const Case cases[] = {
      {"a.svg.corvane-tmp-123-4", 123},
      {"显示图.svg.corvane-tmp-7-0", 7},
      {"a.corvane-tmp-1.svg.corvane-tmp-55-9", 55},  // the last marker counts
      {"a.svg", {}},
      {"a.svg.corvane-tmp-123", {}},
      {"a.svg.corvane-tmp-123-", {}},
      {"a.svg.corvane-tmp--123-4", {}},
      {"a.svg.corvane-tmp-0-4", {}},
      {"a.svg.corvane-tmp-12x-4", {}},
      {"a.svg.corvane-tmp-12-4.svg", {}},
      {"a.svg.corvane-tmp-99999999999999999999999-1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(temp_file_writer(c.name), c.pid);
  }
}

// To the POSIX kill call, 0 means the caller's own group and -1 every process it may signal, so
// both must be answered as not running.
TEST(StaleTempFiles, ProcessLivenessByIdNeverAddressesAGroup) {
  EXPECT_TRUE(platform::process_is_running(getpid()));
  EXPECT_TRUE(platform::process_is_running(1));  // exists, even where we may not signal it
  EXPECT_FALSE(platform::process_is_running(0));
  EXPECT_FALSE(platform::process_is_running(-1));
  const pid_t child = fork();
  // _exit skips the exit handlers and buffered output the child inherited from the test runner.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child stays in the process table as a zombie and its id still
  // exists.
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(platform::process_is_running(child));
}

TEST(StaleTempFiles, RemovesOnlyTheFilesOfProcessesThatNoLongerRun) {
  testing::TempDir dir;
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string dead_id = std::to_string(dead);
  const std::string live_id = std::to_string(getpid());

  const std::vector<std::string> stale = {"a.svg.corvane-tmp-" + dead_id + "-0",
                                          "长名.svg.corvane-tmp-" + dead_id + "-12"};
  // Each of these misses one condition: no marker, a writer still running, no numeric id, or text
  // after the counter.
  const std::vector<std::string> kept = {"a.svg", "a.svg.corvane-tmp-" + live_id + "-3",
                                         "notes.corvane-tmp-x", "b.svg.corvane-tmp-" + dead_id + "-1.bak"};
  for (const std::string& name : stale) testing::write_bytes(dir.path() / name, "half");
  // The content includes the name, so the later read also shows that no kept file was overwritten
  // or swapped.
  for (const std::string& name : kept) testing::write_bytes(dir.path() / name, "keep " + name);
  // A folder and a link of the pattern are not files a writer left.
  fs::create_directory(dir.path() / ("d.corvane-tmp-" + dead_id + "-2"));
  fs::create_symlink(dir.path() / "a.svg", dir.path() / ("l.corvane-tmp-" + dead_id + "-4"));
  // Files in sub-folders are not the run's.
  fs::create_directory(dir.path() / "sub");
  testing::write_bytes(dir.path() / "sub" / stale[0], "other");

  EXPECT_EQ(remove_stale_temp_files(dir.path()), 2);
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
  // directory_iterator gives entries in no fixed order, so both lists are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  expected.push_back("d.corvane-tmp-" + dead_id + "-2");
  expected.push_back("l.corvane-tmp-" + dead_id + "-4");
  expected.push_back("sub");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  for (const std::string& name : kept) EXPECT_EQ(testing::read_bytes(dir.path() / name), "keep " + name);
  EXPECT_TRUE(fs::exists(dir.path() / "sub" / stale[0]));
  // A folder that does not exist counts as nothing to remove and must not throw.
  EXPECT_EQ(remove_stale_temp_files(dir.path() / "missing"), 0);
}

TEST(StaleTempFiles, ReadsTheWriterOfAReportsSiblingFolderOnly) {
  struct Case {
    const char* name;
    std::optional<long long> pid;
  };
  const Case cases[] = {
      {".2-report.new-123-4", 123}, {".2-report.old-7-3735928559", 7}, {".2-report.new-123", {}},
      {".2-report.tmp-123-4", {}},  {"2-report.new-123-4", {}},  // not hidden: not ours
      {".3-report.new-123-4", {}},                               // another folder's
      {".2-report.new-0-4", {}},    {".2-report.new-12-x", {}},        {".2-report", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(temp_folder_writer(c.name, "2-report"), c.pid);
  }
  // Ties the name builder to the parser: a name made here must read back as this process, also
  // with a non-ASCII folder name.
  EXPECT_EQ(temp_folder_writer(temp_folder_name("报告", "new", 9), "报告"), platform::process_id());
}

TEST(StaleTempFiles, RemovesTheSiblingFoldersOfEndedProcessesWithTheirFiles) {
  testing::TempDir dir;
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const fs::path report = dir.path() / "2-report";
  const fs::path stale = dir.path() / (".2-report.new-" + std::to_string(dead) + "-1");
  const fs::path live = dir.path() / temp_folder_name("2-report", "old", 2);
  const fs::path other = dir.path() / (".3-report.new-" + std::to_string(dead) + "-1");
  for (const fs::path& folder : {report, stale / "drawings", live, other}) fs::create_directories(folder);
  testing::write_bytes(stale / "drawings" / "1.js", "half");
  testing::write_bytes(stale / "index.html", "half");
  // A link of the pattern is not a folder this program made; what it points to stays too.
  fs::create_directory_symlink(report, dir.path() / (".2-report.old-" + std::to_string(dead) + "-5"));

  // The count is of folders, not of their contents: the stale one holds two files and a sub-folder
  // and still counts as 1.
  EXPECT_EQ(remove_stale_temp_folders(report), 1);
  EXPECT_FALSE(fs::exists(stale));
  for (const fs::path& kept : {report, live, other}) EXPECT_TRUE(fs::is_directory(kept)) << kept;
  // is_symlink looks at the link itself, where exists would follow it to the report folder.
  EXPECT_TRUE(fs::is_symlink(dir.path() / (".2-report.old-" + std::to_string(dead) + "-5")));
}

}  // namespace
}  // namespace corvane
