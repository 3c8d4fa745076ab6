// The "\\?\" form of full Windows paths and the name length limit (pure text rules, checked everywhere).
#include "common/long_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(LongPaths, ExtendedFormResolvesTheParts) {
  struct Case {
    const wchar_t* path;
    const wchar_t* form;
  };
  const Case cases[] = {
      {L"C:\\a\\b.svg", L"\\\\?\\C:\\a\\b.svg"},
      {L"d:/画面/一/b.svg", L"\\\\?\\d:\\画面\\一\\b.svg"},
      {L"C:\\a\\.\\b\\..\\c", L"\\\\?\\C:\\a\\c"},
      {L"C:\\a\\\\b//c\\", L"\\\\?\\C:\\a\\b\\c\\"},
      {L"C:\\..\\..\\a", L"\\\\?\\C:\\a"},  // ".." never leaves the drive's root
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"\\\\srv\\share\\a\\..\\b", L"\\\\?\\UNC\\srv\\share\\b"},
      {L"//srv/share/../../x", L"\\\\?\\UNC\\srv\\share\\x"},  // nor the share
      {L"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\a\\..\\b"},        // already in that form: taken literally
      {L"\\\\.\\COM1", L"\\\\.\\COM1"},
      {L"\\\\srv", L"\\\\srv"},  // no share: not a full path
      {L"a\\b", L"a\\b"},        // relative
      {L"C:a\\b", L"C:a\\b"},    // drive-relative
      {L"\\a\\b", L"\\a\\b"},    // rooted without a drive
      {L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + std::wstring_view(c.path).size()));
    EXPECT_EQ(extended_length_form(c.path), c.form);
  }
}

TEST(LongPaths, OverlongNameIsAnyPartBeyond255) {
  const std::wstring at_limit(255, L'名');
  const std::wstring beyond(256, L'a');
  EXPECT_FALSE(has_overlong_name(L"C:\\" + at_limit + L"\\" + at_limit));
  EXPECT_FALSE(has_overlong_name(std::wstring(20, L'\\') + at_limit));
  EXPECT_TRUE(has_overlong_name(L"C:\\a\\" + beyond + L"\\b"));
  EXPECT_TRUE(has_overlong_name(L"C:/a/" + beyond));
}

}  // namespace
}  // namespace corvane
