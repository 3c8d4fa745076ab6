// Process liveness by id: a null signal on POSIX systems, a process handle's exit code on Windows.
#include "common/process_liveness.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <limits>
#endif

namespace corvane {

#ifdef _WIN32

bool process_is_running(long long pid) {
  if (pid <= 0 || pid > static_cast<long long>(MAXDWORD)) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // No such process is reported as an invalid parameter; any other refusal means it exists.
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD exit_code = 0;
  const bool running = !GetExitCodeProcess(process, &exit_code) || exit_code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

#else

bool process_is_running(long long pid) {
  // kill() with 0 or a negative id addresses process groups: never let such an id through.
  if (pid <= 0 || pid > static_cast<long long>(std::numeric_limits<pid_t>::max())) return false;
  // EPERM: the process exists but belongs to someone else.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

#endif

}  // namespace corvane
