// Helper threads run at a lower priority than the thread that orders the run.
#include "dcs_corvane/run/thread_priority.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace corvane {

void lower_helper_thread_priority() {
#if defined(_WIN32)
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(__linux__)
  // On Linux the nice value belongs to each thread; raising it needs no rights.
  constexpr int kHelperNiceness = 10;
  const auto thread_id = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, thread_id);
  if (errno == 0) setpriority(PRIO_PROCESS, thread_id, current + kHelperNiceness);
#endif
}

}  // namespace corvane
