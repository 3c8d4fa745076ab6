// Paths as people type, paste, choose and drop them: blanks, Explorer's quotes, separators, UNC names.
#include "common/path_text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

constexpr bool kBackslashSystem = std::filesystem::path::preferred_separator == L'\\';

TEST(CleanPathText, RemovesBlanksAndOnePairOfQuotesAndUsesThePlatformSeparator) {
  struct Case {
    const char* text;
    const char* posix;    // expected where "/" separates
    const char* windows;  // expected where "\" separates
  };
  const Case cases[] = {
      {R"("D:\画面\1")", R"(D:\画面\1)", R"(D:\画面\1)"},  // Explorer's "复制为路径"
      {"  \"D:\\画面\\1\" \r\n", R"(D:\画面\1)", R"(D:\画面\1)"},
      {"\t/data/电厂/svg\u3000", "/data/电厂/svg", R"(\data\电厂\svg)"},
      {"D:/电厂/五号机组\\图纸", R"(D:/电厂/五号机组\图纸)", R"(D:\电厂\五号机组\图纸)"},
      {R"(\\server\share\画面)", R"(\\server\share\画面)", R"(\\server\share\画面)"},
      {"//server/share/画面", "//server/share/画面", R"(\\server\share\画面)"},
      {R"(""D:\x"")", R"("D:\x")", R"("D:\x")"},  // only one pair goes
      {R"("D:\x)", R"("D:\x)", R"("D:\x)"},       // a lone quote is no pair
      {R"(" D:\with blank ")", R"( D:\with blank )",
       R"( D:\with blank )"},  // blanks inside quotes are the name's
      {"", "", ""},
      {" \" \"", " ", " "},
      {"\"\"", "", ""},
      {"/raw/\xff\xfe", "/raw/\xff\xfe", "\\raw\\\xff\xfe"},  // bytes that are not UTF-8 survive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clean_path_text(c.text), kBackslashSystem ? c.windows : c.posix);
  }
}

}  // namespace
}  // namespace corvane
