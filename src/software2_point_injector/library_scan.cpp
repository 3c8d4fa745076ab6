// The library scan: raw library files searched for a point name that fits the device's KKS code and class.
#include "software2_point_injector/library_scan.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "common/files.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/digit_text.h"
#include "software2_point_injector/sama_file_names.h"
#include "software2_point_injector/script_fallbacks.h"

namespace corvane {

namespace {

using SheetCandidate = std::pair<std::string, std::string>;  // drop text (3 digits), sheet text (4)

bool is_name_byte(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == ':' ||
         b == '.' || b == '-';
}

// Whether a run has the shape of a KKS point name as a whole.
bool is_candidate_word(std::string_view run) {
  static const Regex shape(R"([0-9Jj]{1,2}[A-Za-z]{2,4}[0-9]{1,3}[A-Za-z]{1,3}[0-9]{1,4}[A-Za-z0-9_]*)");
  // Cheap tests first: most runs of a sheet are attribute names and numbers.
  const char first = run.front();
  if (!((first >= '0' && first <= '9') || first == 'J' || first == 'j')) return false;
  if (run.find_first_of(":.-") != std::string_view::npos) return false;
  return shape.full_match(run);
}

// The sheet candidates an annotation names, in the order they are tried; a pair may repeat.
std::vector<SheetCandidate> sheet_candidates(const ResolutionContext& ctx) {
  static const Regex set_ref(R"(set=(\d{3,5}))", Regex::kUnicode);
  static const Regex g_ref(R"(G(\d{1,3})P(\d{3,4}))", Regex::kCaseless | Regex::kUnicode);
  static const Regex z_ref(R"((\d{3})Z(\d{3,4}))", Regex::kCaseless | Regex::kUnicode);
  static const Regex a_ref(R"(A(\d{1,3})P(\d{3,4}))", Regex::kCaseless | Regex::kUnicode);
  static const Regex name_ref(R"((\d{2,3})_(\d{3,4}))", Regex::kUnicode);

  std::vector<SheetCandidate> out;
  auto add = [&out](std::string_view drop, std::string_view sheet) {
    out.emplace_back(zero_pad(ascii_digits(drop), 3), zero_pad(ascii_digits(sheet), 4));
  };
  if (auto m = set_ref.search(ctx.raw_scpt)) {
    const std::string digits = ascii_digits(m->group(1));
    const size_t drop_len = digits.size() - 3;
    add(drop_len == 0 ? std::string_view("1") : std::string_view(digits).substr(0, drop_len),
        std::string_view(digits).substr(drop_len));
  }
  for (const Regex* ref : {&g_ref, &z_ref, &a_ref}) {
    auto m = ref->search(ctx.raw_tag);
    if (!m) m = ref->search(ctx.raw_scpt);
    if (m) add(m->group(1), m->group(2));
  }
  if (auto m = name_ref.search(ctx.dev_name)) add(m->group(1), m->group(2));
  return out;
}

// Library files of one sheet candidate: by the sheet file keys, else every key that spells it.
std::vector<std::string> candidate_files(
    const std::unordered_map<std::string, std::vector<std::string>>& gbp_map, const OrderedPathIndex& all_goc,
    const SheetCandidate& cand) {
  const auto& [p, d] = cand;
  const std::string dp = digit_value_text(p);
  const std::string sh = digit_value_text(d);
  const std::string dp2 = zero_pad(dp, 2);
  std::vector<std::string> files;
  auto add_all = [&files](const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    }
  };
  for (const std::string& key :
       {p + d, p + "_" + d, dp + "_" + sh, dp2 + "_" + sh, dp2 + "_" + zero_pad(sh, 4), dp + "z" + sh,
        p + "z" + sh, p + "z" + d, "g" + dp + "p" + d, "g" + dp + "p" + sh}) {
    if (auto it = gbp_map.find(key); it != gbp_map.end()) add_all(it->second);
  }
  if (!files.empty()) return files;
  std::vector<size_t> keys = all_goc.keys_containing(p + d);
  const std::vector<size_t> underscored = all_goc.keys_containing(p + "_" + d);
  keys.insert(keys.end(), underscored.begin(), underscored.end());
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (size_t key : keys) add_all(*all_goc.find(all_goc.keys()[key]));
  return files;
}

// The domain the scan prefers files of; the same for every sheet candidate of one resolution.
std::string scan_domain(const ResolutionContext& ctx, const std::string& current_file_dom) {
  static const Regex domain_word(R"(domain(\d+))", Regex::kCaseless | Regex::kUnicode);
  static const Regex unit_word(R"(UNIT(\d+))", Regex::kCaseless | Regex::kUnicode);
  static const Regex com_word(R"(COM(\d+))", Regex::kCaseless | Regex::kUnicode);
  for (const Regex* word : {&domain_word, &unit_word, &com_word}) {
    if (auto m = word->search(ctx.full_info)) return padded_value(m->group(1), 3);
  }
  const std::string_view kks = ctx.kks_code;
  if (kks.starts_with("10")) return "001";
  if (kks.starts_with("20")) return "002";
  if (kks.starts_with("30")) return "003";
  if (kks.starts_with("J0")) return "021";
  return current_file_dom;
}

// The part of the KKS code a library word must begin with, upper-cased.
std::string target_base(const std::string& kks_code) {
  static const Regex base(R"(^[0-9J]{1,2}[A-Z]{2,4}[0-9]{1,3}[A-Z]{1,3}[0-9]{1,4})");
  if (auto m = base.search(kks_code)) return to_upper_ascii(m->group());
  return to_upper_ascii(kks_code);
}

struct SuffixClass {
  std::vector<std::vector<std::string_view>> tiers;
  std::string_view type;
};

const SuffixClass& suffix_class(const ResolutionContext& ctx) {
  static const SuffixClass breaker{{{"GK1", "GK", "GX1", "GS01"},
                                    {"GX21", "GX20", "GX14", "GX15", "GX16", "GDF", "GDQF", "DK", "XK"},
                                    {"ZC", "ZC1", "VC", "VC1", "AB", "GK2", "GX2"}},
                                   "switch"};
  static const SuffixClass modulating{
      {{"ZZ", "ZZ1", "MY", "MY1", "RY", "IP", "AI", "PV", "AO", "OP"}, {"HL", "HHP"}}, "modulating"};
  static const SuffixClass motor{
      {{"ZS", "ZS1", "ZS2", "RN", "RN1"}, {"XG11", "XA01", "XA11", "AP", "AF"}, {"ZL", "ZT"}}, "motor"};
  static const SuffixClass other{
      {{"ZO", "ZO1", "ZO2", "AA", "AA1", "VO", "VO1"}, {"ZC", "ZC1", "VC", "VC1", "AB"}, {"DK", "XK"}},
      "switch"};
  if (ctx.is_breaker) return breaker;
  if (ctx.is_modulating) return modulating;
  if (ctx.is_motor) return motor;
  return other;
}

// The words without repeats, each at its first place. The search takes the first word of the pool
// that fits, so a later repeat never decides; dropping repeats keeps a run's memory small.
std::vector<std::string> distinct_in_order(std::vector<std::string> words) {
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> out;
  out.reserve(words.size());  // no reallocation: the views in `seen` point into `out`
  for (std::string& word : words) {
    if (seen.count(word)) continue;
    out.push_back(std::move(word));
    seen.insert(out.back());
  }
  return out;
}

// Whether the upper-case form of an ASCII word begins with `upper_prefix`.
bool begins_with_upper(std::string_view word, std::string_view upper_prefix) {
  if (word.size() < upper_prefix.size()) return false;
  for (size_t i = 0; i < upper_prefix.size(); ++i) {
    const char c = word[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper_prefix[i]) return false;
  }
  return true;
}

bool ends_with_suffix(std::string_view word, const std::vector<std::string_view>& suffixes) {
  return std::any_of(suffixes.begin(), suffixes.end(),
                     [word](std::string_view s) { return word.ends_with(s); });
}

}  // namespace

