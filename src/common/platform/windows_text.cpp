// UTF-8 and UTF-16 conversions and system messages through the Windows API.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "common/platform/windows_text.h"

#include <windows.h>

namespace corvane::platform {

std::string utf8_from_wide(std::wstring_view wide) {
  // The API rejects a length of 0, so empty text never reaches it.
  if (wide.empty()) return "";
  // This first call only measures. Because the length is passed explicitly, the size counts no
  // terminator: L"é" is one UTF-16 unit and gives 2.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                      nullptr);
  return utf8;
}

std::string system_message(unsigned long error_code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores its own allocation's address in `buffer`, hence the
  // cast; IGNORE_INSERTS leaves placeholders such as %1 unexpanded, as no arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error_code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? utf8_from_wide(std::wstring_view(buffer, length)) : "";
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // Reached when no message was found or trimming left nothing.
  if (text.empty()) text = "Windows error " + std::to_string(error_code);
  return text;
}

}  // namespace corvane::platform
