// Decoding of GBK text (native graphic files, SAMA sheets) to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// GBK bytes to UTF-8; a byte that does not start a valid GBK character (0x80, 0xFF,
// user-defined areas, broken pairs) is dropped.
std::string decode_gbk(std::string_view bytes);

// Bytes in a named legacy encoding (GBK, GB2312, GB18030) to UTF-8, dropping what cannot be decoded.
std::string decode_legacy(std::string_view bytes, const char* encoding);

}  // namespace corvane
