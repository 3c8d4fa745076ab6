// The local time of a moment: the calendar fields in the system's time zone.
#include "common/platform/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace corvane {
namespace {

// Puts the process in a zone eight hours east of UTC, so that a conversion to UTC instead of local
// time shows; the former zone comes back at the end. Windows keeps its own zone.
class EightHoursEast {
 public:
  EightHoursEast() {
#if !defined(_WIN32)
    if (const char* tz = std::getenv("TZ")) former_ = tz;
    setenv("TZ", "CST-8", 1);
    tzset();
#endif
  }
  ~EightHoursEast() {
#if !defined(_WIN32)
    if (former_) {
      setenv("TZ", former_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
#endif
  }
  EightHoursEast(const EightHoursEast&) = delete;
  EightHoursEast& operator=(const EightHoursEast&) = delete;

 private:
  std::optional<std::string> former_;
};

TEST(LocalTime, GivesTheFieldsOfTheLocalMomentBack) {
  EightHoursEast zone;
  struct Case {
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {2024, 5, 3, 7, 5, 17},      // eight hours east: still the day before in UTC
      {2023, 12, 31, 23, 59, 59},  // the last second of a year
      {2024, 2, 29, 0, 0, 0},      // a leap day at midnight
      {2000, 1, 1, 7, 59, 59},     // the UTC day and year before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":"
                                      << c.minute << ":" << c.second);
    std::tm moment{};
    moment.tm_year = c.year - 1900;
    moment.tm_mon = c.month - 1;
    moment.tm_mday = c.day;
    moment.tm_hour = c.hour;
    moment.tm_min = c.minute;
    moment.tm_sec = c.second;
    moment.tm_isdst = -1;
    const std::tm local = platform::local_time(std::chrono::system_clock::from_time_t(std::mktime(&moment)));
    EXPECT_EQ(local.tm_year + 1900, c.year);
    EXPECT_EQ(local.tm_mon + 1, c.month);
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_hour, c.hour);
    EXPECT_EQ(local.tm_min, c.minute);
    EXPECT_EQ(local.tm_sec, c.second);
  }
}

}  // namespace
}  // namespace corvane
