// The library's file-name rules: the SAMA sheet file grammar and the keys files are indexed under.
#include "software2_point_injector/sama_file_names.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/digit_text.h"

namespace corvane {

namespace {

// Digits of the match group as an int; the groups used here hold at most four digits.
int group_int(const RegexMatch& m, size_t index) { return std::stoi(digit_value_text(m.group(index))); }

}  // namespace

std::optional<SamaFileName> parse_sama_file_name(std::string_view name) {
  static const Regex pattern(R"(^SAMA(\d{3})(\d{3})(\d{4})\.gbp$)", Regex::kCaseless | Regex::kUnicode);
  if (!valid_utf8(name)) return std::nullopt;
  auto m = pattern.search(name);
  // "$" would also accept a final line break; the whole name must be the grammar.
  if (!m || m->end() != name.size()) return std::nullopt;
  return SamaFileName{padded_value(m->group(1), 3), group_int(*m, 2), group_int(*m, 3)};
}

std::vector<std::string> sama_sheet_keys(int d, int s, std::string_view lower_name) {
  return {
      fmt::format("{:03}{:04}", d, s),  fmt::format("{:02}{:04}", d, s), fmt::format("{:03}_{:04}", d, s),
      fmt::format("{:02}_{:04}", d, s), fmt::format("{}_{}", d, s),      fmt::format("{:03}z{:03}", d, s),
      fmt::format("{:03}z{:04}", d, s), fmt::format("{}z{}", d, s),      fmt::format("g{}p{:04}", d, s),
      fmt::format("g{}p{}", d, s),      std::string(lower_name),
  };
}

std::vector<std::string> sheet_lookup_keys(int d, int s) {
  return {
      fmt::format("g{}p{}", d, s),      fmt::format("{:03}{:04}", d, s),  fmt::format("{:02}{:04}", d, s),
      fmt::format("{:03}_{:04}", d, s), fmt::format("{:02}_{:04}", d, s), fmt::format("{}_{}", d, s),
  };
}

bool has_library_extension(std::string_view lower_name) {
  return ends_with_any(lower_name, {".goc", ".cbp", ".sama", ".src", ".gow", ".gbp"});
}

std::string_view base_name(std::string_view lower_name) {
  const size_t first = lower_name.find_first_not_of('.');
  if (first == std::string_view::npos) return lower_name;
  const size_t dot = lower_name.rfind('.');
  if (dot == std::string_view::npos || dot <= first) return lower_name;
  return lower_name.substr(0, dot);
}

std::vector<std::string> library_file_keys(std::string_view full_path, std::string_view lower_name) {
  static const Regex drop_pattern(R"(drop(\d{1,3}))", Regex::kCaseless | Regex::kUnicode);
  static const Regex sh_pattern(R"(SH(\d+))", Regex::kCaseless | Regex::kUnicode);
  static const Regex s_pattern(R"(s(\d{3,4}))", Regex::kCaseless | Regex::kUnicode);

  const std::string_view base = base_name(lower_name);
  std::vector<std::string> keys{std::string(base)};
  if (base != lower_name) keys.emplace_back(lower_name);

  // Names that are not UTF-8 (a library copied with its legacy code page) are read without
  // their undecodable bytes, so drop and sheet numbers beside them still count.
  const std::string path_text = drop_invalid_utf8(full_path);
  const std::string base_text = drop_invalid_utf8(base);
  std::optional<std::string> sheet;
  if (auto m = sh_pattern.search(base_text)) {
    sheet = digit_value_text(m->group(1));
  } else if (auto m2 = s_pattern.search(base_text)) {
    sheet = digit_value_text(m2->group(1));
  }
  if (!sheet) return keys;
  keys.push_back("sh" + *sheet);
  keys.push_back("s" + zero_pad(*sheet, 4));
  if (auto m = drop_pattern.search(path_text)) {
    const std::string drop = digit_value_text(m->group(1));
    keys.push_back(zero_pad(drop, 3) + zero_pad(*sheet, 4));
    keys.push_back("g" + drop + "p" + zero_pad(*sheet, 4));
  }
  return keys;
}

std::string sama_file_domain(std::string_view name) {
  static const Regex pattern(R"(SAMA(\d{3}))", Regex::kCaseless | Regex::kUnicode);
  const std::string text = drop_invalid_utf8(name);
  auto m = pattern.search(text);
  return m ? ascii_digits(m->group(1)) : std::string();
}

std::string file_name_of(const std::string& path) { return path_to_utf8(path_from_utf8(path).filename()); }

}  // namespace corvane
