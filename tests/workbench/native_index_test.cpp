// Tests of the native-file index: walk order, key replacement, skipped entries and pairing.
#include <gtest/gtest.h>

#include <algorithm>

#include "dcs_corvane/run/native_file_index.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

using test::TempDir;
using test::write_text;

std::vector<std::string> keys_of(const NativeFileIndex& index) {
  std::vector<std::string> keys;
  for (const auto& [key, path] : index.entries()) keys.push_back(key);
  return keys;
}

size_t position(const std::vector<std::string>& keys, const std::string& key) {
  return static_cast<size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

TEST(NativeFileIndex, FileKeyDropsTheLastExtensionAndLowerCases) {
  for (auto [name, key] :
       {std::pair{"Boiler_Main.SVG", "boiler_main"}, std::pair{"a.b.gbp", "a.b"}, std::pair{"noext", "noext"},
        std::pair{".svg", ".svg"}, std::pair{"..x.svg", "..x"}, std::pair{"一号机.GBW", "一号机"}}) {
    EXPECT_EQ(file_key(name), key) << name;
  }
}

TEST(NativeFileIndex, WalkTakesAFoldersFilesBeforeItsSubFoldersDepthFirst) {
  TempDir root;
  // Sub-folders sort before the root's file by name, so a walk that does not take a folder's own
  // files first would put them earlier whatever the listing order is.
  write_text(root.path() / "zz_root.gbp", "");
  write_text(root.path() / "a" / "a1.gbp", "");
  write_text(root.path() / "a" / "aa" / "a2.gbp", "");
  write_text(root.path() / "a" / "aa" / "aaa" / "a3.GBP", "");
  write_text(root.path() / "b" / "b1.gbp", "");
  write_text(root.path() / "b" / "notes.txt", "");
  write_text(root.path() / "b" / "b1.gbp.bak", "");
  std::filesystem::create_directories(root.path() / "b" / "folder.gbp");

  const std::vector<std::string> keys = keys_of(build_native_file_index(root.path()));
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0], "zz_root");
  // The a-chain is walked depth first, without b in between, whichever sub-folder is listed first.
  const size_t a1 = position(keys, "a1");
  ASSERT_LT(a1 + 2, keys.size());
  EXPECT_EQ(keys[a1 + 1], "a2");
  EXPECT_EQ(keys[a1 + 2], "a3");
  EXPECT_NE(position(keys, "b1"), keys.size());
}

TEST(NativeFileIndex, GbwReplacesGbpOfTheSameNameButKeepsItsPosition) {
  TempDir root;
  write_text(root.path() / "first.gbp", "");
  write_text(root.path() / "Boiler_Main.gbp", "");
  write_text(root.path() / "sub" / "boiler_main.GBW", "");
  write_text(root.path() / "sub" / "only.gbw", "");

  const NativeFileIndex index = build_native_file_index(root.path());
  const std::vector<std::string> keys = keys_of(index);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[2], "only");  // every .gbw comes after every .gbp key
  ASSERT_NE(index.find("boiler_main"), nullptr);
  EXPECT_EQ(*index.find("boiler_main"), path_to_utf8(root.path() / "sub" / "boiler_main.GBW"));
  EXPECT_LT(position(keys, "boiler_main"), 2u);
  EXPECT_EQ(index.pair_display("Boiler_Main.SVG"), path_to_utf8(root.path() / "sub" / "boiler_main.GBW"));
}

TEST(NativeFileIndex, HiddenEntriesAndSymlinkedFoldersAreSkipped) {
  TempDir root;
  TempDir elsewhere;
  write_text(root.path() / ".hidden.gbp", "");
  write_text(root.path() / ".svn" / "inside.gbp", "");
  write_text(root.path() / "seen.gbp", "");
  write_text(elsewhere.path() / "linked.gbp", "");
  std::error_code no_links;  // where the system makes no symbolic links, there is simply none to skip
  std::filesystem::create_directory_symlink(elsewhere.path(), root.path() / "link", no_links);

  EXPECT_EQ(keys_of(build_native_file_index(root.path())), std::vector<std::string>{"seen"});
}

TEST(NativeFileIndex, MissingOrEmptyFolderGivesAnEmptyIndex) {
  TempDir root;
  EXPECT_EQ(build_native_file_index(root.path() / "nope").size(), 0u);
  EXPECT_EQ(build_native_file_index("").size(), 0u);
}

TEST(NativeFileIndex, PairingTakesTheExactKeyThenTheFirstSubstringMatchInIndexOrder) {
  NativeFileIndex index;
  index.insert("ab", "/p/ab.gbp");
  index.insert("abc", "/p/abc.gbp");
  index.insert("boiler_main", "/p/boiler_main.gbw");
  index.insert("x", "/p/x.gbp");

  struct Case {
    const char* display;
    std::optional<std::string> native;
  };
  const std::vector<Case> cases = {
      {"abc.svg", "/p/abc.gbp"},                  // exact key beats the earlier substring "ab"
      {"abcd.svg", "/p/ab.gbp"},                  // ab is the first key contained in abcd
      {"a.svg", "/p/ab.gbp"},                     // the display key is contained in ab
      {"Boiler_Main.SVG", "/p/boiler_main.gbw"},  // case is ignored
      {"boiler.svg", "/p/boiler_main.gbw"},
      {"qqq.svg", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index.pair_display(c.display), c.native) << c.display;
  }
  index.insert("ab", "/q/ab.gbw");  // replacing keeps the position
  EXPECT_EQ(index.pair_display("abcd.svg"), "/q/ab.gbw");
}

}  // namespace
}  // namespace corvane
