// Hostile names and places: quotes and backslashes in tags, names and jump targets never break a viewer
// script; odd file names convert; an output place that cannot be written stops the run or fails one file
// cleanly.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/element.h"
#include "common/svg_io.h"
#include "hostile_support.h"

namespace corvane::hostile {
namespace {

// Serves both as a display for step 1 and as an intermediate for step 2, since the blocked-folder
// test puts the same bytes into "in" and "mid".
const std::string kTiny =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><rect x=\"1\" y=\"1\" "
    "width=\"5\" "
    "height=\"5\" /></svg>";

// Every value of the script attributes `onclick`, `rts` and `ini` in a written SVG, in document order.
std::vector<std::pair<std::string, std::string>> scripts_of(const fs::path& svg_path) {
  // The attribute values are copied into the result because `doc` ends with this function, so
  // pointers into it must not be returned.
  const Document doc = safe_parse_svg(svg_path);
  std::vector<std::pair<std::string, std::string>> scripts;
  for (const Element* e : document_order(static_cast<const Element*>(doc.root))) {
    for (std::string_view name : {"onclick", "rts", "ini"}) {
      // Elements come in document order, but the scripts of one element come in the fixed order
      // onclick, rts, ini, whatever order the file gives them. Callers that index the result rely
      // on this.
      if (const std::string* v = e->find(name)) scripts.emplace_back(std::string(name), *v);
    }
  }
  return scripts;
}

// Runs step 1 with a hostile prefix and two hostile targets, then checks each script twice: its
// skeleton shows that no input closed the literal, and the exact text shows how each character was
// escaped.
TEST(HostileScripts, QuotesAndBackslashesInJumpPrefixAndTargetsStayInsideTheJumpCall) {
  Plant plant;
  plant.settings.sw1_jump_prefix = " p'q\\\"r ";
  // A display link whose percent-encoded target decodes to a quote and a backslash, and a native
  // jump button whose target holds them as written.
  plant.put("in", "nav.svg",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\">"
            "<rect id=\"link\" x=\"10\" y=\"10\" width=\"50\" height=\"20\" "
            "onclick=\"window.location.href='x%27y%5Cz%22.svg'\" />"
            "<rect id=\"btn\" type=\"button\" x=\"1500\" y=\"980\" width=\"140\" height=\"40\" /></svg>");
  // The native file shares the drawing's base name, and its button covers the same area as the
  // rect "btn": both are centred on (1570, 1000), from 1500 + 140/2 and 980 + 40/2.
  plant.put("native", "nav.gbp",
            "<graphic>\n<button x=\"1500\" y=\"980\" x1=\"0\" y1=\"0\" x2=\"140\" y2=\"40\" fname=\"jump\" "
            "udefpros=\"diagram=t'a\\b');alert(1);('c;type=0\"/>\n</graphic>");
  RecordingView view(plant.settings);
  const RunSummary summary = _run_sw1_batch_thread(view);
  ASSERT_EQ(summary.success, 1) << ::testing::PrintToString(view.lines(Step::kStep1));
  const auto scripts = scripts_of(plant.dir("mid") / "nav.svg");
  // Must be an ASSERT, because scripts[0] and scripts[1] are read below.
  ASSERT_EQ(scripts.size(), 2u);
  for (const auto& [attr, script] : scripts) {
    SCOPED_TRACE(script);
    EXPECT_EQ(attr, "onclick");
    // Example: in To('p\'q/"r/z".svg') the skeleton skips \' as a pair and passes over the double
    // quotes, so only the last single quote closes the literal. An unescaped quote after p would
    // close it early and leave the rest of the text in the skeleton.
    EXPECT_EQ(script_skeleton(script), "To('')");
  }
  // The link's target is its last path part, z"; the button's target ends at its first ";".
  EXPECT_EQ(scripts[0].second, R"(To('p\'q/"r/z".svg'))");
  // The prefix loses its outer blanks and its backslash becomes "/", while the backslash inside
  // the button's target is kept and doubled. Both single quotes gain a backslash.
  EXPECT_EQ(scripts[1].second, R"(To('p\'q/"r/t\'a\\b\').svg'))");
}

// Feeds step 2 directly with one element for each kind of generated script, plus a ready-made jump
// call that is already escaped. The hostile text sits in tags, device names and bar limits.
TEST(HostileScripts, QuotesAndBackslashesInTagsAndNamesNeverEndAScriptLiteral) {
  Plant plant;
  plant.settings.sw2_use_pinyin = true;
  const std::string evil = "10LAB'\\\"20AA101";  // 10LAB'\"20AA101
  // The double quote is written as an entity because the attributes themselves are delimited by
  // double quotes; the parser turns it back into a plain quote before step 2 sees the tag.
  const std::string evil_attr = "10LAB'\\&quot;20AA101";
  plant.put(
      "mid", "evil.svg",
      "<?xml version='1.0' encoding='utf-8'?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">"
      "<rect id=\"m\" x=\"10\" y=\"10\" width=\"40\" height=\"40\" raw_tag=\"" +
          evil_attr +
          "\" raw_anim=\"modulating\" dev_name=\"泵'\\&quot;\" />"
          "<rect id=\"s\" x=\"90\" y=\"10\" width=\"40\" height=\"40\" raw_tag=\"" +
          evil_attr +
          "ZS\" raw_anim=\"switch\" dev_name=\"');alert(1);('\" />"
          "<rect id=\"b\" type=\"bar\" x=\"170\" y=\"10\" width=\"10\" height=\"40\" raw_tag=\"" +
          evil_attr +
          "\" max=\"1; alert(1)\" min=\"0);alert(2\" />"
          "<text id=\"t\" type=\"alarm_text\" tag=\"" +
          evil_attr +
          "\" x=\"10\" y=\"90\">报警</text>"
          "<rect id=\"j\" x=\"10\" y=\"120\" width=\"40\" height=\"20\" onclick=\"To('跳\\'转\\\\.svg')\" />"
          "</svg>");
  RecordingView view(plant.settings);
  const RunSummary summary = _run_sw2_batch_thread(view);
  ASSERT_EQ(summary.success, 1) << ::testing::PrintToString(view.lines(Step::kStep2));
  const std::vector<std::string> outputs = entry_names(plant.dir("out"));
  ASSERT_EQ(outputs.size(), 1u);
  // The output's name is taken from the folder listing, so this check does not depend on how
  // pinyin naming spells it.
  const auto scripts = scripts_of(plant.dir("out") / outputs[0]);
  // The skeletons of the generated scripts: the texts outside their literals, as the viewer expects them.
  const std::set<std::string> allowed = {
      script_skeleton(
          "var tagA = 'X'; var elt=$(id); if(RTValue(tagA)<=5.00){ CA(elt,'fill','#00ff00'); } "
          "else if(RTValue(tagA)<95.00){ CA(elt,'fill','#ff00ff'); } else{ CA(elt,'fill','#ff0000'); }"),
      script_skeleton("var elt=$(id);  if(RTValue(\"X\") ==0.000000) CA(elt,\"fill\",\"#00ff00\"); "
                      "else CA(elt,\"fill\",\"#ff0000\");"),
      script_skeleton("var elt=$(id); if(RTValue(\"X\")==1) CA(elt,\"fill\",\"#ff0000\"); "
                      "else CA(elt,\"fill\",\"#808080\");"),
      script_skeleton(
          "obj.tagName='X'; obj.max = 100; obj.min = 0; obj.low = 0 ; obj.high = 100 ; "
          "obj.lowColor ='#ff0000'; obj.highColor ='#ff0000'; obj.normalColor ='#00ff00';bar(obj);"),
      "To('')",
  };
  // One script for each of the five elements. The set lookup below accepts any allowed form for
  // any element, so this count is what shows that none was lost or doubled.
  ASSERT_EQ(scripts.size(), 5u);
  for (const auto& [attr, script] : scripts) {
    SCOPED_TRACE(attr + "=" + script);
    // Text outside literals must match exactly, blanks and numbers included. The bar form holds
    // max = 100 and min = 0, so the "1; alert(1)" and "0);alert(2" given as limits would match
    // nothing if they reached the script as code.
    EXPECT_TRUE(allowed.count(script_skeleton(script)));
    // The tag reaches the script whole, escaped for whichever quote its literal uses.
    if (attr != "onclick") {
      // The first form is for single-quoted literals, the second for double-quoted ones; the
      // backslash is doubled in both. The search is for a substring, so the switch's tag with its
      // extra ZS matches too.
      EXPECT_TRUE(script.find(R"(DCS05.10LAB\'\\"20AA101)") != std::string::npos ||
                  script.find(R"(DCS05.10LAB'\\\"20AA101)") != std::string::npos);
    }
  }
}

// Runs the same files twice: first through both steps with names kept, then through step 2 alone
// with pinyin names, reading the intermediates the first run left in "mid".
TEST(HostileFileNames, QuotesBlanksDotsChineseAndLongNamesGoThroughThePipeline) {
  std::string chinese_80;  // 80 Chinese characters: 244 bytes with the extension
  for (int i = 0; i < 80; ++i) chinese_80 += "泵";
  std::vector<std::string> files = {
      "  blank name .svg",
      "..svg",
      "..dots..svg",
      "给水泵系统.svg",
      std::string(196, 'a') + ".svg",  // 200 characters
      std::string(251, 'b') + ".svg",  // 255 bytes: the longest name the file system takes
      chinese_80 + ".svg",
  };
#ifndef _WIN32
  files.push_back("it's \"quoted\".svg");  // Windows allows no double quote in a file name
#endif

  Plant plant;
  plant.settings.sw2_use_pinyin = false;
  for (const std::string& name : files) plant.put("in", name, kTiny);
  // Only "in" is recorded, because the run adds files to the other folders.
  const auto before = snapshot(plant.dir("in"));
  RecordingView view(plant.settings);
  const RunSummary summary = run_full_pipeline_worker(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  for (Step step : {Step::kStep1, Step::kStep2}) {
    const std::vector<std::string> lines = view.lines(step);
    for (const std::string& name : files) {
      SCOPED_TRACE(name);
      EXPECT_NE(line_for(lines, name).find("] 成功 "), std::string::npos) << ::testing::PrintToString(lines);
    }
  }
  for (const std::string& name : files) {
    EXPECT_EQ(read_text(plant.dir("mid") / path_from_utf8(name)).substr(0, 5), "<?xml") << name;
    EXPECT_EQ(read_text(plant.dir("out") / path_from_utf8(name)).substr(0, 5), "<?xml") << name;
  }
  // Together with the reads above, the equal count shows one output per input and no stray
  // entries.
  EXPECT_EQ(entry_names(plant.dir("out")).size(), files.size());
  EXPECT_TRUE(snapshot(plant.dir("in")) == before);
  EXPECT_FALSE(has_temp_files(plant.root.path()));

  // Step 2 again with pinyin names: names lose their blanks and quotes, Chinese becomes pinyin. The
  // pinyin of 80 characters (320 bytes) cannot be a file name: that drawing fails with a clear line.
  fs::remove_all(plant.dir("out"));
  // The "out" folder was removed just before, so outputs of the first run cannot satisfy the
  // checks below.
  plant.settings.sw2_use_pinyin = true;
  // A fresh view keeps the first run's lines out of the search for the failure line.
  RecordingView pinyin_view(plant.settings);
  const RunSummary pinyin = _run_sw2_batch_thread(pinyin_view);
  // Only the 80-character name fails: each 泵 becomes "beng", so the name needs 80 * 4 + 4 = 324
  // bytes, over the 255-byte limit, although its 244-byte original fitted.
  EXPECT_EQ(pinyin.success, static_cast<int>(files.size()) - 1);
  const std::string too_long = line_for(pinyin_view.lines(Step::kStep2), chinese_80 + ".svg");
  EXPECT_NE(too_long.find("] 失败 " + chinese_80 + ".svg: 无法写入文件 "), std::string::npos) << too_long;
  std::vector<std::string> pinyin_names = {"blankname.svg", "jishuibengxitong.svg", "..svg", "..dots..svg"};
#ifndef _WIN32
  pinyin_names.push_back("itsquoted.svg");
#endif
  for (const std::string& name : pinyin_names) {
    EXPECT_EQ(read_text(plant.dir("out") / name).substr(0, 5), "<?xml") << name;
  }
  // The count covers the two long ASCII names, which are not listed above, and shows that no two
  // names collapsed into one and that the failed drawing left no entry.
  EXPECT_EQ(entry_names(plant.dir("out")).size(), files.size() - 1);
  EXPECT_FALSE(has_temp_files(plant.root.path()));
}

TEST(HostileOutput, AFileWhereTheOutputFolderShouldBeStopsTheRunBeforeAnyDrawing) {
  for (Step step : {Step::kStep1, Step::kStep2}) {
    SCOPED_TRACE(step == Step::kStep1 ? "step 1" : "step 2");
    Plant plant;
    plant.put("in", "a.svg", kTiny);
    plant.put("mid", "a.svg", kTiny);
    const std::string blocker = step == Step::kStep1 ? "mid" : "out";
    // Putting a.svg into "mid" created that folder, so it has to go before a plain file can take
    // its name. For step 2 nothing has created "out" yet, and "mid" must stay as the input.
    if (step == Step::kStep1) {
      fs::remove_all(plant.dir("mid"));
    }
    // An empty folder name resolves to the plant's root, so the blocker lands exactly where the
    // output folder belongs.
    plant.put("", blocker, "not a folder");
    const auto before = snapshot(plant.root.path());
    RecordingView view(plant.settings);
    const RunSummary summary =
        step == Step::kStep1 ? _run_sw1_batch_thread(view) : _run_sw2_batch_thread(view);
    EXPECT_EQ(summary.outcome, RunOutcome::kStoppedEarly);
    EXPECT_TRUE(view.boxes.empty());
    const std::vector<std::string> lines = view.lines(step);
    // Guards lines.back(), which is undefined on an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(path_to_utf8(plant.dir(blocker))), std::string::npos) << lines.back();
    // The snapshot includes the blocker's own bytes, so this also shows that the file in the way
    // was neither replaced nor deleted.
    EXPECT_TRUE(snapshot(plant.root.path()) == before);
  }
}

TEST(HostileOutput, AFolderStandingAtOneOutputPathFailsThatDrawingOnly) {
  Plant plant;
  plant.put("in", "a.svg", kTiny);
  plant.put("in", "b.svg", kTiny);
  // The inner folder makes "a.svg" a non-empty directory, which a plain remove or rename cannot
  // replace with a file. Its survival is checked below.
  fs::create_directories(plant.dir("mid") / "a.svg" / "inside");
  RecordingView view(plant.settings);
  const RunSummary summary = _run_sw1_batch_thread(view);
  EXPECT_EQ(summary.success, 1);
  const std::string failed = line_for(view.lines(Step::kStep1), "a.svg");
  EXPECT_NE(failed.find("] 失败 a.svg: "), std::string::npos) << failed;
  // The first match is the drawing's name after the status word. find and rfind differ only if the
  // name occurs again, which here has to be in the message itself.
  EXPECT_NE(failed.find("a.svg"), failed.rfind("a.svg")) << "the message names the output file: " << failed;
  EXPECT_TRUE(fs::is_directory(plant.dir("mid") / "a.svg" / "inside"));
  EXPECT_EQ(read_text(plant.dir("mid") / "b.svg").substr(0, 5), "<?xml");
  // The failed write must also clear away any temporary file it had started.
  EXPECT_FALSE(has_temp_files(plant.root.path()));
}

}  // namespace
}  // namespace corvane::hostile
