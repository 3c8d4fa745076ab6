// GBK and other Chinese legacy encodings to UTF-8 through ICU, dropping what does not decode; UTF-8 to GBK.
#include "common/gbk.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace corvane {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr open_stopping_converter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return converter;
}

void append_utf8(std::string& out, UChar32 c) {
  uint8_t buffer[4];
  int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, 4, c, error);
  if (!error) out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

bool is_private_use(UChar32 c) {
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

// Character by character, so that one bad byte costs one byte; `drop_gbk_extras` also drops what
// strict GBK does not define (0x80, 0xFF, user-defined areas) although ICU maps it.
std::string decode_stepwise(std::string_view bytes, const char* encoding, bool drop_gbk_extras) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  ConverterPtr converter = open_stopping_converter(encoding);
  if (!converter) return out;
  const char* p = bytes.data();
  const char* const end = bytes.data() + bytes.size();
  while (p < end) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {  // ASCII is the same in every one of these encodings
      out.push_back(static_cast<char>(byte));
      ++p;
      continue;
    }
    const char* start = p;
    UErrorCode status = U_ZERO_ERROR;
    const UChar32 c = ucnv_getNextUChar(converter.get(), &p, end, &status);
    const bool single_byte_extra = drop_gbk_extras && (byte == 0x80 || byte == 0xFF);
    if (U_FAILURE(status) || single_byte_extra || (drop_gbk_extras && is_private_use(c))) {
      ucnv_reset(converter.get());
      p = start + 1;
      continue;
    }
    append_utf8(out, c);
  }
  return out;
}

}  // namespace

std::string decode_gbk(std::string_view bytes) { return decode_stepwise(bytes, "GBK", true); }

std::string decode_legacy(std::string_view bytes, const char* encoding) {
  return decode_stepwise(bytes, encoding, false);
}

std::optional<std::string> encode_gbk(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  const auto length = static_cast<int32_t>(utf8.size());
  u_strFromUTF8(nullptr, 0, &units, utf8.data(), length, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::vector<UChar> text(static_cast<size_t>(units) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8(text.data(), units + 1, nullptr, utf8.data(), length, &status);
  if (U_FAILURE(status)) return std::nullopt;
  ConverterPtr converter(ucnv_open("GBK", &status));
  if (U_FAILURE(status)) return std::nullopt;
  // A character without a GBK code stops the conversion instead of becoming a substitute byte.
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  std::string out(static_cast<size_t>(units) * 2 + 1, '\0');
  const int32_t written = ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                                          text.data(), units, &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<size_t>(written));
  return out;
}

}  // namespace corvane
