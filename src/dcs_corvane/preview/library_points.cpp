// The library's point names in one contiguous upper-case text searched by any part of a word, with the
// word starts and domains beside it, so that a keystroke over a whole plant's library costs one pass.
#include "dcs_corvane/preview/library_points.h"

#include <algorithm>
#include <array>
#include <functional>

#include "common/files.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/library_scan.h"
#include "software2_point_injector/sama_file_names.h"

namespace corvane {
namespace {

constexpr int kNoDomain = -1;

// A domain number ("021" -> 21), or kNoDomain for a text that is not three digits at most.
int domain_number(std::string_view domain) {
  if (domain.empty() || domain.size() > 3) return kNoDomain;
  int number = 0;
  for (char c : domain) {
    if (c < '0' || c > '9') return kNoDomain;
    number = number * 10 + (c - '0');
  }
  return number;
}

constexpr size_t kProgressEvery = 100;

}  // namespace

void LibraryPoints::Builder::add(std::string_view word, std::string_view domain) {
  const auto [it, added] = ids_.try_emplace(to_upper_ascii(word), static_cast<uint32_t>(ids_.size()));
  if (const int number = domain_number(domain); number != kNoDomain) {
    word_domains_.emplace_back(it->second, static_cast<uint16_t>(number));
  }
}

LibraryPoints LibraryPoints::Builder::build() && {
  std::vector<std::pair<std::string_view, uint32_t>> words;
  words.reserve(ids_.size());
  size_t bytes = 0;
  for (const auto& [word, id] : ids_) {
    words.emplace_back(word, id);
    bytes += word.size() + 1;
  }
  std::sort(words.begin(), words.end());
  LibraryPoints points;
  points.text_.reserve(bytes);
  points.starts_.reserve(words.size() + 1);
  std::vector<uint32_t> rank(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    points.starts_.push_back(static_cast<uint32_t>(points.text_.size()));
    points.text_.append(words[i].first).push_back('\n');
    rank[words[i].second] = static_cast<uint32_t>(i);
  }
  points.starts_.push_back(static_cast<uint32_t>(points.text_.size()));
  for (auto& [word, domain] : word_domains_) word = rank[word];
  std::sort(word_domains_.begin(), word_domains_.end());
  word_domains_.erase(std::unique(word_domains_.begin(), word_domains_.end()), word_domains_.end());
  points.domain_begins_.assign(words.size() + 1, 0);
  for (const auto& [word, domain] : word_domains_) ++points.domain_begins_[word + 1];
  for (size_t i = 1; i < points.domain_begins_.size(); ++i)
    points.domain_begins_[i] += points.domain_begins_[i - 1];
  points.domains_.reserve(word_domains_.size());
  for (const auto& [word, domain] : word_domains_) points.domains_.push_back(domain);
  return points;
}

std::optional<LibraryPoints> LibraryPoints::read(const std::filesystem::path& sama_dir,
                                                 const Progress& progress, const std::atomic<bool>* stop) {
  const auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed); };
  // The same walk as a run's, so that the same files count.
  const std::vector<std::string> paths =
      DcsPointInjector(path_to_utf8(sama_dir), std::nullopt).all_goc.distinct_paths();
  Builder builder;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (stopped()) return std::nullopt;
    if (progress && i % kProgressEvery == 0) progress(i, paths.size());
    std::string bytes;
    try {
      bytes = read_file_bytes(path_from_utf8(paths[i]));
    } catch (const std::exception&) {
      continue;  // an unreadable file adds no word, as in a run
    }
    const std::string domain = sama_file_domain(file_name_of(paths[i]));
    for (const std::string& word : scan_candidate_words(bytes)) builder.add(word, domain);
  }
  if (stopped()) return std::nullopt;
  if (progress) progress(paths.size(), paths.size());
  return std::move(builder).build();
}

size_t LibraryPoints::word_at(size_t offset, size_t from) const {
  // Galloping forward from `from`: hits only move forward, mostly by a few words.
  size_t step = 1;
  while (from + step < size() && starts_[from + step] <= offset) {
    from += step;
    step *= 2;
  }
  const auto begin = starts_.begin() + static_cast<ptrdiff_t>(from);
  const auto end = starts_.begin() + static_cast<ptrdiff_t>(std::min(from + step, size()));
  return static_cast<size_t>(std::upper_bound(begin, end, offset) - starts_.begin()) - 1;
}

std::vector<std::string> LibraryPoints::complete(std::string_view query, std::string_view domain,
                                                 size_t limit) const {
  const std::string needle = to_upper_ascii(trim_unicode(query));
  if (needle.empty() || limit == 0 || needle.find('\n') != std::string::npos || size() == 0) return {};
  const int wanted = domain_number(domain);
  const std::string_view text(text_);
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  // Hits by rank: the domain's prefixes, the domain's other hits, the rest's prefixes, the rest's other
  // hits. Words come in alphabetical order, so each group keeps its first `limit`; once the best group
  // that can hold anything is full, no later word can outrank it.
  std::array<std::vector<uint32_t>, 4> groups;
  std::vector<uint32_t>& best = groups[wanted == kNoDomain ? 2 : 0];
  size_t word = 0;
  for (size_t from = 0; from < text.size();) {
    const size_t hit = needle.size() == 1
                           ? text.find(needle[0], from)
                           : static_cast<size_t>(std::search(text.begin() + static_cast<ptrdiff_t>(from),
                                                             text.end(), searcher) -
                                                 text.begin());
    if (hit >= text.size()) break;
    word = word_at(hit, word);
    const auto first = domains_.begin() + domain_begins_[word];
    const auto last = domains_.begin() + domain_begins_[word + 1];
    const bool in_domain = wanted != kNoDomain && std::find(first, last, wanted) != last;
    std::vector<uint32_t>& group = groups[(in_domain ? 0 : 2) + (hit == starts_[word] ? 0 : 1)];
    if (group.size() < limit) group.push_back(static_cast<uint32_t>(word));
    if (best.size() >= limit) break;
    from = starts_[word + 1];
  }
  std::vector<std::string> out;
  for (const std::vector<uint32_t>& group : groups) {
    for (uint32_t index : group) {
      if (out.size() == limit) return out;
      out.emplace_back(text.substr(starts_[index], starts_[index + 1] - starts_[index] - 1));
    }
  }
  return out;
}

}  // namespace corvane
