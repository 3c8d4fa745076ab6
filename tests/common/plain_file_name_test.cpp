// File names taken from a file: every form that would leave the folder, open a device or break a message
// line is refused, on Windows and on Linux alike; plain names, odd ones included, are kept.
#include "common/plain_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/files.h"

namespace corvane {
namespace {

using namespace std::string_literals;

TEST(PlainFileName, RefusesEveryFormThatLeavesTheFolderOrIsNoFile) {
  const std::string refused[] = {
      "",
      ".",
      "..",
      "../../outside/secret.svg",
      "..\\..\\outside\\secret.svg",
      "../../../../etc/passwd",
      "/etc/shadow",
      "/",
      "\\",
      "sub/a.svg",
      "sub\\a.svg",
      "a.svg/",
      "\\Windows\\win.ini",
      "C:",
      "C:x.svg",
      "c:/x.svg",
      "C:\\Windows\\win.ini",
      "\\\\server\\share\\a.svg",
      "//server/share/a.svg",
      "\\\\?\\C:\\a.svg",
      "\\\\?\\UNC\\server\\share\\a.svg",
      "\\\\.\\PhysicalDrive0",
      "\\\\.\\pipe\\x",
      "a.svg:hidden",  // an alternate data stream on Windows
      "a\0b.svg"s,
      "\0"s,
      "a\nb.svg",
      "a\rb.svg",
      "\tb.svg",
      "a\x1B[2J.svg",
      "a\x7F.svg",
      "a\xC2\x85.svg",  // U+0085, a C1 control character
      "\xFF\xFE.svg",   // not UTF-8
      "a\xE6\xB3.svg",  // a character cut short
      "a.svg.",
      "a.svg ",
      "...",
      ".. ",
      ". ",
      "CON",
      "con.svg",
      "NUL",
      "nul.tar.gz",
      "AUX .svg",
      "PRN",
      "Com1.svg",
      "LPT9",
      "COM0",
      "COM\u00B9.svg",
      "lpt\u00B3",
      "CONIN$",
      "conout$.svg",
  };
  for (const std::string& name : refused) {
    SCOPED_TRACE(shown_file_name(name));
    EXPECT_FALSE(is_plain_file_name(name));
  }
}

TEST(PlainFileName, KeepsPlainNamesAndTheyStayInTheFolder) {
  const std::string kept[] = {
      "a.svg",       "泵房.svg",    "1号机组 给水泵.svg",
      ".hidden.svg", "..a.svg",     "a..b.svg",
      " lead.svg",   "a'b\"c.svg",  "100%.svg",
      "€.svg",       "\u00A0x.svg", "CONSOLE.svg",
      "COM10.svg",   "com.svg",     "nul_pump.svg",
      "lpt.svg",     "AUXILIARY",   "x.CON",
      "a$b.svg",     "~a.svg",      "a;b.svg",
      "a&b.svg",     "a*b?.svg",    "-x.svg",
  };
  // Joined to a folder, a kept name is a file of that folder on this platform, whichever it is.
  const std::filesystem::path folder = path_from_utf8("/plant/2");
  for (const std::string& name : kept) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(is_plain_file_name(name));
    const std::filesystem::path joined = folder / path_from_utf8(name);
    EXPECT_EQ(joined.parent_path(), folder);
    EXPECT_EQ(path_to_utf8(joined.filename()), name);
    EXPECT_FALSE(path_from_utf8(name).has_root_name());
  }
}

TEST(PlainFileName, ShownNamesKeepTheirLine) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"泵房.svg", "泵房.svg"},
      {"../../outside/secret.svg", "../../outside/secret.svg"},
      {"a\nb.svg", "a\\u000Ab.svg"},
      {"a\0b"s, "a\\u0000b"},
      {"\x1B[2J", "\\u001B[2J"},
      {"a\xC2\x85", "a\\u0085"},
      {"\xFF\xFE泵", "\\xFF\\xFE泵"},
      {"a\xE6\xB3", "a\\xE6\\xB3"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(shown_file_name(c.name), c.shown);
  }
}

}  // namespace
}  // namespace corvane
