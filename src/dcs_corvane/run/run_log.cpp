// Run-log entry format: the time stamp, the keyword style of a line, and elapsed seconds.
#include "dcs_corvane/run/run_log.h"

#include <fmt/format.h>

#include "common/platform/local_time.h"
#include "common/text.h"

namespace corvane {

// Picks a log line's style from its words and formats the log's times. The first test that hits
// wins, so error words outrank success words and banners come last: a line with both 成功 and 拔除 is
// kSuccess, not kClean, and one starting with "===" that holds 完成 is not a banner.
LogStyle choose_log_style(std::string_view line) {
  if (contains_any(line, {"错误", "失败"})) return LogStyle::kError;
  if (contains_any(line, {"成功", "完成"})) return LogStyle::kSuccess;
  if (contains_any(line, {"命中", "索引"})) return LogStyle::kMatch;
  if (contains_any(line, {"拔除", "清理"})) return LogStyle::kClean;
  // The rule marks count only at the start of the line, 汇总 anywhere in it.
  if (starts_with_any(line, {"===", "---"}) || contains(line, "汇总")) return LogStyle::kBanner;
  return LogStyle::kInfo;
}

std::string log_time_stamp(std::chrono::system_clock::time_point when) {
  const std::tm local = platform::local_time(when);
  return fmt::format("[{:02}:{:02}:{:02}] ", local.tm_hour, local.tm_min, local.tm_sec);
}

std::string_view log_style_name(LogStyle style) {
  switch (style) {
    case LogStyle::kTime:
      return "time";
    case LogStyle::kInfo:
      return "info";
    case LogStyle::kMatch:
      return "match";
    case LogStyle::kSuccess:
      return "success";
    case LogStyle::kClean:
      return "clean";
    case LogStyle::kError:
      return "error";
    case LogStyle::kBanner:
      return "banner";
  }
  // Reached only by a value outside the enumerators.
  return "info";
}

// Rounds rather than cuts: 12.346 gives "12.35".
std::string format_seconds(double seconds) { return fmt::format("{:.2f}", seconds); }

}  // namespace corvane
