// A small RAII wrapper over PCRE2 (8-bit, JIT): compile once, match many times.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One match: group 0 is the whole match; an unset group is an empty view with `matched` false.
class RegexMatch {
 public:
  std::string_view group(size_t index = 0) const;
  bool matched(size_t index) const;
  size_t start(size_t index = 0) const;
  size_t end(size_t index = 0) const;
  size_t size() const { return offsets_.size(); }

 private:
  friend class Regex;
  std::string_view subject_;
  std::vector<std::pair<size_t, size_t>> offsets_;  // npos for unset groups
};

// A compiled pattern. Thread-safe for matching once constructed.
class Regex {
 public:
  enum Flags : uint32_t {
    kNone = 0,
    kCaseless = 1u << 0,
    kDotAll = 1u << 1,
    kUnicode = 1u << 2,  // UTF + UCP: \w \d \s \b and caseless matching follow Unicode
  };

  // Throws std::logic_error on a bad pattern (a programming error, never input-dependent).
  explicit Regex(std::string_view pattern, uint32_t flags = kNone);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  // The first match at or after `start_offset`. With kUnicode, the subject must be valid UTF-8
  // (use valid_utf8 / drop_invalid_utf8 from text.h first).
  std::optional<RegexMatch> search(std::string_view subject, size_t start_offset = 0) const;
  // Whether the whole subject matches.
  bool full_match(std::string_view subject) const;
  // Every non-overlapping match from the start, left to right.
  std::vector<RegexMatch> find_all(std::string_view subject) const;
  // Replaces every match with the result of `replacement(match)`.
  template <typename F>
  std::string replace_all(std::string_view subject, F&& replacement) const {
    std::string out;
    size_t last = 0;
    for (const RegexMatch& m : find_all(subject)) {
      out.append(subject.substr(last, m.start() - last));
      out.append(replacement(m));
      last = m.end();
    }
    out.append(subject.substr(last));
    return out;
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  static std::optional<RegexMatch> run(const Impl& impl, std::string_view subject, size_t start,
                                       uint32_t options);
};

}  // namespace corvane
