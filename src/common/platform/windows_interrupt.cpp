// The console's control events on Windows: Ctrl+C and Ctrl+Break stop the run at its next drawing;
// closing the console window waits for the run's clean-up as long as Windows allows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>

#include "common/platform/interrupt.h"

namespace corvane::platform {
namespace {

std::atomic<int> interrupts{0};
void (*second_action)() = nullptr;
int forced_status = 2;

// Windows calls this on a thread of its own, so it may do real work.
BOOL WINAPI on_console_event(DWORD event) {
  const int count = interrupts.fetch_add(1) + 1;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    if (count < 2) return TRUE;
    stop_temp_creation();
    if (second_action != nullptr) second_action();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(forced_status));
    return TRUE;
  }
  // Closing the window, logging off or shutting down: the process ends when this returns, and Windows
  // ends it anyway after about five seconds. The run meanwhile stops and removes its temporaries; the
  // process then exits from its main thread while this one still waits.
  Sleep(4500);
  return FALSE;
}

}  // namespace

void install_interrupt_handlers(void (*on_second)(), int status) {
  second_action = on_second;
  forced_status = status;
  // A parent that started this process in a new process group switched Ctrl+C off; switch it back on.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool interrupt_requested() { return interrupts.load() > 0; }

}  // namespace corvane::platform
