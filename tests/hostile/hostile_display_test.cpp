// Hostile display and intermediate SVGs through whole step-1 and step-2 runs: each file converts
// correctly or gives one clear failure line, the run goes on, inputs stay as they were, nothing partial is
// left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile_support.h"

namespace corvane::hostile {
namespace {

// What one step must do with a file: convert it (and write `fragment` into the output) or fail
// (with `fragment` in the failure message).
struct Expect {
  bool ok;
  std::string fragment;
};

struct Case {
  std::string name;  // file name; says what the content tries
  std::string bytes;
  Expect step1;
  Expect step2;
};

const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const std::string kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">";

std::string svg(std::string_view body) { return kHead + kSvgOpen + std::string(body) + "</svg>"; }

// A billion-laughs document: ten levels of ten references each.
std::string entity_bomb() {
  std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e0 \"lol\">\n";
  for (int i = 1; i <= 10; ++i) {
    doc += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) doc += "&e" + std::to_string(i - 1) + ";";
    doc += "\">\n";
  }
  return doc + "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&e10;</text></svg>";
}

std::string binary_garbage() {
  std::string bytes;
  unsigned state = 12345;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(state >> 16);
  }
  bytes[0] = '\0';
  return bytes;
}

std::vector<Case> hostile_cases(const std::string& secret_path) {
  const Expect parse_fail{false, "XML 解析失败"};
  return {
      {"malformed_xml.svg", kHead + kSvgOpen + "<g><rect x=\"1\"></g></svg>", parse_fail, parse_fail},
      {"truncated_tag.svg", kHead + kSvgOpen + "<rect x=\"1\" y=", parse_fail, parse_fail},
      {"empty_file.svg", "", parse_fail, parse_fail},
      {"binary_garbage.svg", binary_garbage(), parse_fail, parse_fail},
      {"bare_ampersand.svg",
       svg("<text>A&B & C</text>"),
       {true, "A&amp;B &amp; C"},
       {true, "A&amp;B &amp; C"}},
      // The undefined entity stays as its six characters, written escaped.
      {"undefined_entity.svg", svg("<text>a&nbsp;b</text>"), {true, "a&amp;nbsp;b"}, {true, "a&amp;nbsp;b"}},
      // Invalid UTF-8 is dropped by the repair; the rest of the text survives.
      {"invalid_utf8.svg", svg("<text>ab\xff\xfe\xc3(cd</text>"), {true, "ab(cd"}, {true, "ab(cd"}},
      // "给水泵" in GBK bytes under a GBK declaration comes out as UTF-8.
      {"gbk_declared.svg",
       "<?xml version=\"1.0\" encoding=\"GBK\"?>\n" + kSvgOpen +
           "<text>\xB8\xF8\xCB\xAE\xB1\xC3</text></svg>",
       {true, "<ns0:text>给水泵</ns0:text>"},
       {true, "<ns0:text>给水泵</ns0:text>"}},
      {"internal_dtd_entity.svg",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY pump \"给水泵\">]>\n" + kSvgOpen +
           "<text>&pump;</text></svg>",
       {true, "<ns0:text>给水泵</ns0:text>"},
       {true, "<ns0:text>给水泵</ns0:text>"}},
      {"entity_bomb.svg", entity_bomb(), {false, "entity_bomb.svg"}, {false, "entity_bomb.svg"}},
      // The external entity is never loaded: the reference stays as text, the file's content never appears.
      {"external_entity.svg",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY leak SYSTEM \"file://" + secret_path + "\">]>\n" +
           kSvgOpen + "<text>&leak;</text></svg>",
       {true, "&amp;leak;"},
       {true, "&amp;leak;"}},
      // Text coordinates are numbers in step 1, and top-level coordinates are numbers in step 2.
      {"text_x_12px.svg", svg("<text x=\"12px\" y=\"5\">v</text>"), {false, "12px"}, {false, "12px"}},
      {"text_y_abc.svg", svg("<text x=\"1\" y=\"abc\">v</text>"), {false, "abc"}, {false, "abc"}},
      // A padlock-shaped group: its arc radius and its children's sizes are read as numbers by both steps.
      // Path data may run numbers together ("4.5.5" is 4.5 then .5); a run of dots holds none.
      {"arc_radius_two_dots.svg",
       svg("<g><arc d=\"M0 0 a 4.5.5 3\" /><rect width=\"5\" height=\"5\" /></g>"),
       {true, "is_trash_icon=\"1\""},
       {true, "<ns0:svg"}},
      {"arc_radius_no_number.svg",
       svg("<g><arc d=\"M0 0 a .. 3\" /><rect width=\"5\" height=\"5\" /></g>"),
       {false, "\"..\""},
       {false, "\".. 3\""}},
      {"arc_width_12px.svg",
       svg("<g><arc d=\"M0 0 a 4 3\" width=\"12px\" /><rect width=\"5\" height=\"5\" /></g>"),
       {false, "12px"},
       {false, "12px"}},
      {"arc_height_abc.svg",
       svg("<g><arc d=\"M0 0 a 4 3\" height=\"abc\" /><rect width=\"5\" height=\"5\" /></g>"),
       {false, "abc"},
       {false, "abc"}},
      // A radius that is no digit run is simply no arc radius: nothing to read, the drawing converts.
      {"arc_radius_letters.svg",
       svg("<g><arc d=\"M0 0 a abc 3\" /><rect width=\"5\" height=\"5\" /></g>"),
       {true, "a abc 3"},
       {true, "a abc 3"}},
      // Top-level sizes are read as numbers by step 2's clean-up only.
      {"top_level_width_4.5.5.svg",
       svg("<rect x=\"1\" y=\"1\" width=\"4.5.5\" height=\"3\" />"),
       {true, "width=\"4.5.5\""},
       {false, "4.5.5"}},
  };
}

