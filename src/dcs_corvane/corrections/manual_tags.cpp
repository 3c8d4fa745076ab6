// The manual-tag rules: the unit prefix added or kept, another unit's tag refused, "-" for "not a device",
// and characters that no point tag holds (they would reach the viewer's scripts) refused.
#include "dcs_corvane/corrections/manual_tags.h"

#include <fmt/format.h>

#include "common/error.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {
namespace {

// Refuses a tag holding a character that no point tag holds.
void check_characters(std::string_view tag) {
  static const Regex refused(R"([\s\p{Cc}\p{Cf}"'`\\<>&])", Regex::kUnicode);
  static const Regex blank(R"(\s)", Regex::kUnicode);
  const auto match = refused.search(tag);
  if (!match) return;
  const std::string_view found = match->group();
  if (blank.full_match(found)) throw CorvaneError(fmt::format("人工测点 “{}” 中有空白", tag));
  if (found.size() == 1 && static_cast<unsigned char>(found[0]) >= 0x20 && found[0] != 0x7F) {
    throw CorvaneError(fmt::format("人工测点 “{}” 中有字符 {}, 测点名中不会有它", tag, found));
  }
  // Control characters are named by their code, never printed.
  const std::u32string code = utf8_to_u32(found);
  throw CorvaneError(fmt::format("人工测点中有控制字符 U+{:04X}", static_cast<uint32_t>(code.at(0))));
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         to_lower_ascii(text.substr(0, prefix.size())) == to_lower_ascii(prefix);
}

// The domain prefix at the start of `tag` ("DCS05.", "unit1:", "#2.", "4DCS."), or "". The tag holds no
// blanks, so what the rule removes is exactly the prefix.
std::string_view domain_prefix(std::string_view tag) {
  const std::string rest = remove_domain_prefix(tag, /*extended=*/true);
  if (rest.size() >= tag.size() || !tag.ends_with(rest)) return {};
  return tag.substr(0, tag.size() - rest.size());
}

// Whether a domain prefix names the run's unit ("DCS05:" and "dcs05." both name "DCS05.").
bool names_run_unit(std::string_view domain, std::string_view unit_prefix) {
  std::string dotted(domain);
  dotted.back() = '.';
  return to_lower_ascii(dotted) == to_lower_ascii(unit_prefix);
}

std::string_view shown_tag(const std::string& full_tag) {
  return full_tag.empty() ? std::string_view("-") : std::string_view(full_tag);
}

}  // namespace

std::string manual_full_tag(std::string_view written, std::string_view unit_prefix) {
  if (written == "-") return {};
  if (written.empty()) throw CorvaneError("人工测点为空");
  check_characters(written);
  if (unit_prefix.empty()) return std::string(written);
  std::string_view name = written;
  if (starts_with_ignoring_ascii_case(written, unit_prefix)) {
    name.remove_prefix(unit_prefix.size());
  } else if (const std::string_view domain = domain_prefix(written); !domain.empty()) {
    if (!names_run_unit(domain, unit_prefix)) {
      throw CorvaneError(fmt::format("人工测点 {} 带有其他单元的前缀 {}, 本次运行的单元前缀是 {}", written,
                                     domain, unit_prefix));
    }
    name.remove_prefix(domain.size());
  }
  if (name.empty()) throw CorvaneError(fmt::format("人工测点 {} 去掉单元前缀后为空", written));
  return std::string(unit_prefix) + std::string(name);
}

ManualCorrections build_manual_corrections(const CorrectionTable& table, std::string_view unit_prefix) {
  ManualCorrections corrections;
  for (const CorrectionRow& row : table.rows) {
    ManualCorrection correction;
    correction.line = row.line;
    try {
      correction.tag = manual_full_tag(row.manual_tag, unit_prefix);
    } catch (const CorvaneError& refused) {
      throw_table_error(table.file, row.line, refused.what());
    }
    const std::string tag = correction.tag;
    if (const ManualCorrection* earlier = corrections.add(row.drawing, row.id, std::move(correction))) {
      throw_table_error(table.file, row.line,
                        fmt::format("{} 中的元素 {} 已在第 {} 行修正为 {}, 这里又修正为 {}", row.drawing,
                                    row.id, earlier->line, shown_tag(earlier->tag), shown_tag(tag)));
    }
  }
  return corrections;
}

}  // namespace corvane
