// The plant-word phrase table that overrides the single-character pinyin reading.
#pragma once

#include <span>
#include <string_view>

namespace corvane {

// One multi-character word and its toneless, lower-case reading (one syllable per character).
struct PinyinPhrase {
  std::string_view word;     // UTF-8, at least two Chinese characters
  std::string_view reading;  // what the word is written as, e.g. "tiaojie" for 调节
};

// Every phrase of the table, in no particular order; the converter applies the longest match first.
std::span<const PinyinPhrase> pinyin_phrases();

}  // namespace corvane
