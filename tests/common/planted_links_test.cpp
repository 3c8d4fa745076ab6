// Writes into a folder where someone has planted symbolic links in advance: at the temporary names a write
// would use and at the target itself. Nothing outside the folder changes, and the target ends as a regular
// file with the new content. Also the names of temporary files: unforeseeable, yet swept as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/platform/files.h"
#include "common/platform/process.h"
#include "common/stale_temp_files.h"
#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Every entry below `root`: relative path -> "file:<bytes>", "link:<target>" or "folder".
std::map<std::string, std::string> tree_of(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string name = path_to_utf8(fs::relative(e.path(), root));
    if (e.is_symlink()) {
      entries[name] = "link:" + path_to_utf8(fs::read_symlink(e.path()));
    } else if (e.is_directory()) {
      entries[name] = "folder";
    } else {
      entries[name] = "file:" + testing::read_bytes(e.path());
    }
  }
  return entries;
}

// The names the earlier writer gave its temporary files for `name` in this process: the counter from 0.
std::vector<std::string> foreseeable_temp_names(const std::string& name) {
  std::vector<std::string> names;
  for (int n = 0; n < 64; ++n) names.push_back(temp_file_name(name, static_cast<unsigned long long>(n)));
  return names;
}

// A folder "out" to write into and a folder "outside" whose files the links point at.
struct LinkedFolders {
  testing::TempDir dir;
  fs::path out = dir.path() / "out";
  fs::path outside = dir.path() / "outside";
  LinkedFolders() {
    fs::create_directories(out);
    fs::create_directories(outside / "folder");
    testing::write_bytes(outside / "victim.txt", "precious");
  }
  // Plants a link at `name` in "out"; false where the system makes no links (MinGW's std::filesystem).
  bool plant(const std::string& name, const fs::path& target) const {
    std::error_code ec;
    fs::create_symlink(target, out / path_from_utf8(name), ec);
    return !ec;
  }
};

