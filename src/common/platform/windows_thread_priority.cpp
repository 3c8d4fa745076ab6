// Helper-thread priority on Windows: one step below normal for the calling thread.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "common/platform/thread_priority.h"

namespace corvane::platform {

void lower_helper_thread_priority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

}  // namespace corvane::platform
