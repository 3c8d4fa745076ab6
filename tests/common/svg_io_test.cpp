// The tolerant load and the output form, checked against ElementTree where python3 is present.
#include "common/svg_io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "common/error.h"
#include "common/platform/files.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Loads SVG text and files, checks the resulting tree, and compares the bytes that come back out.
// Input goes through parse_svg_bytes or safe_parse_svg, which repair common defects, or through
// parse_xml_text directly; output comes from serialize_document as a string or from write_svg as a
// file. The output tests fix the exact form, using Python's ElementTree as the reference where it
// can run. The load tests cover repairs, encodings, entities, errors that name the file, and very
// deep nesting.
std::string round_trip(const std::string& bytes) {
  return serialize_document(parse_svg_bytes(bytes, "t.svg"));
}

// Ends in a plain line feed because serialize_document returns that on every platform; write_svg
// is what turns it into the platform's line end.
constexpr const char* kDecl = "<?xml version='1.0' encoding='utf-8'?>\n";

TEST(OutputForm, MatchesElementTreeOnFixtures) {
#ifdef _WIN32
  GTEST_SKIP() << "the comparison with Python's ElementTree runs in the Linux build";
#endif
  // A non-zero status covers both a missing python3 and one that cannot import the module; either
  // way the test is skipped, not failed.
  if (std::system("python3 -c 'import xml.etree.ElementTree' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3 is not available";
  }
  TempDir dir;
  const std::filesystem::path fixtures = std::filesystem::path(CORVANE_TEST_DIR) / "svg_fixtures";
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    const std::filesystem::path expected = dir.path() / (entry.path().filename().string() + ".et");
    // The paths are passed as script arguments, so they need no escaping inside the Python source.
    const std::string command =
        "python3 -c \"import sys, xml.etree.ElementTree as ET; "
        "ET.parse(sys.argv[1]).write(sys.argv[2], encoding='utf-8', xml_declaration=True)\" '" +
        entry.path().string() + "' '" + expected.string() + "'";
    // Fatal on purpose: without the reference file the comparison below would have nothing to
    // read.
    ASSERT_EQ(std::system(command.c_str()), 0) << entry.path();
    EXPECT_EQ(serialize_document(safe_parse_svg(entry.path())), read_bytes(expected)) << entry.path();
    ++compared;
  }
  // Guards against a moved or emptied fixture folder, where the loop would run zero times and the
  // test would pass without comparing anything.
  EXPECT_GE(compared, 6);
}

