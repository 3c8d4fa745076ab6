// Exchanging two folders in one step: both contents change places, or nothing changes at all.
#include "common/platform/folder_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/files.h"
#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// The files below a folder with their contents, as "name=content" lines in walk order.
std::string folder_contents(const fs::path& dir) {
  std::vector<std::string> lines;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    // Only regular files make a line, so an empty folder leaves no trace in the listing.
    if (entry.is_regular_file()) {
      lines.push_back(path_to_utf8(entry.path().lexically_relative(dir)) + "=" + read_bytes(entry.path()));
    }
  }
  // The iterator's order is unspecified; sorting makes two listings of the same files compare
  // equal.
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Gives each test two sibling folders with different contents, one with a subfolder and one flat,
// so that an exchange is visible in their listings.
class FolderExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(a_ / path_from_utf8("旧报告"));
    write_bytes(a_ / path_from_utf8("旧报告") / "report.json", "old");
    fs::create_directories(b_);
    write_bytes(b_ / "index.html", "new page");
    write_bytes(b_ / "report.json", "new");
  }
  // Declared before the two paths because members are initialized in this order and both paths are
  // built from it.
  TempDir dir_;
  fs::path a_ = dir_.path() / path_from_utf8("报告 甲");
  fs::path b_ = dir_.path() / ".report.new";
};

TEST_F(FolderExchange, BothFoldersTakeEachOthersPlaceOrNeitherMoves) {
  // Both listings are taken before the call, as afterwards nothing tells which content began
  // where.
  const std::string a_before = folder_contents(a_);
  const std::string b_before = folder_contents(b_);
  const bool exchanged = platform::exchange_folders(a_, b_);
#if defined(__linux__)
  ASSERT_TRUE(exchanged) << "Linux file systems exchange folders in one step";
#endif
  // Other systems may answer false, but then both folders must be as before. An exchange that
  // stopped halfway fails at least one of these two checks.
  EXPECT_EQ(folder_contents(a_), exchanged ? b_before : a_before);
  EXPECT_EQ(folder_contents(b_), exchanged ? a_before : b_before);
}

TEST_F(FolderExchange, AMissingFolderIsRefusedAndTheOtherStays) {
  const fs::path missing = dir_.path() / "missing";
  const std::string b_before = folder_contents(b_);
  // The missing folder is tried in either position, since a plain rename could succeed in one
  // direction and move the existing folder away.
  EXPECT_FALSE(platform::exchange_folders(missing, b_));
  EXPECT_FALSE(platform::exchange_folders(b_, missing));
  // A refused call must not leave a newly created folder behind either.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(folder_contents(b_), b_before);
}

}  // namespace
}  // namespace corvane
