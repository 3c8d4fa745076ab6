// Whether a process of this machine, named by its id, is still running.
#pragma once

namespace corvane {

// True while process `pid` runs, and whenever that cannot be told for sure (no right to ask, say), so
// that callers acting on a dead process never act on a live one. Ids of 0 or below are never running.
bool process_is_running(long long pid);

}  // namespace corvane
