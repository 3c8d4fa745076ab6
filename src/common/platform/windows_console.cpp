// The console on Windows: UTF-8 code pages (given back at exit), virtual-terminal colours where supported,
// and whether the console is the program's own.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <conio.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "common/platform/console.h"

namespace corvane::platform {
namespace {

// The code pages the console had before the program switched it; 0 until then.
std::atomic<UINT> previous_input_cp{0};
std::atomic<UINT> previous_output_cp{0};

HANDLE console_handle(std::FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  return handle == -1 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

}  // namespace

void prepare_console_for_utf8() {
  // 0 when there is no console (output to a file or pipe from a window program): nothing to give back.
  const UINT input = GetConsoleCP();
  const UINT output = GetConsoleOutputCP();
  if (input != 0 && SetConsoleCP(CP_UTF8)) previous_input_cp = input;
  if (output != 0 && SetConsoleOutputCP(CP_UTF8)) previous_output_cp = output;
  // Returning from main and exit() both pass here; the other ways out call restore_console() themselves.
  static const bool registered = std::atexit(restore_console) == 0;
  (void)registered;
}

void restore_console() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (const UINT input = previous_input_cp.exchange(0)) SetConsoleCP(input);
  if (const UINT output = previous_output_cp.exchange(0)) SetConsoleOutputCP(output);
}

bool console_is_own() {
  // A console opened for this program alone lists this one process; a shell's lists the shell too.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void wait_for_key(const char* prompt) {
  std::fputs(prompt, stdout);
  std::fflush(stdout);
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  _getwch();
}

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
