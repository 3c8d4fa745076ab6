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
    std::unordered_map<std::string, uint32_t> ids_;  // word -> order of first addition
    std::vector<std::pair<uint32_t, uint16_t>> word_domains_;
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

  // Every word in alphabetical order, each followed by '\n': a query without a line break matches within
  // one word, and a match where a word starts is a prefix.
  std::string text_;
  std::vector<uint32_t> starts_;         // where each word starts in text_; one more for the end
  std::vector<uint32_t> domain_begins_;  // word i's domains are domains_[domain_begins_[i] .. [i + 1])
  std::vector<uint16_t> domains_;        // domain numbers, sorted per word
};

}  // namespace corvane