TEST(OutputForm, DefaultNamespaceBecomesNs0AndAttributesKeepInsertionOrder) {
  Document doc = parse_svg_bytes(
      R"(<svg xmlns="http://www.w3.org/2000/svg"><text id="a" x="1" y="2" fill="red"/></svg>)", "t.svg");
  Element* text = doc.root->children[0];
  // Setting an existing attribute keeps its place, so fill stays after y; tag and type are new and
  // go to the end in the order they were set.
  text->set("fill", "rgb(0,96,0)");
  text->set("tag", "T1");
  text->set("type", "string");
  text->remove("id");
  EXPECT_EQ(serialize_document(doc),
            std::string(kDecl) +
                R"x(<ns0:svg xmlns:ns0="http://www.w3.org/2000/svg">)x"
                R"x(<ns0:text x="1" y="2" fill="rgb(0,96,0)" tag="T1" type="string" /></ns0:svg>)x");
}

TEST(OutputForm, EscapesAttributeValuesButKeepsSingleQuotes) {
  Document doc = parse_svg_bytes("<svg/>", "t.svg");
  doc.root->set("onclick", "To('a.svg')");
  // Tab, line feed and carriage return must come out as character references: an XML reader turns
  // raw ones in an attribute into spaces, so the value would not survive a reload.
  doc.root->set("v", "a&b<c>\"d\"\te\nf\rg");
  EXPECT_EQ(serialize_document(doc),
            std::string(kDecl) +
                "<svg onclick=\"To('a.svg')\" v=\"a&amp;b&lt;c&gt;&quot;d&quot;&#09;e&#10;f&#13;g\" />");
}

// A value read from a native file may hold control characters; the written drawing must still load.
TEST(OutputForm, DropsControlCharactersThatXmlCannotCarry) {
  Document doc = parse_svg_bytes("<svg><text>t</text></svg>", "t.svg");
  // The length is given because the text holds a NUL, at which a string built from the pointer
  // alone would end: 14 characters, 4 control characters, 2 brackets, a space, 14 for the COLOR
  // part and the tab make 36.
  doc.root->set("gbp_udef", std::string("IF((A3P0101==1\f\a\0\x1f)) COLOR(0,255,0)\t", 36));
  // The literal is split after \x01 because a hex escape takes all hex digits that follow, and the
  // c would become part of it. The NUL and \x01 are dropped while the tab stays, raw in text and
  // as a reference in the attribute above.
  doc.root->children[0]->text = std::string(
      "a\0b\x01"
      "c\td",
      7);
  const std::string written = serialize_document(doc);
  EXPECT_EQ(written, std::string(kDecl) +
                         "<svg gbp_udef=\"IF((A3P0101==1)) COLOR(0,255,0)&#09;\"><text>abc\td</text></svg>");
  EXPECT_NO_THROW(parse_xml_text(written, "written.svg"));
}

TEST(TolerantLoad, RepairsBareAmpersandAndUndefinedEntities) {
  struct Case {
    const char* name;
    std::string input;
    std::string text;
  };
  // An entity nobody defined is kept as literal text, ampersand included, while the predefined
  // ones and numeric references are decoded: &#65; gives A and &#x42; gives B. The byte FF is no
  // valid UTF-8 and is dropped.
  const Case cases[] = {
      {"bare ampersand", "<svg><text>A&B</text></svg>", "A&B"},
      {"undefined entity", "<svg><text>a&nbsp;b</text></svg>", "a&nbsp;b"},
      {"undefined entity with external doctype",
       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"
       "<svg><text>x&nbsp;y</text></svg>",
       "x&nbsp;y"},
      {"invalid utf-8 with a bare ampersand", "<svg><text>a\xff&b</text></svg>", "a&b"},
      {"known entities stay", "<svg><text>&lt;&#65;&#x42;&amp;</text></svg>", "<AB&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = parse_svg_bytes(c.input, "t.svg");
    EXPECT_EQ(doc.root->children.at(0)->text, c.text);
  }
  // On output the repaired ampersand is escaped, so the written drawing is well-formed even though
  // its source was not.
  EXPECT_EQ(round_trip("<svg><text>A&B</text></svg>"),
            std::string(kDecl) + "<svg><text>A&amp;B</text></svg>");
}

TEST(TolerantLoad, DecodesGbkDeclaredSvg) {
  // "泵" in GBK is B1 C3.
  const std::string gbk = "<?xml version=\"1.0\" encoding=\"GBK\"?><svg><text>\xB1\xC3 & 1</text></svg>";
  Document doc = parse_svg_bytes(gbk, "t.svg");
  EXPECT_EQ(doc.root->children.at(0)->text, "泵 & 1");
  // The declared encoding must also be honoured by parse_xml_text itself, here for an attribute
  // value and under the name gb2312.
  Document strict =
      parse_xml_text("<?xml version=\"1.0\" encoding=\"gb2312\"?><svg a=\"\xB1\xC3\"/>", "t.svg");
  EXPECT_EQ(strict.root->get("a"), "泵");
}

TEST(TolerantLoad, ExpandsInternalEntitiesAndNeverLoadsExternalOnes) {
  Document internal =
      parse_svg_bytes("<!DOCTYPE svg [<!ENTITY co \"Plant\">]><svg><text>&co;</text></svg>", "t");
  EXPECT_EQ(internal.root->children.at(0)->text, "Plant");
  TempDir dir;
  write_bytes(dir.path() / "secret.txt", "SECRET");
  // If the entity were loaded, the text would read SECRET, so the check below tells the two
  // outcomes apart.
  const std::string xml = "<!DOCTYPE svg [<!ENTITY xxe SYSTEM \"file://" +
                          (dir.path() / "secret.txt").string() + "\">]><svg><text>&xxe;</text></svg>";
  // The reference is not expanded: the strict parse fails and the repair keeps it as text.
  EXPECT_EQ(parse_svg_bytes(xml, "t.svg").root->children.at(0)->text, "&xxe;");
}

TEST(TolerantLoad, EntityBombFailsQuicklyWithMessage) {
  std::string xml = "<!DOCTYPE svg [<!ENTITY a0 \"lollollollollollollollollollol\">";
  for (int i = 1; i < 10; ++i) {
    xml += "<!ENTITY a" + std::to_string(i) + " \"";
    // Each level refers ten times to the one before, so a9 would expand to ten to the ninth copies
    // of a0 from a very short input.
    for (int j = 0; j < 10; ++j) xml += "&a" + std::to_string(i - 1) + ";";
    xml += "\">";
  }
  xml += "]><svg><text>&a9;</text></svg>";
  try {
    parse_svg_bytes(xml, "bomb.svg");
    FAIL() << "an entity bomb must not load";
  } catch (const CorvaneError& e) {
    EXPECT_NE(std::string(e.what()).find("bomb.svg"), std::string::npos);
  }
}

TEST(TolerantLoad, MalformedXmlFailsNamingTheFile) {
  TempDir dir;
  write_bytes(dir.path() / "broken.svg", "<svg><g></svg>");
  try {
    safe_parse_svg(dir.path() / "broken.svg");
    FAIL();
  } catch (const CorvaneError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.svg"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("line 1"), std::string::npos);
  }
  EXPECT_THROW(safe_parse_svg(dir.path() / "missing.svg"), CorvaneError);
  // A folder given in place of a file must raise the same error type as a missing or empty file.
  EXPECT_THROW(safe_parse_svg(dir.path()), CorvaneError);
  write_bytes(dir.path() / "empty.svg", "");
  EXPECT_THROW(safe_parse_svg(dir.path() / "empty.svg"), CorvaneError);
}

TEST(TolerantLoad, DeeplyNestedGroupsLoadAndWriteWithoutRecursion) {
  // Deep enough that one nested call per level would likely exhaust the stack, so parsing,
  // walking, writing and collecting text all have to work iteratively.
  constexpr int kDepth = 200000;
  std::string xml = "<svg>";
  for (int i = 0; i < kDepth; ++i) xml += "<g>";
  xml += "x";
  for (int i = 0; i < kDepth; ++i) xml += "</g>";
  xml += "</svg>";
  Document doc = parse_svg_bytes(xml, "deep.svg");
  // One entry for each g element plus the svg root.
  EXPECT_EQ(document_order(doc.root).size(), static_cast<size_t>(kDepth + 1));
  const std::string out = serialize_document(doc);
  // The input has no attributes, no empty elements and nothing to escape, so the output must be
  // the declaration plus exactly the same number of bytes.
  EXPECT_EQ(out.size(), std::string(kDecl).size() + xml.size());
  EXPECT_EQ(text_content(*doc.root), "x");
}

TEST(WriteSvg, CreatesFoldersAndLeavesNoTemporaryFile) {
  TempDir dir;
  Document doc = parse_svg_bytes("<svg/>", "t.svg");
  const auto target = dir.path() / "a" / "b" / std::filesystem::path(u8"中文.svg");
  write_svg(doc, target);
  EXPECT_EQ(read_bytes(target),
            "<?xml version='1.0' encoding='utf-8'?>" + std::string(platform::kLineEnd) + "<svg />");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(target.parent_path())) ++entries;
  // Only the target may be in its folder; a second entry would be a temporary file left behind by
  // the write.
  EXPECT_EQ(entries, 1);
}

// Outside attribute values every line break is written as the platform's line end; inside them it stays
// a character reference, and a carriage return read from a reference stays a bare one.
TEST(WriteSvg, WritesLineBreaksAsThePlatformLineEnd) {
  TempDir dir;
  // The parser turns the raw CR LF after "one" into a single line feed, which is written as the
  // platform's line end. The CR from &#13; is not part of a line break and is written as it is.
  Document doc = parse_svg_bytes("<svg a=\"x&#10;y\">\n<g>one\r\ntwo&#13;</g>\n</svg>", "t.svg");
  const auto target = dir.path() / std::filesystem::path(u8"中文") / "line-ends.svg";
  write_svg(doc, target);
  const std::string eol(platform::kLineEnd);
  EXPECT_EQ(read_bytes(target), "<?xml version='1.0' encoding='utf-8'?>" + eol + "<svg a=\"x&#10;y\">" + eol +
                                    "<g>one" + eol + "two\r</g>" + eol + "</svg>");
}

}  // namespace
}  // namespace corvane
