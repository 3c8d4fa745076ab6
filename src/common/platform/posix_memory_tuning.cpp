// Allocator settings on POSIX systems: glibc's malloc thresholds; other C libraries keep their own.
#include "common/platform/memory_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvane::platform {

void tune_memory_for_batch_runs() {
#if defined(__GLIBC__)
  // Fixed thresholds: large buffers (file texts, serialised drawings) come from the heap and go
  // back to it, and the heap is trimmed only when much more than a drawing's worth is free.
  constexpr int kMiB = 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
  mallopt(M_TRIM_THRESHOLD, 256 * kMiB);
  mallopt(M_TOP_PAD, 32 * kMiB);
#endif
}

}  // namespace corvane::platform
