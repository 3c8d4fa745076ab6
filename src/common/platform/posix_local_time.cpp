// Local time on POSIX systems: localtime_r.
#include <time.h>

#include "common/platform/local_time.h"

namespace corvane::platform {

std::tm local_time(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return std::tm{};
  return local;
}

}  // namespace corvane::platform
