/*
 * Writes common values straight into the output and leaves the rest to nlohmann, which handles
 * escapes, invalid UTF-8 and fractions.
 */
#include "dcs_corvane/report_json_text.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>

#include "common/text.h"

namespace corvane {
namespace {

// nlohmann's own text for what the quick paths leave to it.
std::string dump_text(const nlohmann::json& json) {
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool needs_escaping(std::string_view text) {
  for (const char c : text) {
    // Without the cast, a signed char would put every byte of Chinese text below 0x20 and onto the
    // slow path.
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return true;
  }
  return false;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  if (needs_escaping(text) || !valid_utf8(text)) {
    out += dump_text(nlohmann::json(std::string(text)));  // rare: escapes and replacements as nlohmann writes them
    return;
  }
  out.push_back('"');
  out += text;
  out.push_back('"');
}

void append_json_string_or_null(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "null";
  } else {
    append_json_string(out, text);
  }
}

void append_json_coordinate(std::string& out, double value) {
  constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
  // The bound keeps the cast within int64 range. 120.0 gives 120; 0.5, NaN and infinities go to
  // nlohmann, which writes null for the last two.
  if (value == std::trunc(value) && std::fabs(value) < kLargestExactInteger) {
    fmt::format_to(std::back_inserter(out), "{}", static_cast<std::int64_t>(value));
  } else {
    out += dump_text(nlohmann::json(value));
  }
}

}  // namespace corvane
