// Allocator settings for the batch runs, applied once at program start.
#pragma once

namespace corvane::platform {

// A run builds and frees one large element tree per drawing on several threads. Keeping freed
// memory in the process (instead of handing it back to the system after every drawing and taking
// it again for the next) spares the page faults that otherwise cost about a tenth of a run.
void tune_memory_for_batch_runs();

}  // namespace corvane::platform
