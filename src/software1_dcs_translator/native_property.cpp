// Property entries (GbVar, GbFormat, limits) of value points and bars, read from "@"-separated text.
#include "common/regex.h"
#include "common/text.h"
#include "software1_dcs_translator/native_rules.h"

namespace corvane::native {
namespace {

// The captured value of the first matching entry, or nullopt.
std::optional<std::string_view> entry_value(const Regex& entry, std::string_view udef) {
  const auto m = entry.search(udef);
  if (!m) return std::nullopt;
  return m->group(1);
}

}  // namespace

std::string variable_point_name(std::string_view udef) {
  static const Regex kGbVar("GbVar@[^@]*@@0@@([A-Za-z0-9_.:]+)");
  std::string_view name = entry_value(kGbVar, udef).value_or(std::string_view());
  if (name.ends_with(".AV")) name.remove_suffix(3);
  return std::string(strip_domain_prefix(name));
}

std::string format_decimals(std::string_view udef) {
  static const Regex kGbFormat("GbFormat@[^@]*@@0@@([0-9.]+)");
  const std::optional<std::string_view> format = entry_value(kGbFormat, udef);
  if (!format) return "2";
  const size_t dot = format->rfind('.');
  if (dot == std::string_view::npos) return "2";
  return std::to_string(format->size() - dot - 1);
}

// Both limit entries are tried in one pattern, so whichever stands first in the text wins.
std::string upper_limit(std::string_view udef) {
  static const Regex kUpper(R"((?:GbHighLimit|GbMaxLimit)@[^@]*@@0@@([0-9.\-]*))");
  const std::string_view value = trim_ascii(entry_value(kUpper, udef).value_or(std::string_view()));
  return value.empty() ? "100" : std::string(value);
}

std::string lower_limit(std::string_view udef) {
  static const Regex kLower(R"((?:GbLowLimit|GbMinLimit)@[^@]*@@0@@([0-9.\-]*))");
  const std::string_view value = trim_ascii(entry_value(kLower, udef).value_or(std::string_view()));
  return value.empty() ? "0" : std::string(value);
}

}  // namespace corvane::native
