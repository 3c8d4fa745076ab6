// Short sleeps between attempts at a file that another program holds for a moment.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "common/platform/windows_retry.h"

#include <windows.h>

namespace corvane::platform {

bool may_be_held_by_another_program(unsigned long error_code) {
  return error_code == ERROR_SHARING_VIOLATION || error_code == ERROR_LOCK_VIOLATION ||
         error_code == ERROR_ACCESS_DENIED;
}

unsigned long retry_while_held(const std::function<unsigned long()>& attempt) {
  // About a second in all; the first waits are short, since a scanner usually lets go within milliseconds.
  static constexpr DWORD kWaits[] = {10, 20, 40, 80, 150, 200, 250, 250};
  unsigned long error = attempt();
  for (DWORD wait : kWaits) {
    if (!may_be_held_by_another_program(error)) return error;
    Sleep(wait);
    error = attempt();
  }
  return error;
}

}  // namespace corvane::platform
