// Helpers of the jump-link passes: the jump prefix and the decoding of link targets.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Trims the prefix, turns "\" into "/" and ends a non-empty result with "/"; "" stays "".
std::string normalize_jump_prefix(std::string_view prefix);

// Decodes %XX escapes and reads the bytes as UTF-8; each undecodable sequence becomes U+FFFD and
// "+" stays "+".
std::string percent_decode_utf8(std::string_view text);

}  // namespace corvane
