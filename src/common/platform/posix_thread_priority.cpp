// Helper-thread priority on POSIX systems: a higher nice value for the calling thread, on Linux.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "common/platform/thread_priority.h"

#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace corvane::platform {

void lower_helper_thread_priority() {
#if defined(__linux__)
  // On Linux the nice value belongs to each thread; raising it needs no rights. Elsewhere it belongs
  // to the whole process, which must keep its priority.
  constexpr int kHelperNiceness = 10;
  const auto thread_id = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, thread_id);
  if (errno == 0) setpriority(PRIO_PROCESS, thread_id, current + kHelperNiceness);
#endif
}

}  // namespace corvane::platform
