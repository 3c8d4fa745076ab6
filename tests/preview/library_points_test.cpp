// Completing a manual tag from the library's points: the files a run reads, the drawing's domain first,
// prefixes before other hits, and a read that can be stopped.
#include "dcs_corvane/preview/library_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <tuple>

#include "../common/test_support.h"

namespace corvane {
namespace {

using testing::TempDir;
using testing::write_bytes;

// A small library: two SAMA sheets of domains 001 and 021, a .goc file without a domain, a text file a
// run does not read and a library file that cannot be read.
class LibraryPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path sama = dir_.path();
    std::filesystem::create_directories(sama / "sub");
    write_bytes(sama / "SAMA0010010101.gbp", "[In0@@@0@@10HFB01AA101@][In1@@@0@@10LAB20CP001@] width 1024");
    write_bytes(sama / "sub" / "SAMA0210010102.gbp", "10HFB02AA101,10lab20cp002;10LAB20CP001 10LAB20CP001");
    write_bytes(sama / "extra.goc", "P=20HAD10AA001\nQ=10LAB20CP003\n");
    write_bytes(sama / "notes.txt", "10HFB09AA999");
    // A link to nothing: listed, but cannot be read. Where links cannot be made (Windows without the right)
    // the case is left out.
    std::error_code no_links;
    std::filesystem::create_symlink(sama / "gone.goc", sama / "dead.goc", no_links);
  }

  TempDir dir_;
};

TEST_F(LibraryPointsTest, CompletesDomainFirstThenPrefixesThenAlphabetically) {
  const std::optional<LibraryPoints> points = LibraryPoints::read(dir_.path());
  ASSERT_TRUE(points);
  EXPECT_EQ(points->size(), 6u);  // the text file's word is not the library's
  using Words = std::vector<std::string>;
  const std::vector<std::tuple<const char*, const char*, size_t, Words>> cases = {
      {"cp00", "021", 50, {"10LAB20CP001", "10LAB20CP002", "10LAB20CP003"}},   // the KKS part in the middle
      {" 10l ", "001", 50, {"10LAB20CP001", "10LAB20CP002", "10LAB20CP003"}},  // trimmed, case ignored
      {"2", "", 50, {"20HAD10AA001", "10HFB02AA101", "10LAB20CP001", "10LAB20CP002", "10LAB20CP003"}},
      {"hfb", "021", 50, {"10HFB02AA101", "10HFB01AA101"}},
      {"10", "021", 2, {"10HFB02AA101", "10LAB20CP001"}},
      {"10", "999", 3, {"10HFB01AA101", "10HFB02AA101", "10LAB20CP001"}},
      {"  ", "021", 50, {}},
      {"10HFB09", "", 50, {}},
      {"1\n1", "", 50, {}},
  };
  for (const auto& [query, domain, limit, expected] : cases) {
    SCOPED_TRACE(std::string(query) + " in " + domain);
    EXPECT_EQ(points->complete(query, domain, limit), expected);
  }
}

TEST_F(LibraryPointsTest, ReportsProgressAndStopsWhenAsked) {
  std::vector<std::pair<size_t, size_t>> calls;
  ASSERT_TRUE(
      LibraryPoints::read(dir_.path(), [&](size_t done, size_t total) { calls.emplace_back(done, total); }));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().first, calls.back().second);
  // The unreadable file counts, and adds nothing (where a link could be made for it).
  EXPECT_EQ(calls.back().second, std::filesystem::is_symlink(dir_.path() / "dead.goc") ? 4u : 3u);

  std::atomic<bool> stop = false;
  EXPECT_FALSE(LibraryPoints::read(
      dir_.path(), [&](size_t, size_t) { stop = true; }, &stop));
}

// The index against a plain sort of every hit, over words that share many parts, so that the early stop
// and the word lookup of each hit are tried where they matter.
TEST(LibraryPointsIndexTest, AgreesWithSortingEveryHit) {
  std::mt19937 random(7);
  const std::string letters = "0AB1";
  std::vector<std::pair<std::string, int>> added;
  LibraryPoints::Builder builder;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    for (size_t n = 4 + random() % 8; n > 0; --n) word.push_back(letters[random() % letters.size()]);
    const int domain = static_cast<int>(random() % 4);  // 3: no domain
    added.emplace_back(word, domain);
    builder.add(word, domain == 3 ? "" : "00" + std::to_string(domain));
  }
  const LibraryPoints points = std::move(builder).build();
  std::set<std::string> in_domain;
  for (const auto& [word, domain] : added) {
    if (domain == 1) in_domain.insert(word);
  }
  for (const std::string query : {"0", "a", "B1", "1A0", "AB0B", "00000"}) {
    for (const size_t limit : {1, 5, 50, 100000}) {
      SCOPED_TRACE(query + " limit " + std::to_string(limit));
      std::string upper = query;
      std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
      std::vector<std::tuple<int, std::string>> hits;
      for (const auto& [word, unused] : added) {
        const size_t at = word.find(upper);
        if (at == std::string::npos) continue;
        hits.emplace_back((in_domain.count(word) != 0 ? 0 : 2) + (at == 0 ? 0 : 1), word);
      }
      std::sort(hits.begin(), hits.end());
      hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
      std::vector<std::string> expected;
      for (size_t i = 0; i < std::min(limit, hits.size()); ++i) expected.push_back(std::get<1>(hits[i]));
      EXPECT_EQ(points.complete(query, "001", limit), expected);
    }
  }
}

}  // namespace
}  // namespace corvane
