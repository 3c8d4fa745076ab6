// Chinese characters to toneless lower-case pinyin: plant words first, then one character at a time.
#include "software2_point_injector/pinyin.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "common/text.h"
#include "software2_point_injector/pinyin_phrases.h"

namespace corvane {

namespace {

// Han to Latin with the tone marks removed; ü is decomposed first so that it is written v (绿 lv).
constexpr const char* kRules = ":: Han-Latin; :: NFD; u \\u0308 > v; :: NFC; :: Latin-ASCII;";

// The transliterator costs about 0.1 s to build, so it is built once, on first use.
class SyllableReader {
 public:
  SyllableReader() {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error;
    translit_.reset(icu::Transliterator::createFromRules("corvane-toneless-pinyin",
                                                         icu::UnicodeString::fromUTF8(kRules), UTRANS_FORWARD,
                                                         parse_error, status));
    // The rules are fixed text: failing here means a broken ICU installation.
    if (U_FAILURE(status) || !translit_) {
      throw std::runtime_error(std::string("pinyin transliterator unavailable: ") + u_errorName(status));
    }
  }

  // The lower-case toneless syllable of one character (the character itself when ICU has none).
  std::string syllable(UChar32 c) const {
    icu::UnicodeString text(c);
    {
      // ICU does not promise that one transliterator may run on several threads at once.
      std::lock_guard<std::mutex> lock(mutex_);
      translit_->transliterate(text);
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return to_lower_unicode(utf8);
  }

 private:
  std::unique_ptr<icu::Transliterator> translit_;
  mutable std::mutex mutex_;
};

const SyllableReader& syllable_reader() {
  static const SyllableReader reader;
  return reader;
}

// Phrases by their first character, longest first, so that the longest word wins at a position.
using PhraseIndex = std::unordered_map<UChar32, std::vector<PinyinPhrase>>;

const PhraseIndex& phrase_index() {
  static const PhraseIndex index = [] {
    PhraseIndex built;
    for (const PinyinPhrase& phrase : pinyin_phrases()) {
      int32_t offset = 0;
      UChar32 first;
      U8_NEXT(phrase.word.data(), offset, static_cast<int32_t>(phrase.word.size()), first);
      built[first].push_back(phrase);
    }
    for (auto& [first, phrases] : built) {
      std::stable_sort(phrases.begin(), phrases.end(),
                       [](const auto& a, const auto& b) { return a.word.size() > b.word.size(); });
    }
    return built;
  }();
  return index;
}

bool is_han(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

}  // namespace

std::string to_toneless_pinyin(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t pos = 0;
  while (pos < length) {
    const int32_t start = pos;
    UChar32 c;
    U8_NEXT(utf8.data(), pos, length, c);
    // Everything that is not a Chinese character, invalid bytes included, is copied as it is.
    if (c < 0 || !is_han(c)) {
      out.append(utf8.substr(start, pos - start));
      continue;
    }
    const std::string_view rest = utf8.substr(start);
    const PhraseIndex& phrases = phrase_index();
    const PinyinPhrase* match = nullptr;
    if (auto it = phrases.find(c); it != phrases.end()) {
      for (const PinyinPhrase& phrase : it->second) {
        if (rest.starts_with(phrase.word)) {
          match = &phrase;
          break;
        }
      }
    }
    if (match) {
      out.append(match->reading);
      pos = start + static_cast<int32_t>(match->word.size());
    } else {
      out += syllable_reader().syllable(c);
    }
  }
  return out;
}

}  // namespace corvane
