// Hostile native graphic files and SAMA library files: undecodable GBK, truncated tags, bad coordinates,
// garbage and malformed pin records never stop a run, never change the input and never leave partial output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile_support.h"

namespace corvane::hostile {
namespace {

const std::string kDisplay =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"300\">"
    "<rect id=\"dev\" x=\"100\" y=\"100\" width=\"20\" height=\"20\" /></svg>";

// A native shape centred on the display's rect (110, 110), with `property` as its property string.
std::string native_shape(std::string_view property, std::string_view x = "100") {
  return "<graphic>\n<rect x=\"" + std::string(x) +
         "\" y=\"100\" x1=\"0\" y1=\"0\" x2=\"20\" y2=\"20\" udefpros=\"" + std::string(property) + "\"/>\n";
}

TEST(HostileNativeFiles, Step1RunReadsOrRejectsEachHostileNativeFile) {
  struct NativeCase {
    std::string name;  // display and native file share it, so they pair by exact key
    std::string native;
    bool ok;
    std::string fragment;  // in the intermediate SVG when ok, in the failure line otherwise
  };
  const std::string gbk_pump = "\xB8\xF8\xCB\xAE\xB1\xC3";  // 给水泵
  const std::vector<NativeCase> cases = {
      // Undecodable bytes (lone lead bytes, 0x80, 0xFF) are dropped; the point name around them survives.
      {"invalid_gbk", native_shape("IF((10LAB20AA101.ZO==1))\x81\xFF\x80 COLOR(0,255,0)") + "\xFE</graphic>",
       true, "raw_tag=\"10LAB20AA101\""},
      // A GBK name inside the property string reaches the intermediate SVG as UTF-8.
      {"gbk_text",
       native_shape("IF((10LAB20AA102.ZO==1))COLOR(0,255,0)") +
           "<button x=\"100\" y=\"100\" x1=\"0\" y1=\"0\" x2=\"20\" y2=\"20\" "
           "udefpros=\"InScpt@s@@1@@$W=10LAB20AA102ZO;"
           "$S=" +
           gbk_pump + "@0@@\"/>\n</graphic>",
       true, "dev_name=\"给水泵\""},
      // A tag without its closing ">" is no tag: the file reads as empty, the display converts untagged.
      {"truncated_tag", "<graphic>\n<rect x=\"100\" y=\"100\" udefpros=\"IF((10LAB20AA103.ZO==1))", true,
       "<ns0:rect id=\"dev\" x=\"100\" y=\"100\" width=\"20\" height=\"20\" />"},
      {"empty_native", "", true, "<ns0:rect id=\"dev\" x=\"100\" y=\"100\" width=\"20\" height=\"20\" />"},
      {"binary_native", std::string("\0\x01\xFF<<>>\"=\x80\x81", 12) + "<rect \x01 x=\"\xFF\">", true,
       "<ns0:rect id=\"dev\" x=\"100\" y=\"100\" width=\"20\" height=\"20\" />"},
      // A scanned object's coordinate that is no number fails the display and names the value.
      {"native_x_abc", native_shape("IF((10LAB20AA104.ZO==1))", "abc") + "</graphic>", false, "abc"},
      {"native_x_12px", native_shape("IF((10LAB20AA105.ZO==1))", "12px") + "</graphic>", false, "12px"},
      {"native_x_two_dots", native_shape("IF((10LAB20AA106.ZO==1))", "4.5.5") + "</graphic>", false, "4.5.5"},
  };
  Plant plant;
  for (const NativeCase& c : cases) {
    plant.put("in", c.name + ".svg", kDisplay);
    plant.put("native", c.name + ".gbp", c.native);
  }
  const auto before = snapshot(plant.root.path());
  RecordingView view(plant.settings);
  const RunSummary summary = _run_sw1_batch_thread(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  const std::vector<std::string> lines = view.lines(Step::kStep1);
  int ok = 0;
  for (const NativeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = line_for(lines, c.name + ".svg");
    const fs::path out = plant.dir("mid") / (c.name + ".svg");
    if (c.ok) {
      ++ok;
      EXPECT_NE(line.find(" 成功 "), std::string::npos) << line;
      EXPECT_NE(read_text(out).find(c.fragment), std::string::npos) << read_text(out);
    } else {
      EXPECT_NE(line.find(" 失败 "), std::string::npos) << line;
      EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
      EXPECT_FALSE(fs::exists(out));
    }
  }
  EXPECT_EQ(summary.success, ok);
  // The drawings that converted, and the output folder's lock file beside it.
  EXPECT_TRUE(fs::is_regular_file(plant.root.path() / ".mid.corvane-lock"));
  EXPECT_EQ(snapshot(plant.root.path()).size(), before.size() + static_cast<size_t>(ok) + 1);
  for (const auto& [path, bytes] : before) EXPECT_TRUE(read_text(plant.root.path() / path) == bytes) << path;
  EXPECT_FALSE(has_temp_files(plant.root.path()));
}

// One function block of a sheet; `pins` is its property string of pin records.
std::string block(std::string_view attributes, std::string_view pins) {
  return "<itemGroup id=\"b\" " + std::string(attributes) + " udefpros=\"" + std::string(pins) +
         "\">\n</itemGroup>\n";
}

TEST(HostileSamaLibrary, UndecodableAndMalformedSheetsNeverStopTheRunAndTheGoodBlockStillResolves) {
  Plant plant;
  // Sheet 0101 of drop 1 in domain 021: malformed blocks first (no type, no property string, no state pin,
  // pin records cut short), undecodable bytes between them, one good motor block and a block cut off by
  // the end of the file.
  const std::string sheet =
      "<?xml version=\"1.0\" encoding=\"GBK\"?>\n\x81\xFF\x80\n" +
      block("", "[Name@l@@1@@NoType@[AlgStOut@l@@1@@g1p0101o1@") + block("utype=\"MotorCtrl\"", "") +
      "<itemGroup utype=\"MotorCtrl\">\n</itemGroup>\n" +
      block("utype=\"MotorCtrl\"", "[Name@l@@1@@NoState@[AlgStOut@l@@1@@g1p0101o9@") +
      block("utype=\"MotorCtrl\"", "[Running@l@@[AlgStOut@@@[@@@@@@[Name@\xFF\xFE@@1") +
      block("utype=\"MotorCtrl\"",
            "[Name@l@@1@@P\x81"
            "1@[AlgStOut@l@@1@@g1p0101o1@[Running@l@@1@@UNIT1:10HFB10AP101ZS@") +
      "<itemGroup utype=\"Motor\xFF\xFE\" udefpros=\"[Run";  // the file ends inside a block
  plant.put("sama", "domain021/drop001/SAMA0210010101.gbp", sheet);
  // A sheet of pure garbage and an empty one under names the annotations also refer to.
  std::string garbage(4096, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u) >> 3);
  plant.put("sama", "domain021/drop001/SAMA0210010102.gbp", garbage);
  plant.put("sama", "domain021/drop001/SAMA0210010103.gbp", "");
  plant.put("mid", "drawing.svg",
            "<?xml version='1.0' encoding='utf-8'?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\">"
            "<rect id=\"a\" x=\"10\" y=\"10\" width=\"40\" height=\"40\" popup=\"MOTOR\" "
            "gbp_udef=\"IF((G1P0101O1==1))\" raw_domain=\"COM21\" />"
            "<rect id=\"b\" x=\"90\" y=\"10\" width=\"40\" height=\"40\" raw_tag=\"G1P0102O1\" "
            "raw_domain=\"COM21\" />"
            "<rect id=\"c\" x=\"170\" y=\"10\" width=\"40\" height=\"40\" popup=\"MOTOR\" "
            "gbp_udef=\"G1P0103O1==1\" raw_anim=\"switch\" "
            "raw_domain=\"COM21\" /></svg>");
  const auto before = snapshot(plant.root.path());

  RecordingView view(plant.settings);
  const RunSummary summary = _run_sw2_batch_thread(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  EXPECT_EQ(summary.success, 1) << ::testing::PrintToString(view.lines(Step::kStep2));
  const std::string out = plant.get("out", "drawing.svg");
  // The good block after all the broken ones still gives the motor's state point.
  EXPECT_NE(out.find("tag=\"DCS05.10HFB10AP101ZS\""), std::string::npos) << out;
  for (const auto& [path, bytes] : before) EXPECT_TRUE(read_text(plant.root.path() / path) == bytes) << path;
  EXPECT_FALSE(has_temp_files(plant.root.path()));
}

}  // namespace
}  // namespace corvane::hostile
