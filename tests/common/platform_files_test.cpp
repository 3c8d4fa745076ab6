// The platform's file calls that differ by system: self-removing temporary files and folder listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/files.h"
#include "common/platform/files.h"
#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The returned stream must allow both writing and reading back, and the non-ASCII name also takes
// the path through UTF-8 conversion. The checks fix only the state after closing, so whether the
// name is visible while the stream is open is left to each platform.
TEST(PlatformFiles, SelfRemovingFileKeepsItsDataUntilClosedAndLeavesNothing) {
  testing::TempDir dir;
  const fs::path path = dir.path() / path_from_utf8("报告-spool.tmp");
  std::string cause;
  std::FILE* file = platform::open_self_removing_file(path, cause);
  ASSERT_NE(file, nullptr) << cause;
  ASSERT_GE(std::fputs("drawing text", file), 0);
  // A C stream open for update needs a seek or flush between writing and reading. Rewinding also
  // puts the position back at the first of the 12 bytes just written.
  ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
  char read[32] = {};
  EXPECT_EQ(std::fread(read, 1, sizeof read, file), 12u);
  EXPECT_STREQ(read, "drawing text");
  std::fclose(file);
  EXPECT_FALSE(fs::exists(path));
  // Never an existing file: that is someone else's.
  testing::write_bytes(path, "someone else's");
  // With the path already taken, the call must return null, give a cause and leave the existing
  // bytes alone. Opening with truncation would lose them.
  EXPECT_EQ(platform::open_self_removing_file(path, cause), nullptr);
  EXPECT_FALSE(cause.empty());
  EXPECT_EQ(testing::read_bytes(path), "someone else's");
}

TEST(PlatformFiles, ListingNamesFoldersAndFailsForAMissingFolder) {
  testing::TempDir dir;
  fs::create_directory(dir.path() / path_from_utf8("子目录"));
  testing::write_bytes(dir.path() / path_from_utf8("画面.svg"), "x");
  std::vector<platform::FolderEntry> entries;
  ASSERT_EQ(platform::list_folder(dir.path(), entries), "");
  // The order of a listing is not relied on. Sorting by name compares UTF-8 bytes, so "子目录" (first
  // byte E5) comes before "画面.svg" (first byte E7).
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "子目录");
  EXPECT_TRUE(entries[0].is_folder);
  EXPECT_EQ(entries[1].name, "画面.svg");
  EXPECT_FALSE(entries[1].is_folder || entries[1].is_link);

  // Emptied first, so that the check below shows the failing call added no entries. Success is the
  // empty string, and any other text is the cause.
  entries.clear();
  EXPECT_NE(platform::list_folder(dir.path() / "missing", entries), "");
  EXPECT_TRUE(entries.empty());
}

TEST(PlatformFiles, RemoveTreeTakesAFolderWithEverythingBelowIt) {
  testing::TempDir dir;
  const fs::path tree = dir.path() / "report";
  fs::create_directories(tree / "drawings" / "deeper");
  testing::write_bytes(tree / "index.html", "page");
  testing::write_bytes(tree / "drawings" / "1.js", "one");
  testing::write_bytes(tree / "drawings" / "deeper" / "2.js", "two");
  // A link inside goes as a link: what it points to is not the tree's.
  fs::create_directory(dir.path() / "elsewhere");
  testing::write_bytes(dir.path() / "elsewhere" / "keep.txt", "keep");
  std::error_code link_error;
  // The error_code overload does not throw where links may not be created; the test then goes on
  // without the link.
  fs::create_directory_symlink(dir.path() / "elsewhere", tree / "link", link_error);
  EXPECT_TRUE(remove_tree(tree));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_EQ(testing::read_bytes(dir.path() / "elsewhere" / "keep.txt"), "keep");
  EXPECT_TRUE(remove_tree(tree));  // nothing there is nothing left
}

#ifndef _WIN32
TEST(PlatformFiles, SystemCausesAreSaidInChineseAndAnUncommonOneKeepsItsNumber) {
  const std::pair<int, const char*> known[] = {
      {ENOSPC, "磁盘空间不足"},  {EACCES, "权限不足"},         {EPERM, "权限不足"},
      {EROFS, "文件系统为只读"}, {ENOENT, "文件或目录不存在"}, {ENAMETOOLONG, "路径过长"},
      {EFBIG, "文件过大"},       {ENOMEM, "内存不足"},
  };
  for (const auto& [code, text] : known) {
    // The same errno value can arrive in either category, and both must lead to the same text.
    EXPECT_EQ(platform::error_text(std::error_code(code, std::generic_category()), {}), text) << code;
    EXPECT_EQ(platform::error_text(std::error_code(code, std::system_category()), {}), text) << code;
  }
  // EPROTO has no text of its own here, so the system's message is used with the number after it.
  EXPECT_EQ(platform::error_text(std::error_code(EPROTO, std::generic_category()), {}),
            std::string(std::strerror(EPROTO)) + " (错误码 " + std::to_string(EPROTO) + ")");

  // What a failing call itself gives, through the same table.
  testing::TempDir dir;
  std::string cause;
  EXPECT_EQ(platform::open_file(dir.path() / "missing" / "a.svg", "rb", cause), nullptr);
  EXPECT_EQ(cause, "文件或目录不存在");
  std::vector<platform::FolderEntry> entries;
  EXPECT_EQ(platform::list_folder(dir.path() / "missing", entries), "文件或目录不存在");
  EXPECT_EQ(platform::replace_file(dir.path() / "missing", dir.path() / "b.svg"), "文件或目录不存在");
}
#endif

}  // namespace
}  // namespace corvane
