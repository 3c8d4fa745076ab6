// The point names a SAMA library knows, for completing a manual tag as the engineer types it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane {

// Every candidate word of the library files (upper-case, once each) with the domains of the files it
// stands in, searched by any part of the word.
class LibraryPoints {
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr uint16_t kSeveral = 0xFFFE;
  static constexpr size_t kBlockWords = 128;
  static constexpr size_t kFilterBits = 4096;  // as many as piece_bits hashes to

 public:
  // Called with (files read, files in all) while the library is read.
  using Progress = std::function<void(size_t done, size_t total)>;

  // Collects words before the index is built.
  class Builder {
   public:
    // Adds `word` (upper-cased here) as standing in a file of domain `domain` ("021"; "" for none).
    void add(std::string_view word, std::string_view domain);
    // The index of every word added.
    LibraryPoints build() &&;

   private:
    // One addition: a word in text_ and its domain (kNone for none).
    struct Entry {
      uint64_t offset = 0;
      uint16_t length = 0;
      uint16_t domain = 0;
    };
    std::string text_;  // the words added, back to back (a map of strings costs several times more)
    std::vector<Entry> entries_;
  };

  // Reads the candidate words of every library file under `sama_dir` (the files a step-2 run indexes;
  // unreadable ones are skipped), each file's domain taken from its SAMA file name. Reports progress
  // every hundred files and at the end; nullopt once `stop` is set.
  static std::optional<LibraryPoints> read(const std::filesystem::path& sama_dir,
                                           const Progress& progress = {},
                                           const std::atomic<bool>* stop = nullptr);

  // The words containing `query` (trimmed, ASCII case ignored; none for an empty query): those standing
  // in a file of `domain` first, then the rest; within each, those starting with the query first, then
  // in alphabetical order. At most `limit`.
  std::vector<std::string> complete(std::string_view query, std::string_view domain, size_t limit) const;

  // Number of distinct words.
  size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }

 private:
  // The word holding byte `offset` of text_, at or after word `from`.
  size_t word_at(size_t offset, size_t from) const;
  // Whether word `index` stands in a file of domain number `domain`.
  bool in_domain(size_t index, int domain) const;
  // The words [first, last) that start with `needle` (the words are sorted).
  std::pair<size_t, size_t> prefix_range(std::string_view needle) const;
  // Whether block `block` may hold a word containing the pieces whose filter bits are `bits`.
  bool block_may_hold(size_t block, const std::vector<uint32_t>& bits) const;
  // Builds the block filters from text_ and starts_.
  void build_filters();

  // Every word in alphabetical order, each followed by '\n': a query without a line break matches within
  // one word, and a match where a word starts is a prefix.
  std::string text_;
  std::vector<uint32_t> starts_;  // where each word starts in text_; one more for the end
  // Each word's domain number; kNone, or kSeveral for a word of files of several domains (nearly every
  // word stands in the files of one sheet).
  std::vector<uint16_t> domains_;
  std::unordered_map<uint32_t, std::vector<uint16_t>> several_;  // the domains of the kSeveral words
  // Per block of kBlockWords words, a bit for every piece of one to three characters of its words
  // (hashed): a search skips the blocks that cannot hold the query, so a rare query costs no full pass.
  std::vector<uint64_t> filters_;
};

}  // namespace corvane
