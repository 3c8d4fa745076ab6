// The scheduling priority of the helper threads of a batch run.
#pragma once

namespace corvane::platform {

// Lowers the calling thread's priority below that of the thread that started the run. Helpers of a
// run (loading, converting, writing) call it first, so that on a machine with fewer cores than
// runnable threads the thread that keeps the run in file order (and the window's thread) is not
// held up behind them. Does nothing where the system does not allow it.
void lower_helper_thread_priority();

}  // namespace corvane::platform
