// Reads CORVANE_WORKERS, which benchmarks use to compare one conversion thread with all cores and tests
// use to fix how many drawings a run has in hand.
#include "dcs_corvane/app/worker_count.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace corvane {

int workers_from_environment() {
  const char* text = std::getenv("CORVANE_WORKERS");
  if (text == nullptr) return 0;
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  // Anything but a plain positive number falls back to all cores rather than stopping the run.
  if (ec != std::errc() || ptr != end || value <= 0) return 0;
  return value;
}

}  // namespace corvane
