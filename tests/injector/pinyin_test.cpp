// Tests of the toneless pinyin converter and its plant-word phrase table.
#include "software2_point_injector/pinyin.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/text.h"
#include "software2_point_injector/pinyin_phrases.h"

namespace corvane {
namespace {

// Checks the converter against fixed pairs of input and output, then checks the phrase table by
// running each of its words through the converter, and last converts on several threads at once.
// The pairs go through expect_all, and most of them hold a character with more than one reading,
// so they fail if the phrase for that word is lost.
struct PinyinCase {
  std::string input;
  std::string expected;
};

void expect_all(const std::vector<PinyinCase>& cases) {
  for (const PinyinCase& c : cases) {
    // Names the input in a failure message, since all pairs share the one EXPECT line.
    SCOPED_TRACE(c.input);
    EXPECT_EQ(to_toneless_pinyin(c.input), c.expected);
  }
}

TEST(TonelessPinyin, ReadsEachCharacterAndPassesOtherTextThrough) {
  expect_all({
      {"磨煤机", "momeiji"},
      {"1号机轴封系统", "1haojizhoufengxitong"},
      {"绿", "lv"},  // ü is written v
      {"A磨B (2)", "AmoB (2)"},
      {"ABC def", "ABC def"},
      {"泵，阀", "beng，fa"},  // Chinese punctuation is not a character to read
      {"〇", "ling"},
      {"", ""},
      {"\xff泵\xfe", std::string("\xff") + "beng\xfe"},  // invalid bytes are copied, never read
  });
}

TEST(TonelessPinyin, PhraseTableEntriesAreWellFormedAndReadAsListed) {
  for (const PinyinPhrase& phrase : pinyin_phrases()) {
    const std::string word(phrase.word);
    SCOPED_TRACE(word);
    // Counted in code points: a single Chinese character already takes three bytes in UTF-8, so a
    // byte count would let one-character entries through.
    EXPECT_GE(utf8_to_u32(word).size(), 2u);
    EXPECT_TRUE(has_cjk_ideograph(word));
    for (char c : phrase.reading) EXPECT_TRUE(c >= 'a' && c <= 'z');
    // The word goes through the whole converter, so an entry that another phrase overrides would
    // show up here.
    EXPECT_EQ(to_toneless_pinyin(word), phrase.reading);
  }
}

TEST(TonelessPinyin, RegulatingWordsReadTiao) {
  expect_all({
      {"调节阀", "tiaojiefa"},
      {"1号调门开度", "1haotiaomenkaidu"},
      {"空调机组", "kongtiaojizu"},
      {"调度", "diaodu"},  // dispatch keeps diao
  });
}

// The last case needs both readings of one character in one string: geimeiji, then jishui.
TEST(TonelessPinyin, SupplyWordsReadJiButCoalFeederKeepsGei) {
  expect_all({
      {"给水泵", "jishuibeng"},
      {"补给水", "bujishui"},
      {"给煤机", "geimeiji"},
      {"A给煤机给水", "Ageimeijijishui"},
  });
}

TEST(TonelessPinyin, LengthAndRepeatWordsReadChangAndChong) {
  expect_all({
      {"行程长度", "xingchengchangdu"},
      {"值长", "zhizhang"},
      {"重启", "chongqi"},
      {"重合闸", "chonghezha"},
      {"重要信号", "zhongyaoxinhao"},
      {"重量", "zhongliang"},
  });
}

TEST(TonelessPinyin, OtherPlantWordsTakeTheirOwnReading) {
  expect_all({
      {"弹簧", "tanhuang"},
      {"校验", "jiaoyan"},
      {"还原剂", "huanyuanji"},
      {"疏水系统", "shushuixitong"},
  });
}

TEST(TonelessPinyin, GivesTheSameResultOnSeveralThreads) {
  const std::string input = "1号机给水调节阀疏水系统";
  const std::string expected = "1haojijishuitiaojiefashushuixitong";
  // Sized before the threads start. Each thread writes only its own element, so no lock is needed,
  // and the vector must not grow while they hold references into it.
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (std::string& result : results) {
    threads.emplace_back([&result, &input] {
      for (int i = 0; i < 50; ++i) result = to_toneless_pinyin(input);
    });
  }
  // The results may be read only after every thread has been joined.
  for (std::thread& t : threads) t.join();
  for (const std::string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace corvane