// Runs one step over the cases written into its input folder and checks every case's outcome.
void check_step(Step step, const std::vector<Case>& cases, const std::string& secret) {
  Plant plant;
  const std::string in_folder = step == Step::kStep1 ? "in" : "mid";
  const std::string out_folder = step == Step::kStep1 ? "mid" : "out";
  for (const Case& c : cases) plant.put(in_folder, c.name, c.bytes);
  // A folder whose name ends in .svg is listed and fails as a drawing.
  fs::create_directories(plant.dir(in_folder) / "folder.svg");
  const auto before = snapshot(plant.root.path());

  RecordingView view(plant.settings);
  const RunSummary summary = step == Step::kStep1 ? _run_sw1_batch_thread(view) : _run_sw2_batch_thread(view);

  const int total = static_cast<int>(cases.size()) + 1;
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  EXPECT_EQ(summary.total, total);
  const std::vector<std::string> lines = view.lines(step);
  const fs::path out_dir = plant.dir(out_folder);
  int ok = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expect& e = step == Step::kStep1 ? c.step1 : c.step2;
    const std::string line = line_for(lines, c.name);
    const fs::path out = out_dir / path_from_utf8(c.name);
    if (e.ok) {
      ++ok;
      EXPECT_NE(line.find("] 成功 " + c.name + " -> "), std::string::npos) << line;
      const std::string written = read_text(out);
      EXPECT_TRUE(written.starts_with(test::as_written_text("<?xml version='1.0' encoding='utf-8'?>\n")))
          << written.substr(0, 80);
      EXPECT_NE(written.find(e.fragment), std::string::npos) << written;
      EXPECT_EQ(written.find("<!DOCTYPE"), std::string::npos);
      EXPECT_EQ(written.find(secret), std::string::npos) << "an external entity was loaded";
    } else {
      EXPECT_NE(line.find("] 失败 " + c.name + ": "), std::string::npos) << line;
      EXPECT_NE(line.find(e.fragment), std::string::npos) << line;
      EXPECT_FALSE(fs::exists(out)) << "output left for a failed drawing";
    }
  }
  const std::string folder_line = line_for(lines, "folder.svg");
  EXPECT_NE(folder_line.find("] 失败 folder.svg: "), std::string::npos) << folder_line;
  EXPECT_NE(folder_line.find("目录"), std::string::npos) << folder_line;
  EXPECT_EQ(summary.success, ok);

  // Inputs unchanged; the only new files are the outputs of converted drawings; no temp files.
  const auto after = snapshot(plant.root.path());
  for (const auto& [path, bytes] : before) {
    ASSERT_TRUE(after.count(path)) << path;
    EXPECT_TRUE(after.at(path) == bytes) << "input changed: " << path;
  }
  EXPECT_EQ(static_cast<int>(entry_names(out_dir).size()), ok);
  EXPECT_FALSE(has_temp_files(plant.root.path()));
}

TEST(HostileDisplays, Step1RunConvertsOrFailsEachHostileDisplayAndGoesOn) {
  TempDir secret_dir;
  const std::string secret = "SECRET-CONTENT-7f3a";
  write_text(secret_dir.path() / "secret.txt", secret);
  check_step(Step::kStep1, hostile_cases(secret_dir.sub("secret.txt")), secret);
}

TEST(HostileDisplays, Step2RunConvertsOrFailsEachHostileIntermediateAndGoesOn) {
  TempDir secret_dir;
  const std::string secret = "SECRET-CONTENT-7f3a";
  write_text(secret_dir.path() / "secret.txt", secret);
  check_step(Step::kStep2, hostile_cases(secret_dir.sub("secret.txt")), secret);
}

}  // namespace
}  // namespace corvane::hostile
