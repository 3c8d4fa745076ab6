// Compact JSON text written straight into a string, for the run report's many small records: the text
// nlohmann's dump gives them (Chinese as it is, invalid UTF-8 replaced), without building values first.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace corvane::report {

// nlohmann's compact text of a value, with Chinese unescaped and stray bytes replaced.
std::string dump_json_text(const nlohmann::ordered_json& json);

// A JSON string: quoted, with quotes, backslashes and control characters escaped.
void append_json_string(std::string& out, std::string_view text);
// A whole number as an integer ("120", as drawings mostly have them, and quick to write), any other as
// the shortest text that reads back as the same number.
void append_json_coordinate(std::string& out, double value);

// Writes the members of one JSON object into `out`, a comma before all but the first; the braces are
// the caller's.
class JsonMembers {
 public:
  // `after_others`: members were written before (the next one needs a comma).
  explicit JsonMembers(std::string& out, bool after_others = false) : out_(out), first_(!after_others) {}

  // Writes the comma and "name": and hands back the text for the value.
  std::string& key(std::string_view name);
  JsonMembers& string(std::string_view name, std::string_view value);
  JsonMembers& string_or_null(std::string_view name, std::string_view value);  // null for an empty text
  JsonMembers& coordinate(std::string_view name, double value);
  JsonMembers& integer(std::string_view name, long long value);
  // A value already in JSON form: null, a literal string, a number.
  JsonMembers& literal(std::string_view name, std::string_view json);

 private:
  std::string& out_;
  bool first_;
};

}  // namespace corvane::report
