// The one check that a file name taken from a file stays inside its folder.
#include "common/plain_file_name.h"

#include <fmt/format.h>

#include <array>

#include "common/text.h"

namespace corvane {
namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Windows opens these as devices in any folder, with any extension and in any case (CON, nul.svg, Com1 .x);
// the digits include the superscripts ¹ ² ³, which Windows counts as well.
bool is_windows_device_name(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (base.ends_with(' ')) base.remove_suffix(1);
  const std::string upper = to_upper_ascii(base);
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kDevices) {
    if (upper == device) return true;
  }
  if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
  const std::string_view digit = std::string_view(upper).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\u00B9" ||
         digit == "\u00B2" || digit == "\u00B3";
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\:") != std::string_view::npos) return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  if (!valid_utf8(name)) return false;
  for (char32_t c : utf8_to_u32(name)) {
    if (is_control(c)) return false;
  }
  return !is_windows_device_name(name);
}

std::string shown_file_name(std::string_view name) {
  std::string shown;
  for (size_t at = 0; at < name.size();) {
    // The length of the UTF-8 sequence starting here, or 0 when it is not valid UTF-8.
    size_t length = 0;
    for (size_t n = 1; n <= 4 && at + n <= name.size() && length == 0; ++n) {
      if (valid_utf8(name.substr(at, n))) length = n;
    }
    if (length == 0) {
      shown += fmt::format("\\x{:02X}", static_cast<unsigned char>(name[at]));
      ++at;
      continue;
    }
    const std::string_view character = name.substr(at, length);
    const char32_t c = utf8_to_u32(character).front();
    shown += is_control(c) ? fmt::format("\\u{:04X}", static_cast<unsigned>(c)) : std::string(character);
    at += length;
  }
  return shown;
}

}  // namespace corvane
