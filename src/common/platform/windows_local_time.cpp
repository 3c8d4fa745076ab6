// Local time on Windows: the C runtime's localtime_s.
#include <time.h>

#include "common/platform/local_time.h"

namespace corvane::platform {

std::tm local_time(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  if (localtime_s(&local, &t) != 0) return std::tm{};
  return local;
}

}  // namespace corvane::platform
