// UTF-8 and UTF-16 conversions for the Windows API calls of the platform files.
#pragma once

#include <string>
#include <string_view>

namespace corvane::platform {

// UTF-16 text of the Windows API as UTF-8 (unpaired surrogates become U+FFFD).
std::string utf8_from_wide(std::wstring_view wide);

// The Windows system message of an error code, as UTF-8 without the trailing line break.
std::string system_message(unsigned long error_code);

}  // namespace corvane::platform
