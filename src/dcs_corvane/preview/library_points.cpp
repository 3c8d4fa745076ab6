// The library's point names in one contiguous upper-case text searched by any part of a word, with the
// word starts and domains beside it, so that a keystroke over a whole plant's library costs one pass.
#include "dcs_corvane/preview/library_points.h"

#include <algorithm>
#include <array>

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
constexpr int kFilterShift = 12;  // 2^12 filter bits per block

// A character's code among the 37 of point names (digits, upper-case letters, underscore), 37 for others.
uint32_t piece_code(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 10);
  return c == '_' ? 36 : 37;
}

// The filter bits of the pieces of `word` of one to three characters, or only of `length` characters.
std::vector<uint32_t> piece_bits(std::string_view word, size_t length = 0) {
  std::vector<uint32_t> bits;
  for (size_t at = 0; at < word.size(); ++at) {
    uint32_t piece = 0;
    for (size_t n = 1; n <= 3 && at + n <= word.size(); ++n) {
      piece = piece * 38 + piece_code(word[at + n - 1]) + 1;
      if (length == 0 || n == length) bits.push_back((piece * 2654435761u) >> (32 - kFilterShift));
    }
  }
  return bits;
}

// The filter bit that says a block holds a word of domain number `domain`.
uint32_t domain_bit(int domain) {
  return ((60000u + static_cast<uint32_t>(domain)) * 2654435761u) >> (32 - kFilterShift);
}

}  // namespace

void LibraryPoints::Builder::add(std::string_view word, std::string_view domain) {
  const int number = domain_number(domain);
  entries_.push_back({text_.size(), static_cast<uint16_t>(word.size()),
                      number == kNoDomain ? kNone : static_cast<uint16_t>(number)});
  text_ += to_upper_ascii(word);
}

LibraryPoints LibraryPoints::Builder::build() && {
  const auto word = [this](const Entry& entry) {
    return std::string_view(text_).substr(entry.offset, entry.length);
  };
  std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
    const int order = word(a).compare(word(b));
    return order != 0 ? order < 0 : a.domain < b.domain;
  });
  LibraryPoints points;
  for (size_t i = 0; i < entries_.size();) {
    const std::string_view text = word(entries_[i]);
    points.starts_.push_back(static_cast<uint32_t>(points.text_.size()));
    points.text_.append(text).push_back('\n');
    // The word's domains, ascending; kNone sorts last and counts for none.
    std::vector<uint16_t> domains;
    for (; i < entries_.size() && word(entries_[i]) == text; ++i) {
      const uint16_t domain = entries_[i].domain;
      if (domain != kNone && (domains.empty() || domains.back() != domain)) domains.push_back(domain);
    }
    if (domains.size() > 1) points.several_.emplace(static_cast<uint32_t>(points.domains_.size()), domains);
    points.domains_.push_back(domains.empty() ? kNone : domains.size() == 1 ? domains[0] : kSeveral);
  }
  points.starts_.push_back(static_cast<uint32_t>(points.text_.size()));
  points.text_.shrink_to_fit();
  points.starts_.shrink_to_fit();
  points.domains_.shrink_to_fit();
  points.build_filters();
  return points;
}

