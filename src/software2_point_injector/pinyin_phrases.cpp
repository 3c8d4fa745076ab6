// The plant-word phrase table: words whose reading differs from the one-character default.
//
// The character converter reads every character alone and picks its most common reading
// (调 diao, 给 gei, 长 zhang, 重 zhong). On power-plant displays several of these characters
// mostly appear in words with another reading, so the words are listed here. The second group
// pins words that must keep the default reading, so that a later entry or a change in the
// character dictionary cannot move them (给煤 stays geimei beside 给水 jishui).
#include "software2_point_injector/pinyin_phrases.h"

#include <array>

namespace corvane {

namespace {

constexpr std::array kPhrases = {
    // 调 as tiao: regulating, adjusting.
    PinyinPhrase{"调节", "tiaojie"},
    PinyinPhrase{"调门", "tiaomen"},
    PinyinPhrase{"调阀", "tiaofa"},
    PinyinPhrase{"调速", "tiaosu"},
    PinyinPhrase{"调整", "tiaozheng"},
    PinyinPhrase{"调频", "tiaopin"},
    PinyinPhrase{"调峰", "tiaofeng"},
    PinyinPhrase{"调压", "tiaoya"},
    PinyinPhrase{"调温", "tiaowen"},
    PinyinPhrase{"调试", "tiaoshi"},
    PinyinPhrase{"空调", "kongtiao"},
    // 给 as ji: supply.
    PinyinPhrase{"给水", "jishui"},
    PinyinPhrase{"补给", "buji"},
    PinyinPhrase{"供给", "gongji"},
    // 长 as chang: length, duration.
    PinyinPhrase{"长度", "changdu"},
    PinyinPhrase{"延长", "yanchang"},
    PinyinPhrase{"长期", "changqi"},
    // 重 as chong: again.
    PinyinPhrase{"重启", "chongqi"},
    PinyinPhrase{"重合闸", "chonghezha"},
    PinyinPhrase{"重置", "chongzhi"},
    PinyinPhrase{"重新", "chongxin"},
    PinyinPhrase{"重复", "chongfu"},
    // Other characters read differently in plant words.
    PinyinPhrase{"弹簧", "tanhuang"},
    PinyinPhrase{"校验", "jiaoyan"},
    PinyinPhrase{"校正", "jiaozheng"},
    PinyinPhrase{"还原", "huanyuan"},
    PinyinPhrase{"着火", "zhaohuo"},
    // Words pinned to the default reading.
    PinyinPhrase{"给煤", "geimei"},
    PinyinPhrase{"重要", "zhongyao"},
    PinyinPhrase{"重量", "zhongliang"},
    PinyinPhrase{"调度", "diaodu"},
    PinyinPhrase{"值长", "zhizhang"},
    PinyinPhrase{"疏水", "shushui"},
    PinyinPhrase{"系统", "xitong"},
};

}  // namespace

std::span<const PinyinPhrase> pinyin_phrases() { return kPhrases; }

}  // namespace corvane
