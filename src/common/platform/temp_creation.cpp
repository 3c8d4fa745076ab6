// The bracket around the making of temporary files that a second interrupt closes before it sweeps them;
// the same on every platform.
#include <atomic>
#include <thread>

#include "common/platform/interrupt.h"

namespace corvane::platform {
namespace {

std::atomic<bool> ending{false};
std::atomic<int> creating{0};  // temporary files being made

}  // namespace

bool begin_temp_creation() {
  creating.fetch_add(1);
  if (!ending.load()) return true;
  creating.fetch_sub(1);
  return false;
}

void end_temp_creation() { creating.fetch_sub(1); }

void stop_temp_creation() {
  ending.store(true);
  while (creating.load() != 0) std::this_thread::yield();
}

}  // namespace corvane::platform
