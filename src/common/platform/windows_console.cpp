// The console on Windows: UTF-8 output code page and virtual-terminal colours where supported.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include "common/platform/console.h"

namespace corvane::platform {
namespace {

HANDLE console_handle(std::FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  return handle == -1 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

}  // namespace

void prepare_console_for_utf8() { SetConsoleOutputCP(CP_UTF8); }

bool is_terminal(std::FILE* stream) {
  DWORD mode = 0;
  return GetConsoleMode(console_handle(stream), &mode) != 0;
}

bool enable_colours(std::FILE* stream) {
  const HANDLE handle = console_handle(stream);
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return false;
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  // Consoles older than Windows 10 refuse the flag; they then get plain text.
  return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace corvane::platform
