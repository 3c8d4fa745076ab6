// Tests of the two scripts that step 1 writes: the bar script and the jump call.
#include "common/annotations.h"

#include <gtest/gtest.h>

namespace corvane::annot {
namespace {

// Scripts are compared character for character, in full or up to a counted length, so a changed
// blank or quote fails. Names with quotes and backslashes check that a literal ends where it
// should.
TEST(BarScript, FillsTagAndLimitsWithMaxTwice) {
  // The expected low is 0 although the minimum is -300, while 300 fills both max and high.
  EXPECT_EQ(step1_bar_script("10HAD10CL101", "300", "-300"),
            "obj.tagName='10HAD10CL101'; obj.max = 300; obj.min = -300; obj.low = 0 ; obj.high = 300 ; "
            "obj.lowColor ='#ff0000'; obj.highColor ='#ff0000'; obj.normalColor ='#00ff00';bar(obj);");
  EXPECT_EQ(step1_bar_script("", kDefaultBarMax, kDefaultBarMin).substr(0, 45),
            "obj.tagName=''; obj.max = 100; obj.min = 0; o");
}

TEST(BarScript, TagCannotEndItsLiteral) {
  EXPECT_EQ(step1_bar_script("a'b\\", "1", "0").substr(0, 23), "obj.tagName='a\\'b\\\\'; o");
}

TEST(JumpCall, EscapesOnlyTheQuoteAndBackslash) {
  struct Case {
    const char* prefix;
    const char* name;
    const char* call;
  };
  const Case cases[] = {
      {"", "coal_mill", "To('coal_mill.svg')"},
      {"1DCS/", "1004_A磨煤机", "To('1DCS/1004_A磨煤机.svg')"},
      {"a\\", "x'); evil('", "To('a\\\\x\\'); evil(\\'.svg')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jump_call(c.prefix, c.name), c.call);
  }
}

}  // namespace
}  // namespace corvane::annot
