/*
 * Builds JSON text by appending to a caller's string, with nlohmann as the fallback for values
 * that need more care. JsonMembers sends its members through key(), which places the comma and the
 * name, and then appends the value to that same string. Strings and coordinates are written
 * directly when their content is plain, and otherwise go through dump_json_text.
 */
#include "dcs_corvane/report/json_text.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>

#include "common/text.h"

namespace corvane::report {
namespace {

bool needs_escaping(std::string_view text) {
  for (const char c : text) {
    // The cast keeps UTF-8 bytes from 0x80 up from turning negative where char is signed, which
    // would make Chinese text look like control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return true;
  }
  return false;
}

}  // namespace

std::string dump_json_text(const nlohmann::ordered_json& json) {
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void append_json_string(std::string& out, std::string_view text) {
  if (needs_escaping(text) || !valid_utf8(text)) {
    // Rare: escapes and replacements as nlohmann writes them.
    out += dump_json_text(nlohmann::ordered_json(std::string(text)));
    return;
  }
  out.push_back('"');
  out += text;
  out.push_back('"');
}

void append_json_coordinate(std::string& out, double value) {
  constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
  // 120.0 is written as 120, while 12.5 goes to nlohmann. NaN fails the first test and infinity
  // the second, so both reach nlohmann too, which writes them as null.
  if (value == std::trunc(value) && std::fabs(value) < kLargestExactInteger) {
    fmt::format_to(std::back_inserter(out), "{}", static_cast<std::int64_t>(value));
  } else {
    out += dump_json_text(nlohmann::ordered_json(value));
  }
}

std::string& JsonMembers::key(std::string_view name) {
  if (!first_) out_.push_back(',');
  first_ = false;
  out_.push_back('"');
  out_ += name;
  out_ += "\":";
  return out_;
}

JsonMembers& JsonMembers::string(std::string_view name, std::string_view value) {
  append_json_string(key(name), value);
  return *this;
}

JsonMembers& JsonMembers::string_or_null(std::string_view name, std::string_view value) {
  return value.empty() ? literal(name, "null") : string(name, value);
}

JsonMembers& JsonMembers::coordinate(std::string_view name, double value) {
  append_json_coordinate(key(name), value);
  return *this;
}

JsonMembers& JsonMembers::integer(std::string_view name, long long value) {
  fmt::format_to(std::back_inserter(key(name)), "{}", value);
  return *this;
}

JsonMembers& JsonMembers::literal(std::string_view name, std::string_view json) {
  key(name) += json;
  return *this;
}

}  // namespace corvane::report
