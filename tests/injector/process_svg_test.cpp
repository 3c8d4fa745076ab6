// The step-2 pass as a whole: result record, id normalisation, domain number, failures and output names.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "common/files.h"
#include "common/platform/files.h"
#include "injection_test_support.h"

namespace corvane {
namespace {

using testing_support::by_id;
using testing_support::InjectionTest;
using testing_support::svg;

using ProcessSvgTest = InjectionTest;

// Runs whole drawings through process_svg in a temporary folder and checks the returned record,
// the written bytes and the injector's domain number. Ids are normalised before devices are looked
// for, and the output name is settled, with pinyin if asked, before it is compared with the input
// and with names already used. The injector has no library, so tags come from the drawing's own
// annotations. Tests that call process_svg repeatedly rely on what the injector keeps between
// calls, above all which drawing owns an output name.
TEST_F(ProcessSvgTest, WritesTheDrawingAndReturnsItsNameAndPath) {
  const std::string text = svg(R"(<rect id="r" x="1" y="2" width="3" height="4"/>)");
  const std::string in = write_input("plain.svg", text);
  const std::string out = path_to_utf8(dir_ / "new" / "deep" / "plain.svg");
  const InjectionResult result = injector_.process_svg(in, out);
  EXPECT_EQ(result.file, "plain.svg");
  EXPECT_EQ(result.out_path, out);
  // Compares exact bytes, so it fixes the writer's format as well: single quotes in the
  // declaration, the platform's line end after it, an ns0 prefix in place of the default
  // namespace, and a space before "/>".
  EXPECT_EQ(read_file_bytes(path_from_utf8(out)),
            "<?xml version='1.0' encoding='utf-8'?>" + std::string(platform::kLineEnd) +
                "<ns0:svg xmlns:ns0=\"http://www.w3.org/2000/svg\">"
                "<ns0:rect id=\"r\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" /></ns0:svg>");
  EXPECT_EQ(read_file_bytes(path_from_utf8(in)), text);  // the input is never changed
  EXPECT_EQ(result.valves_injected + result.telemetry_formatted + result.bars_formatted +
                result.deleted_padlocks + result.deleted_button_boxes + result.deleted_triangles,
            0);
}

TEST_F(ProcessSvgTest, NormalisesIdsBelowSvgDefsAndMetadataButNotOnThem) {
  // A dot becomes an underscore, and an id that starts with a digit gets the element name in
  // front: "3" on a path gives "path3" and "1.2" on a group gives "g1_2". "_a.b" starts with no
  // digit, so only its dot changes.
  const Document doc =
      inject(svg(R"(<defs id="1.d"><path id="3"/></defs><metadata id="9.m"><g id="4.4"/></metadata>)"
                 R"(<g id="1.2"><text id="t.1"/></g><rect id="_a.b"/><rect id=""/>)",
                 R"(id="0.root")"));
  EXPECT_EQ(doc.root->get("id"), "0.root");
  EXPECT_NE(by_id(doc, "1.d"), nullptr);
  EXPECT_NE(by_id(doc, "9.m"), nullptr);
  EXPECT_NE(by_id(doc, "path3"), nullptr);
  EXPECT_NE(by_id(doc, "g4_4"), nullptr);
  EXPECT_NE(by_id(doc, "g1_2"), nullptr);
  EXPECT_NE(by_id(doc, "t_1"), nullptr);
  EXPECT_NE(by_id(doc, "_a_b"), nullptr);
}

TEST_F(ProcessSvgTest, LaterStagesSeeTheNormalisedIds) {
  // The group's child id "5" becomes "rect5"; the device test must still find it in the child-id set,
  // so the child is styled with its group and never becomes a device of its own.
  const Document doc = inject(
      svg(R"(<g id="1.2" raw_tag="10HFB10AA101ZO"><rect id="5" raw_tag="10HFB10AA102ZO" fill="red"/></g>)"));
  // ASSERT ends the test here, before the next line would use a null pointer.
  ASSERT_NE(by_id(doc, "g1_2"), nullptr);
  EXPECT_EQ(by_id(doc, "g1_2")->get("tag"), "DCS05.10HFB10AA101ZO");
  // The child has a raw_tag of its own, so it would have received a tag if it had been handled as
  // a device.
  EXPECT_FALSE(by_id(doc, "rect5")->has("tag"));
}

struct DomainCase {
  const char* name;  // input file name
  const char* root_attrs;
  const char* body;
  const char* domain;
};

TEST_F(ProcessSvgTest, DomainNumberComesFromPathThenDocnameThenAnnotations) {
  // The cases keep only pointers, so this text and docname12 must live as long as the array.
  const char* sodipodi = R"(xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" )";
  const std::string docname12 = std::string(sodipodi) + R"(sodipodi:docname="x_Domain12.svg")";
  // The first case offers all three sources, and the path's 7 wins. Numbers lose their leading
  // zeros and are then padded to three digits: 0021 gives "021", while 12345 stays as it is.
  const DomainCase cases[] = {
      {"plant_DOMAIN7.svg", docname12.c_str(), R"(<g raw_tag="COM21:X1"/>)", "007"},
      {"domain0021.svg", "", "", "021"},
      {"domain12345.svg", "", "", "12345"},
      {"plain.svg", docname12.c_str(), R"(<g raw_tag="COM21:X1"/>)", "012"},
      // The first element whose annotations name a domain decides; popup and raw_anim never do.
      {"plain.svg", "",
       R"(<g popup="COM9"/><g raw_anim="UNIT8"/><g tag="x"/><g dev_name="a UNIT3"/><g raw_domain="COM4"/>)",
       "003"},
      {"plain.svg", "", R"(<text tag="DCS04.X"/>)", "004"},
      {"plain.svg", "", R"(<g popup="COM9"/>)", ""},
  };
  for (const DomainCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.root_attrs + " " + c.body);
    // A stale value from an earlier drawing. The last case expects an empty string, so the pass
    // must clear the number even when it finds no domain.
    injector_.current_file_dom = "999";
    // The temporary folder is part of the path and contains the test's name. A test name with
    // "Domain" directly followed by a digit would therefore supply the number itself.
    injector_.process_svg(write_input(c.name, svg(c.body, c.root_attrs)), out_path(c.name));
    EXPECT_EQ(injector_.current_file_dom, c.domain);
  }
}

TEST_F(ProcessSvgTest, DomainInAFolderNameCounts) {
  std::filesystem::create_directories(dir_ / "in" / "Domain5");
  const std::string in = path_to_utf8(dir_ / "in" / "Domain5" / "a.svg");
  write_file_atomic(path_from_utf8(in), svg(""));
  injector_.process_svg(in, out_path("a.svg"));
  EXPECT_EQ(injector_.current_file_dom, "005");
}

// SetUp creates only the "in" folder, so the final check that "out" does not exist shows that
// neither failure got as far as creating the output folder.
TEST_F(ProcessSvgTest, FailuresNameTheFileAndWriteNothing) {
  const std::string out = out_path("x.svg");
  EXPECT_THROW(injector_.process_svg(path_to_utf8(dir_ / "in" / "missing.svg"), out), CorvaneError);
  const std::string broken = write_input("broken.svg", "<svg><g></svg>");
  try {
    injector_.process_svg(broken, out);
    // FAIL() records the failure and returns; it throws nothing that the catch below could
    // swallow.
    FAIL() << "a broken drawing must fail";
  } catch (const CorvaneError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.svg"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

TEST_F(ProcessSvgTest, RefusesToOverwriteItsOwnInput) {
  const std::string text = svg(R"(<text tag="X1">abc</text>)");
  const std::string in = write_input("self.svg", text);
  EXPECT_THROW(injector_.process_svg(in, in), CorvaneError);
  // A spelling with "." and ".." is the same file.
  EXPECT_THROW(injector_.process_svg(in, path_to_utf8(dir_ / "in" / ".." / "in" / "." / "self.svg")),
               CorvaneError);
  EXPECT_EQ(read_file_bytes(path_from_utf8(in)), text);
}

TEST_F(ProcessSvgTest, RefusesAPinyinNameThatWouldOverwriteTheInput) {
  const std::string text = svg("");
  const std::string in = write_input("shushuixitong.svg", text);
  // The requested name differs from the input's. They become equal only once 疏水系统 is written as
  // shushuixitong, so the check has to use the converted name.
  EXPECT_THROW(injector_.process_svg(in, path_to_utf8(dir_ / "in" / path_from_utf8("疏水系统.svg")), true),
               CorvaneError);
  EXPECT_EQ(read_file_bytes(path_from_utf8(in)), text);
}

// The two names differ by one space, which the pinyin file name drops, so both lead to
// shushuixitong.svg. The error has to name both drawings and the shared output, so that the user
// can tell which one to rename.
TEST_F(ProcessSvgTest, TwoDrawingsWithOnePinyinNameFailTheSecond) {
  const std::string first = write_input("疏水系统.svg", svg(R"(<rect id="first"/>)"));
  const std::string second = write_input("疏水 系统.svg", svg(R"(<rect id="second"/>)"));
  const InjectionResult written = injector_.process_svg(first, out_path("疏水系统.svg"), true);
  EXPECT_EQ(written.file, "shushuixitong.svg");
  try {
    injector_.process_svg(second, out_path("疏水 系统.svg"), true);
    FAIL() << "the second drawing must not overwrite the first";
  } catch (const CorvaneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("疏水 系统.svg"), std::string::npos) << message;
    EXPECT_NE(message.find("疏水系统.svg"), std::string::npos) << message;
    EXPECT_NE(message.find("shushuixitong.svg"), std::string::npos) << message;
  }
  const Document kept = safe_parse_svg(path_from_utf8(written.out_path));
  EXPECT_NE(by_id(kept, "first"), nullptr);
  // The same drawing run again may replace its own output.
  EXPECT_NO_THROW(injector_.process_svg(first, out_path("疏水系统.svg"), true));
}

// A name is claimed only by a drawing that succeeds. If the broken one kept its claim, the good
// one would be refused although no file is there to protect.
TEST_F(ProcessSvgTest, AFailedDrawingDoesNotClaimItsOutputName) {
  const std::string broken = write_input("疏水系统.svg", "<svg>");
  const std::string good = write_input("疏水 系统.svg", svg(""));
  EXPECT_THROW(injector_.process_svg(broken, out_path("疏水系统.svg"), true), CorvaneError);
  EXPECT_NO_THROW(injector_.process_svg(good, out_path("疏水 系统.svg"), true));
}

TEST_F(ProcessSvgTest, RecordsEveryDeviceTextAndBarWithItsTagStageClassAndBox) {
  InjectionResult result;
  inject(
      svg(R"(<g id="valve" x="10" y="20" width="30" height="40" raw_tag="DCS04.10HFB10AA101ZO"/>)"
          R"(<g id="again" x="50" y="20" width="30" height="40" raw_tag="DCS04.10HFB10AA101ZO"/>)"
          R"(<rect id="spare" x="1" y="2" width="3" height="4" dev_name="备用泵" popup="ACK马达"/>)"
          R"(<rect id="loose" raw_tag="X123"/>)"
          R"(<text id="flow" x="5" y="6" tag="10ABC01CF101">0.00</text>)"
          R"(<text id="trip" x="5" y="9" tag="10ABC01XB01">跳闸</text>)"
          R"(<rect id="level" x="7" y="8" width="9" height="10" type="bar" raw_tag="10ABC01CL101" max="50" min="-50"/>)",
          R"(viewBox="0 0 200 100" width="200")"),
      &result);

  // The bar has a raw_tag too, but is recorded with the bars and not here. ASSERT guards the
  // indexing that follows.
  ASSERT_EQ(result.devices.size(), 4u);
  const DeviceRecord& valve = result.devices[0];
  EXPECT_EQ(valve.id, "valve");
  // The drawing says DCS04, but the tag carries the injector's own prefix; the record's
  // annotations keep the original text.
  EXPECT_EQ(valve.tag, "DCS05.10HFB10AA101ZO");
  EXPECT_EQ(valve.stage, "fast path");
  EXPECT_EQ(valve.confidence, ResolutionConfidence::kConfirmed);
  ASSERT_TRUE(valve.box.has_value());
  EXPECT_EQ(valve.box->x, 10);
  EXPECT_EQ(valve.box->h, 40);
  EXPECT_EQ(valve.annotations.raw_tag, "DCS04.10HFB10AA101ZO");
  // The second device with the same annotations is answered from the cache, with the first stage.
  EXPECT_EQ(result.devices[1].stage, "fast path");
  const DeviceRecord& spare = result.devices[2];
  // A device with no usable point is still recorded, with an empty tag and its annotations, so it
  // is not lost from the result.
  EXPECT_EQ(spare.tag, "");
  EXPECT_EQ(spare.stage, "nothing");
  EXPECT_EQ(spare.confidence, ResolutionConfidence::kMissing);
  EXPECT_EQ(spare.annotations.popup, "ACK马达");
  // X123 has no form that confirms it as a point, so it is kept as a guess and not reported as
  // missing.
  EXPECT_EQ(result.devices[3].confidence, ResolutionConfidence::kGuessed);
  EXPECT_FALSE(result.devices[3].box.has_value());  // no x and y: no geometry

  ASSERT_EQ(result.value_texts.size(), 2u);
  EXPECT_EQ(result.value_texts[0].id, "flow");
  EXPECT_EQ(result.value_texts[0].tag, "DCS05.10ABC01CF101");
  EXPECT_FALSE(result.value_texts[0].alarm);
  // The text 跳闸 is a state word and not a number, and this one is marked as an alarm.
  EXPECT_TRUE(result.value_texts[1].alarm);
  ASSERT_EQ(result.bars.size(), 1u);
  EXPECT_EQ(result.bars[0].tag, "DCS05.10ABC01CL101");
  // Limits stay text, as written in the drawing.
  EXPECT_EQ(result.bars[0].min, "-50");
  EXPECT_EQ(result.bars[0].max, "50");
  EXPECT_EQ(result.view_box, "0 0 200 100");
  EXPECT_EQ(result.width, "200");
  // The root has no height attribute, which gives an empty string and not a computed size.
  EXPECT_EQ(result.height, "");
}

}  // namespace
}  // namespace corvane
