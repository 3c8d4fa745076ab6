// Decoding of GBK text (native graphic files, SAMA sheets) to UTF-8, and encoding back for tables kept in
// GBK.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// GBK bytes to UTF-8; a byte that does not start a valid GBK character (0x80, 0xFF,
// user-defined areas, broken pairs) is dropped.
std::string decode_gbk(std::string_view bytes);

// Bytes in a named legacy encoding (GBK, GB2312, GB18030) to UTF-8, dropping what cannot be decoded.
std::string decode_legacy(std::string_view bytes, const char* encoding);

// UTF-8 text as GBK bytes; nullopt when it holds a character GBK has no code for (or is not UTF-8).
std::optional<std::string> encode_gbk(std::string_view utf8);

}  // namespace corvane