TEST(PlantedLinks, AnAtomicWriteNeverWritesThroughALinkAtATemporaryNameOrAtTheTarget) {
  struct Case {
    const char* what;
    bool at_temp_names;       // links at the temporary names an earlier writer would have used
    const char* target_link;  // the target itself a link to this entry of "outside" ("" for none)
    const char* temp_link;    // what the links at the temporary names point to
  };
  const Case cases[] = {
      {"links to a file at the temporary names", true, "", "victim.txt"},
      {"links to nothing yet at the temporary names", true, "", "planted.txt"},
      {"the target a link to a file", false, "victim.txt", ""},
      {"the target a link to nothing yet", false, "planted.txt", ""},
      {"the target a link to a folder", false, "folder", ""},
      {"links everywhere", true, "victim.txt", "planted.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkedFolders folders;
    const std::string name = "锅炉.svg";
    std::vector<std::string> planted;
    if (c.at_temp_names) {
      for (const std::string& temp : foreseeable_temp_names(name)) {
        if (!folders.plant(temp, folders.outside / c.temp_link)) GTEST_SKIP() << "no symbolic links here";
        planted.push_back(temp);
      }
    }
    if (*c.target_link != '\0' && !folders.plant(name, folders.outside / c.target_link)) {
      GTEST_SKIP() << "no symbolic links here";
    }
    const auto outside_before = tree_of(folders.outside);

    write_file_atomic(folders.out / path_from_utf8(name), "new drawing", Durability::kWholeFile);

    EXPECT_EQ(tree_of(folders.outside), outside_before);
    const fs::path target = folders.out / path_from_utf8(name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(testing::read_bytes(target), "new drawing");
    // The planted links are left as they were, and no temporary file of the write stays.
    std::set<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(folders.out)) {
      left.insert(path_to_utf8(e.path().filename()));
      if (e.path().filename() != path_from_utf8(name)) {
        EXPECT_TRUE(e.is_symlink()) << e.path();
      }
    }
    EXPECT_EQ(left.size(), planted.size() + 1);
  }
}

TEST(PlantedLinks, NewFilesAndFoldersAreMadeOnlyWhereNothingIsAtTheName) {
  struct Case {
    const char* what;
    const char* link;  // a link at the name to this entry of "outside"; "" for a plain entry
    bool file;         // without a link: a regular file (true) or a folder (false) at the name
  };
  const Case cases[] = {
      {"a regular file", "", true},
      {"a folder", "", false},
      {"a link to a file", "victim.txt", true},
      {"a link to nothing yet", "planted.txt", true},
      {"a link to a folder", "folder", true},
  };
  bool links_made = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkedFolders folders;
    const fs::path at = folders.out / "taken";
    if (*c.link != '\0') {
      if (!folders.plant("taken", folders.outside / c.link)) {
        links_made = false;  // the other cases still run
        continue;
      }
    } else if (c.file) {
      testing::write_bytes(at, "mine");
    } else {
      fs::create_directory(at);
    }
    const auto before = tree_of(folders.dir.path());

    std::string cause;
    bool name_taken = false;
    std::FILE* file = platform::open_new_file(at, cause, name_taken);
    EXPECT_EQ(file, nullptr);
    if (file) std::fclose(file);
    EXPECT_TRUE(name_taken) << cause;
    EXPECT_NE(cause, "");
    name_taken = false;
    EXPECT_NE(platform::create_new_folder(at, name_taken), "");
    EXPECT_TRUE(name_taken);
    EXPECT_EQ(tree_of(folders.dir.path()), before);
  }

  // Where nothing is, both are made; the file gets the permissions a file opened with fopen gets.
  testing::TempDir dir;
  std::string cause;
  bool name_taken = true;
  std::FILE* file = platform::open_new_file(dir.path() / "new.txt", cause, name_taken);
  ASSERT_NE(file, nullptr) << cause;
  EXPECT_FALSE(name_taken);
  EXPECT_GE(std::fputs("text", file), 0);
  std::fclose(file);
  EXPECT_EQ(testing::read_bytes(dir.path() / "new.txt"), "text");
  std::FILE* plain = platform::open_file(dir.path() / "plain.txt", "wb");
  ASSERT_NE(plain, nullptr);
  std::fclose(plain);
  EXPECT_EQ(fs::status(dir.path() / "new.txt").permissions(),
            fs::status(dir.path() / "plain.txt").permissions());
  EXPECT_EQ(platform::create_new_folder(dir.path() / "new", name_taken), "");
  EXPECT_FALSE(name_taken);
  EXPECT_TRUE(fs::is_directory(dir.path() / "new"));
  if (!links_made) GTEST_SKIP() << "no symbolic links here: the cases with links did not run";
}

TEST(TemporaryNames, NumbersAreUnforeseeableYetTheSweepReadsTheirWriter) {
  std::set<unsigned long long> numbers;
  std::set<unsigned long long> random_parts;
  for (int i = 0; i < 64; ++i) {
    const unsigned long long n = unforeseeable_temp_number();
    numbers.insert(n);
    random_parts.insert(n >> 32);
    EXPECT_EQ(temp_file_writer(temp_file_name("显示图.svg", n)),
              static_cast<long long>(platform::process_id()));
  }
  EXPECT_EQ(numbers.size(), 64u);
  // Not a count from a known start: the random part differs between names (64 equal draws of 31 bits
  // do not happen).
  EXPECT_GT(random_parts.size(), 1u);

  // A target name near the system's limit of 255 bytes still writes: its temporary name is cut.
  testing::TempDir dir;
  std::string name;
  while (name.size() + 3 + 4 <= 255) name += "长";
  name += ".svg";
  ASSERT_LE(name.size(), 255u);
  write_file_atomic(dir.path() / path_from_utf8(name), "whole", Durability::kWholeFile);
  EXPECT_EQ(testing::read_bytes(dir.path() / path_from_utf8(name)), "whole");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace corvane
