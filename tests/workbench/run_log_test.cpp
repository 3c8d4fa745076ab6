// Tests of the run-log entry format: keyword styles, time stamps and elapsed seconds.
#include "dcs_corvane/run/run_log.h"

#include <gtest/gtest.h>

#include <ctime>

namespace corvane {
namespace {

// A line may hold keywords of several styles, so the order of the tests decides. `[1/2] 成功
// 报警_失败.svg` holds both 成功 and 失败 and must come out as kError, which means the error test has to
// run before the success test.
TEST(RunLog, StyleIsChosenByTheFirstKeywordTestThatHolds) {
  struct Case {
    std::string line;
    LogStyle style;
  };
  // The banner rows pin a match at the very start of the text: 55 equals signs followed by a line
  // break are a banner, while the same rule after a line break or a blank falls through to kInfo.
  const std::vector<Case> cases = {
      {"[1/2] 失败 a.svg: 坏了", LogStyle::kError},
      {"[错误] SVG 目录不存在: ", LogStyle::kError},
      {"[1/2] 成功 报警_失败.svg -> 捕获设备: 1", LogStyle::kError},  // a file name can decide the style
      {"[1/2] 成功 a.svg -> 捕获设备: 1", LogStyle::kSuccess},
      {"步骤 1 全部完成！", LogStyle::kSuccess},
      {"输出目录: D:/完成/2", LogStyle::kSuccess},
      {"命中 3 个设备", LogStyle::kMatch},
      {"已索引 SAMA 逻辑图文件 4 个，测点前缀设为: DCS05.", LogStyle::kMatch},
      {"模拟量点位: 0 个 | 清理拔除小锁子: 0 个", LogStyle::kClean},
      {"拔除 2 个", LogStyle::kClean},
      {"=== 开始批量执行步骤 1：DCS 原生转图 ===", LogStyle::kBanner},
      {"--- 分隔 ---", LogStyle::kBanner},
      {"汇总: 注入变色设备 0 个", LogStyle::kBanner},
      {std::string(55, '=') + "\n", LogStyle::kBanner},
      {"\n" + std::string(55, '='), LogStyle::kInfo},  // a leading line break hides the rule
      {" ===", LogStyle::kInfo},
      {"找到 3 张待转图纸...", LogStyle::kInfo},
      {"", LogStyle::kInfo},
      {"\n步骤 1 全部完成！成功: 0/2 张\n输出目录: D:/失败",
       LogStyle::kError},  // the whole multi-line text counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(choose_log_style(c.line), c.style);
  }
}

TEST(RunLog, StyleNamesAreTheConsoleTagNames) {
  EXPECT_EQ(log_style_name(LogStyle::kTime), "time");
  EXPECT_EQ(log_style_name(LogStyle::kInfo), "info");
  EXPECT_EQ(log_style_name(LogStyle::kMatch), "match");
  EXPECT_EQ(log_style_name(LogStyle::kSuccess), "success");
  EXPECT_EQ(log_style_name(LogStyle::kClean), "clean");
  EXPECT_EQ(log_style_name(LogStyle::kError), "error");
  EXPECT_EQ(log_style_name(LogStyle::kBanner), "banner");
}

TEST(RunLog, TimeStampIsLocalTwentyFourHourClockWithTwoDigitsAndATrailingBlank) {
  for (auto [h, m, s, text] : {std::tuple{9, 5, 17, "[09:05:17] "}, std::tuple{23, 59, 0, "[23:59:00] "},
                               std::tuple{0, 0, 1, "[00:00:01] "}}) {
    std::tm local{};
    // `tm_year` counts from 1900 and `tm_mon` from 0, so these fields give 3 May 2024.
    local.tm_year = 124;
    local.tm_mon = 4;
    local.tm_mday = 3;
    local.tm_hour = h;
    local.tm_min = m;
    local.tm_sec = s;
    // -1 lets `mktime` work out whether daylight saving applies on that day. With the 0 left by
    // `local{}`, a zone on summer time would read 09:05:17 as standard time and the stamp would
    // show 10:05:17.
    local.tm_isdst = -1;
    // `mktime` reads the fields as local time and the stamp is local too, so the expected text
    // does not depend on the machine's time zone.
    EXPECT_EQ(log_time_stamp(std::chrono::system_clock::from_time_t(std::mktime(&local))), text);
  }
}

TEST(RunLog, SecondsAlwaysCarryTwoDecimals) {
  // Rounding may drop a small value to zero (0.004) or carry into the whole seconds (1.999 gives
  // 2.00), and an hour or more stays in seconds. Whole numbers are written as 12.0 because all
  // pairs in the list must have one type.
  for (auto [seconds, text] :
       {std::pair{0.37, "0.37"}, std::pair{12.0, "12.00"}, std::pair{0.0, "0.00"}, std::pair{0.004, "0.00"},
        std::pair{1.999, "2.00"}, std::pair{3600.5, "3600.50"}}) {
    EXPECT_EQ(format_seconds(seconds), text);
  }
}

}  // namespace
}  // namespace corvane
