// The worker count of the parallel runs.
#include "dcs_corvane/run/ordered_parallel.h"

namespace corvane {

int effective_worker_count(int requested) {
  if (requested > 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace corvane
