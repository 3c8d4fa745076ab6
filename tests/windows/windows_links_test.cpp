// Symbolic links on Windows at an output's name: the write replaces the link (MoveFileExW renames over
// the link itself) and the file it pointed to stays as it was; a link at a new file's name is never
// opened. Skipped where links cannot be made (no privilege, no developer mode, a file system without them).
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "common/files.h"
#include "common/platform/files.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

// Makes a file link at `at` to `target`; false where the system refuses, or answers yes and makes none
// (Wine).
bool make_file_link(const std::filesystem::path& target, const std::filesystem::path& at) {
  if (!CreateSymbolicLinkW(at.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    return false;
  const DWORD attributes = GetFileAttributesW(at.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

TEST(WindowsLinks, AWriteReplacesALinkAtTheTargetAndNeverOpensOneAtANewName) {
  test::TempDir dir;
  const std::filesystem::path victim = dir.path() / "outside.txt";
  test::write_text(victim, "precious");
  const std::filesystem::path target = dir.path() / "锅炉.svg";
  if (!make_file_link(victim, target)) GTEST_SKIP() << "no symbolic links here";

  write_file_atomic(target, "new drawing");
  EXPECT_EQ(test::read_text(victim), "precious");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
  EXPECT_EQ(test::read_text(target), "new drawing");

  const std::filesystem::path planted = dir.path() / "planted";
  ASSERT_TRUE(make_file_link(victim, planted));
  std::string cause;
  bool name_taken = false;
  std::FILE* file = platform::open_new_file(planted, cause, name_taken);
  EXPECT_EQ(file, nullptr);
  if (file) std::fclose(file);
  EXPECT_TRUE(name_taken) << cause;
  EXPECT_EQ(test::read_text(victim), "precious");
}

}  // namespace
}  // namespace corvane
