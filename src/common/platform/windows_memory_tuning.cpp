// Allocator settings on Windows: none, the process heap has no thresholds to set.
#include "common/platform/memory_tuning.h"

namespace corvane::platform {

// The C runtime allocates from the process heap, whose low-fragmentation front end already keeps
// freed blocks for reuse.
void tune_memory_for_batch_runs() {}

}  // namespace corvane::platform
