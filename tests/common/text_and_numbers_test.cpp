// Number reading, text helpers, GBK decoding and the regex wrapper.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "common/element.h"
#include "common/gbk.h"
#include "common/numbers.h"
#include "common/regex.h"
#include "common/svg_io.h"
#include "common/text.h"

namespace corvane {
namespace {

TEST(ParseNumber, AcceptsDecimalFormsOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12", 12},  {" -3.5 ", -3.5}, {"+4", 4},     {"1e3", 1000},  {"1.5E-1", 0.15},
      {".5", 0.5}, {"5.", 5},        {"\t7\n", 7},  {"12px", {}},   {"", {}},
      {"abc", {}}, {"4.5.5", {}},    {"1,5", {}},   {"0x10", {}},   {"e5", {}},
      {"1e", {}},  {"-", {}},        {"1_000", {}}, {"nan(1)", {}}, {"1e999", INFINITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_number(c.text), c.value);
  }
  EXPECT_TRUE(std::isinf(*parse_number("-Infinity")));
  EXPECT_TRUE(std::isinf(*parse_number("inf")));
  EXPECT_TRUE(std::isnan(*parse_number("NaN")));
}

// Reads numbers one after the other from the start; the rest is the text where no number starts.
TEST(ScanSvgNumber, ReadsPathDataAndCoordinateListsByTheSvgGrammar) {
  struct Case {
    const char* text;
    std::vector<double> numbers;
    const char* rest;
  };
  const Case cases[] = {
      {".6.6", {0.6, 0.6}, ""},
      {"-.5-.5", {-0.5, -0.5}, ""},
      {"1e-1", {0.1}, ""},
      {"1.5.5", {1.5, 0.5}, ""},
      {"5..5", {5, 0.5}, ""},
      {"+4-3", {4, -3}, ""},
      {" 3 , 4,5 6", {3, 4, 5, 6}, ""},
      {"10,20 30,40", {10, 20, 30, 40}, ""},
      {"2E+2 1e", {200, 1}, "e"},  // an "e" without digits belongs to what follows
      {".6.6 0 01.5.5", {0.6, 0.6, 0, 1.5, 0.5}, ""},
      {"1,,2", {1}, ",,2"},  // one comma between numbers, not two
      {"..5", {}, "..5"},
      {"-.", {}, "-."},
      {"- 5", {}, "- 5"},
      {"a2", {}, "a2"},
      {"", {}, ""},
      {"7px", {7}, "px"},
      {"1e999", {INFINITY}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string_view text = c.text;
    std::vector<double> numbers;
    size_t pos = 0;
    while (const std::optional<ScannedNumber> n = scan_svg_number(text, pos)) {
      numbers.push_back(n->value);
      pos = n->end;
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(text.substr(pos), c.rest);
  }
}

TEST(Gbk, DropsWhatStrictGbkDoesNotDefine) {
  EXPECT_EQ(decode_gbk("\xB1\xC3"), "泵");
  EXPECT_EQ(decode_gbk("a\x80"
                       "b\xFF"
                       "c"),
            "abc");
  EXPECT_EQ(decode_gbk("x\xB1"), "x");        // truncated pair at the end
  EXPECT_EQ(decode_gbk("\xB1\x20y"), " y");   // bad trail byte: only the lead byte goes
  EXPECT_EQ(decode_gbk("\xAA\xA1ok"), "ok");  // user-defined area
}

TEST(Text, UnicodeHelpers) {
  EXPECT_EQ(trim_unicode("\u3000 泵 \xC2\xA0"), "泵");
  EXPECT_EQ(to_upper_unicode("abcß"), "ABCSS");
  EXPECT_EQ(drop_invalid_utf8("a\xC3(b\xE6\xB3\xB5"), "a(b泵");
  EXPECT_TRUE(has_cjk_ideograph("A泵"));
  EXPECT_FALSE(has_cjk_ideograph("ＡＢ"));
  EXPECT_TRUE(is_word_char(U'泵'));
  EXPECT_FALSE(is_word_char(U'-'));
  EXPECT_EQ(escape_script_literal(R"(a'b\c")", '\''), R"(a\'b\\c")");
  EXPECT_EQ(split("a||b", "|").size(), 3u);
}

// Plain ASCII takes a shortcut around the Unicode library; with one non-ASCII character appended the
// same text goes the full way, so every ASCII byte is checked against the full rules.
TEST(Text, AsciiShortcutsAgreeWithTheUnicodeRules) {
  for (int c = 0; c < 0x80; ++c) {
    SCOPED_TRACE(c);
    const std::string ascii = "a" + std::string(1, static_cast<char>(c)) + "Z";
    EXPECT_EQ(to_lower_unicode(ascii) + "é", to_lower_unicode(ascii + "É"));
    EXPECT_EQ(to_upper_unicode(ascii) + "É", to_upper_unicode(ascii + "é"));
    const std::string padded =
        std::string(1, static_cast<char>(c)) + "x" + std::string(1, static_cast<char>(c));
    EXPECT_EQ(trim_unicode(padded), trim_unicode(padded + "\u3000"));
    EXPECT_EQ(trim_unicode(padded), trim_unicode("\u3000" + padded));
  }
  EXPECT_EQ(trim_unicode("\x1C\t x \x1F"), "x");  // the separators 0x1C-0x1F count as white space
}

TEST(Regex, FindsGroupsAndWalksAllMatches) {
  static const Regex pattern(R"(G(\d{1,3})P(\d{3,4}))", Regex::kCaseless);
  auto m = pattern.search("x g12p0101 y");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(1), "12");
  EXPECT_EQ(m->group(2), "0101");
  EXPECT_EQ(pattern.find_all("G1P101 G2P202").size(), 2u);
  static const Regex word(R"(\bCOM\d+\b)", Regex::kUnicode);
  EXPECT_FALSE(word.search("泵COM21"));
  EXPECT_TRUE(word.search("泵 COM21"));
  EXPECT_TRUE(Regex("a+").full_match("aaa"));
  EXPECT_FALSE(Regex("a+").full_match("aab"));
  // A long subject must not exhaust the matcher.
  EXPECT_TRUE(Regex("x[^\"]*\"").search("x" + std::string(10'000'000, 'a') + "\""));
}

TEST(Element, AttributeAndTextConventions) {
  Document doc =
      parse_svg_bytes("<svg><text id='t'>a<tspan>b</tspan>c<tspan>d<x>e</x>f</tspan>g</text></svg>", "t");
  Element* text = doc.root->children[0];
  EXPECT_EQ(text_content(*text), "abcdefg");
  EXPECT_FALSE(text->is_set("x"));
  text->set("x", "");
  EXPECT_TRUE(text->has("x"));
  EXPECT_FALSE(text->is_set("x"));
  text->set("id", "u");
  EXPECT_EQ(text->attributes.front().value, "u");
  EXPECT_TRUE(doc.root->remove_child(text));
  EXPECT_FALSE(doc.root->remove_child(text));
}

}  // namespace
}  // namespace corvane
