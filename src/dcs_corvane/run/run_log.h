// The run log's entry format: the time stamp and the style chosen from a line's keywords.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "dcs_corvane/run/run_view.h"

namespace corvane {

// The style of a whole line, by the first keyword test that holds.
LogStyle choose_log_style(std::string_view line);

// "[HH:MM:SS] " in local time.
std::string log_time_stamp(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// The style's name as the console knows it ("time", "info", ...).
std::string_view log_style_name(LogStyle style);

// Seconds with exactly two decimals ("0.37", "12.00").
std::string format_seconds(double seconds);

}  // namespace corvane