std::vector<std::string> scan_candidate_words(std::string_view bytes) {
  constexpr size_t kMinRun = 4;
  constexpr size_t kMaxRun = 40;
  std::vector<std::string> words;
  size_t i = 0;
  while (i < bytes.size()) {
    if (!is_name_byte(static_cast<unsigned char>(bytes[i]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < bytes.size() && is_name_byte(static_cast<unsigned char>(bytes[end]))) ++end;
    // A long stretch falls into runs of 40 bytes; a remainder under 4 bytes is no run.
    for (size_t at = i; end - at >= kMinRun; at += kMaxRun) {
      const std::string_view run = bytes.substr(at, std::min(kMaxRun, end - at));
      if (is_candidate_word(run)) words.emplace_back(run);
      if (end - at <= kMaxRun) break;
    }
    i = end;
  }
  return words;
}

void DcsPointInjector::set_scan_memory(bool enabled) {
  scan_memo_ = std::make_shared<ScanMemo>();
  scan_memo_->enabled = enabled;
}

std::optional<FallbackTag> DcsPointInjector::find_fallback_tag(const ResolutionContext& ctx) {
  return find_fallback_tag(ctx, current_file_dom);
}

std::optional<FallbackTag> DcsPointInjector::find_fallback_tag(const ResolutionContext& ctx,
                                                               const std::string& file_dom) const {
  ScanMemo& memo = *scan_memo_;
  // A memo entry, made under the lock and worked out outside it (by the first thread that asks).
  auto slot_in = [&memo](auto& map, const auto& key) {
    std::lock_guard lock(memo.mutex);
    auto& slot = map[key];
    if (!slot) slot = std::make_shared<typename std::decay_t<decltype(slot)>::element_type>();
    return slot;
  };
  const std::vector<SheetCandidate> candidates = sheet_candidates(ctx);
  const std::string dom = candidates.empty() ? std::string() : scan_domain(ctx, file_dom);
  const std::string base = target_base(ctx.kks_code);
  const SuffixClass& cls = suffix_class(ctx);

  for (const SheetCandidate& cand : candidates) {
    std::vector<std::string> files;
    if (memo.enabled) {
      files = slot_in(memo.files_by_sheet, cand)->get([&] {
        return candidate_files(sama_gbp_map, all_goc, cand);
      });
    } else {
      files = candidate_files(sama_gbp_map, all_goc, cand);
    }
    if (!dom.empty()) {
      std::stable_partition(files.begin(), files.end(), [&dom](const std::string& path) {
        return contains(file_name_of(path), "SAMA" + dom) ||
               contains(to_lower_unicode(drop_invalid_utf8(path)), "domain" + dom);
      });
    }
    // Without a KKS code, words of several files of an unknown domain would be guesses.
    if (base.empty() && files.size() > 1 && dom.empty()) continue;

    for (const std::string& path : files) {
      auto read_words = [this, &path]() -> std::optional<std::vector<std::string>> {
        try {
          return distinct_in_order(scan_candidate_words(read_file_bytes(path_from_utf8(path))));
        } catch (const std::exception& e) {
          // Skipped here; the run says which files failed (sorted, each once, whichever thread read it).
          read_failures_->note(path, e.what());
          return std::nullopt;
        }
      };
      std::optional<std::vector<std::string>> fresh;
      const std::optional<std::vector<std::string>>* words = nullptr;
      std::shared_ptr<OnceValue<std::optional<std::vector<std::string>>>> slot;
      if (memo.enabled) {
        slot = slot_in(memo.words_by_file, path);
        words = &slot->get(read_words);
      } else {
        fresh = read_words();
        words = &fresh;
      }
      if (!words->has_value()) continue;

      std::vector<std::string_view> pool;
      for (const std::string& word : **words) {
        if (begins_with_upper(word, base)) pool.push_back(word);
      }
      for (size_t tier = 0; tier < cls.tiers.size(); ++tier) {
        for (std::string_view word : pool) {
          if (ends_with_suffix(word, cls.tiers[tier])) {
            return FallbackTag{std::string(word), std::string(cls.type),
                               fmt::format("library scan (file {}, tier {})", path, tier + 1)};
          }
        }
      }
    }
  }
  return script_fallback(ctx);
}

}  // namespace corvane
