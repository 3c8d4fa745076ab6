// Compact JSON text written straight into a string, for the run report's many small records: the text
// nlohmann's dump gives them (Chinese as it is, invalid UTF-8 replaced), without building values first.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// A JSON string: quoted, with quotes, backslashes and control characters escaped.
void append_json_string(std::string& out, std::string_view text);
// A JSON string, or null for an empty text.
void append_json_string_or_null(std::string& out, std::string_view text);
// A whole number as an integer ("120", as drawings mostly have them, and quick to write), any other as
// the shortest text that reads back as the same number.
void append_json_coordinate(std::string& out, double value);

}  // namespace corvane
