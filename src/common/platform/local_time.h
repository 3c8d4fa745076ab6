// The local time of a moment, for the time stamps of the run log and the run report.
#pragma once

#include <chrono>
#include <ctime>

namespace corvane::platform {

// The calendar fields of `when` in the system's time zone (the thread-safe form of std::localtime).
// All fields are zero when the system cannot convert the moment.
std::tm local_time(std::chrono::system_clock::time_point when);

}  // namespace corvane::platform
