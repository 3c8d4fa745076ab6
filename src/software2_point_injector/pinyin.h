// Chinese characters to toneless lower-case pinyin, with a table of multi-character plant words.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Every Chinese character becomes its toneless syllable; other text passes through unchanged.
std::string to_toneless_pinyin(std::string_view utf8);

}  // namespace corvane
