// The finishing time of a run as the report shows it: local date and time with two-digit fields.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "common/platform/local_time.h"
#include "common/regex.h"
#include "dcs_corvane/report/run_report.h"

namespace corvane {
namespace {

TEST(ReportTimeText, IsTheLocalDateAndTimeOfNow) {
  const auto before = std::chrono::system_clock::now();
  const std::string text = report::local_time_text();
  const auto after = std::chrono::system_clock::now();

  static const Regex form(R"(^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)$)");
  const std::optional<RegexMatch> match = form.search(text);
  ASSERT_TRUE(match) << text;
  // The text is the local time of a moment during the call: of one of the whole seconds from `before`
  // to `after` (several when a second turns meanwhile, or a busy machine holds the call).
  auto shows = [&](std::chrono::system_clock::time_point when) {
    const std::tm local = platform::local_time(when);
    const int fields[] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
    for (int i = 0; i < 6; ++i) {
      if (std::stoi(std::string(match->group(i + 1))) != fields[i]) return false;
    }
    return true;
  };
  bool shown = false;
  for (std::chrono::system_clock::time_point when = std::chrono::floor<std::chrono::seconds>(before);
       when <= after && !shown; when += std::chrono::seconds(1)) {
    shown = shows(when);
  }
  EXPECT_TRUE(shown) << text;
}

}  // namespace
}  // namespace corvane