bool LibraryPoints::in_domain(size_t index, int domain) const {
  const uint16_t held = domains_[index];
  if (held != kSeveral) return held == domain;
  const std::vector<uint16_t>& several = several_.at(static_cast<uint32_t>(index));
  return std::find(several.begin(), several.end(), domain) != several.end();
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
    std::vector<std::string> words = scan_candidate_words(bytes);
    std::sort(words.begin(), words.end());  // a sheet names a point many times
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (const std::string& word : words) builder.add(word, domain);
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

std::pair<size_t, size_t> LibraryPoints::prefix_range(std::string_view needle) const {
  const std::string_view text(text_);
  const auto word = [&](uint32_t start) { return text.substr(start, text.find('\n', start) - start); };
  const auto last = starts_.end() - 1;
  const auto first = std::lower_bound(starts_.begin(), last, needle,
                                      [&](uint32_t start, std::string_view q) { return word(start) < q; });
  const auto end =
      std::partition_point(first, last, [&](uint32_t start) { return word(start).starts_with(needle); });
  return {static_cast<size_t>(first - starts_.begin()), static_cast<size_t>(end - starts_.begin())};
}

void LibraryPoints::build_filters() {
  constexpr size_t kWordsPerFilter = kFilterBits / 64;
  const size_t blocks = (size() + kBlockWords - 1) / kBlockWords;
  filters_.assign(blocks * kWordsPerFilter, 0);
  const auto set = [](uint64_t* filter, uint32_t bit) { filter[bit / 64] |= uint64_t{1} << (bit % 64); };
  for (size_t word = 0; word < size(); ++word) {
    uint64_t* filter = &filters_[word / kBlockWords * kWordsPerFilter];
    if (domains_[word] == kSeveral) {
      for (uint16_t domain : several_.at(static_cast<uint32_t>(word))) set(filter, domain_bit(domain));
    } else if (domains_[word] != kNone) {
      set(filter, domain_bit(domains_[word]));
    }
    for (uint32_t bit :
         piece_bits(std::string_view(text_).substr(starts_[word], starts_[word + 1] - starts_[word] - 1))) {
      set(filter, bit);
    }
  }
}

bool LibraryPoints::block_may_hold(size_t block, const std::vector<uint32_t>& bits) const {
  const uint64_t* filter = &filters_[block * (kFilterBits / 64)];
  return std::all_of(bits.begin(), bits.end(),
                     [filter](uint32_t bit) { return (filter[bit / 64] >> (bit % 64) & 1) != 0; });
}

std::vector<std::string> LibraryPoints::complete(std::string_view query, std::string_view domain,
                                                 size_t limit) const {
  const std::string needle = to_upper_ascii(trim_unicode(query));
  if (needle.empty() || limit == 0 || needle.find('\n') != std::string::npos || size() == 0) return {};
  const int wanted = domain_number(domain);
  // Hits by rank: the domain's prefixes, the domain's other hits, the rest's prefixes, the rest's other
  // hits; each keeps its first `limit` in alphabetical order, the order of the words.
  std::array<std::vector<uint32_t>, 4> groups;
  const auto take = [&](size_t word, bool prefix) {
    std::vector<uint32_t>& group =
        groups[(wanted != kNoDomain && in_domain(word, wanted) ? 0 : 2) + (prefix ? 0 : 1)];
    if (group.size() < limit) group.push_back(static_cast<uint32_t>(word));
  };
  // The prefixes are one run of the sorted words.
  const auto [first, last] = prefix_range(needle);
  const std::vector<uint32_t>& best_prefixes = groups[wanted == kNoDomain ? 2 : 0];
  for (size_t word = first; word < last && best_prefixes.size() < limit; ++word) take(word, true);
  // The other hits, block by block, until no later word can outrank the ones held.
  const auto full = [&] {
    return wanted == kNoDomain ? groups[2].size() + groups[3].size() >= limit
                               : groups[0].size() + groups[1].size() >= limit;
  };
  const std::vector<uint32_t> bits = piece_bits(needle, std::min<size_t>(needle.size(), 3));
  // Once every place is held, only a hit of the domain can still enter: blocks without one are skipped.
  std::vector<uint32_t> domain_bits = bits;
  if (wanted != kNoDomain) domain_bits.push_back(domain_bit(wanted));
  const auto settled = [&] {
    return groups[0].size() + groups[1].size() + groups[2].size() + groups[3].size() >= limit;
  };
  const std::string_view text(text_);
  for (size_t block = 0; block * kBlockWords < size() && !full(); ++block) {
    if (!block_may_hold(block, settled() ? domain_bits : bits)) continue;
    const size_t end = starts_[std::min((block + 1) * kBlockWords, size())];
    size_t word = block * kBlockWords;
    for (size_t from = starts_[word]; !full();) {
      const size_t hit = text.substr(0, end).find(needle, from);
      if (hit == std::string_view::npos) break;
      word = word_at(hit, word);
      if (hit != starts_[word]) take(word, false);  // prefixes are taken already
      from = starts_[word + 1];
    }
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
