// Step 2 on several workers against one worker: the same final drawings, run log and run report, byte
// for byte, over the demo plant and over a generated plant whose answers depend on the drawings before.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"
#include "dcs_corvane/run/batch_runs.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::mask_seconds;
using test::read_text;
using test::RecordingView;
using test::TempDir;
using test::write_text;

// Writes the run report beside the output folder, as the front ends do; turns the pinyin names off at
// the given read of the settings (0: never), as an edit during the run would.
class PinyinEditingReportView : public RecordingView {
 public:
  PinyinEditingReportView(Settings initial, int pinyin_off_at)
      : RecordingView(std::move(initial)), off_at_(pinyin_off_at) {}
  Settings current_settings() override {
    // The first read is the run's start; reads 2.. are one per file, in listing order.
    if (++reads_ == off_at_) settings.sw2_use_pinyin = false;
    return settings;
  }
  void run_recorded(const report::RunReport& report) override {
    report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir)));
  }
  bool wants_run_report() const override { return true; }

 private:
  int off_at_;
  int reads_ = 0;
};

// Every file below `dir` by its relative path, with its bytes; `root` becomes ROOT in the text, also
// where JSON text writes it (its backslashes doubled, on Windows).
std::map<std::string, std::string> files_below(const fs::path& dir, const std::string& root) {
  std::string json_root;
  for (const char c : root) json_root += c == '\\' ? std::string("\\\\") : std::string(1, c);
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string text = read_text(entry.path());
    for (const std::string& form : {json_root, root}) {
      for (size_t at; (at = text.find(form)) != std::string::npos;) text.replace(at, form.size(), "ROOT");
    }
    out[path_to_utf8(fs::relative(entry.path(), dir))] = std::move(text);
  }
  return out;
}

// A report file without the two members that hold the time of the run (report.json and the page's data).
std::string without_times(const std::string& text) {
  static const Regex times(R"re("(finished_at|seconds)":"[^"]*")re");
  return times.replace_all(text, [](const RegexMatch& m) { return fmt::format("\"{}\":\"T\"", m.group(1)); });
}

struct Step2Record {
  RunSummary summary;
  std::vector<std::string> lines;
  std::vector<std::string> events;
  std::map<std::string, std::string> outputs;
  std::map<std::string, std::string> report;
};

// Step 2 over `mid` with `workers` workers, into a folder of its own.
Step2Record run_step2_with(const fs::path& mid, const fs::path& sama, int workers, int pinyin_off_at) {
  TempDir root;
  Settings settings;
  settings.sw2_raw_dir = path_to_utf8(mid);
  settings.sw2_sama_dir = path_to_utf8(sama);
  settings.sw2_out_dir = path_to_utf8(root.path() / "final");
  settings.sw2_prefix = "DCS05";
  settings.sw2_use_pinyin = true;
  PinyinEditingReportView view(settings, pinyin_off_at);
  Step2Record record;
  record.summary = _run_sw2_batch_thread(view, nullptr, workers);
  const std::string root_text = path_to_utf8(root.path());
  for (const std::string& line : view.lines(Step::kStep2)) {
    std::string masked = mask_seconds(line);
    for (size_t at; (at = masked.find(root_text)) != std::string::npos;)
      masked.replace(at, root_text.size(), "ROOT");
    record.lines.push_back(masked);
  }
  record.events = view.events;
  record.outputs = files_below(root.path() / "final", root_text);
  record.report = files_below(root.path() / "final-report", root_text);
  for (auto& [name, text] : record.report) text = without_times(text);
  return record;
}

// Runs step 2 with 1, 2 and 8 workers and requires the same bytes of each; returns the one-worker run.
Step2Record expect_same_for_every_worker_count(const fs::path& mid, const fs::path& sama, int pinyin_off_at) {
  Step2Record one = run_step2_with(mid, sama, 1, pinyin_off_at);
  EXPECT_FALSE(one.report.empty());
  EXPECT_TRUE(one.report.contains("report.json"));
  for (const int workers : {2, 8}) {
    SCOPED_TRACE(fmt::format("{} workers", workers));
    const Step2Record many = run_step2_with(mid, sama, workers, pinyin_off_at);
    EXPECT_EQ(many.summary.success, one.summary.success);
    EXPECT_EQ(many.summary.total, one.summary.total);
    EXPECT_EQ(many.lines, one.lines);
    // Progress values and log entries interleave exactly as with one worker.
    EXPECT_EQ(many.events, one.events);
    for (const auto kind : {&Step2Record::outputs, &Step2Record::report}) {
      const auto& expected = one.*kind;
      const auto& got = many.*kind;
      EXPECT_EQ(got.size(), expected.size());
      for (const auto& [name, bytes] : expected) {
        auto it = got.find(name);
        EXPECT_TRUE(it != got.end() && it->second == bytes) << name << " differs or is missing";
      }
    }
  }
  return one;
}

TEST(ParallelStep2, DemoPlantGivesTheSameBytesForEveryWorkerCount) {
  TempDir root;
  const fs::path plant = root.path() / "plant";
  fs::copy(fs::path(CORVANE_SOURCE_DIR) / "examples" / "demo_plant", plant, fs::copy_options::recursive);
  // The intermediate drawings of step 1, with copies under other names, so that there are more drawings
  // than workers and later drawings repeat the devices of earlier ones.
  Settings settings;
  settings.sw1_svg_dir = path_to_utf8(plant / "svg");
  settings.sw1_gbp_dir = path_to_utf8(plant / "project");
  settings.sw1_out_dir = path_to_utf8(root.path() / "mid");
  settings.sw1_jump_prefix = "/plant/";
  RecordingView step1(settings);
  ASSERT_EQ(_run_sw1_batch_thread(step1, nullptr, 1).outcome, RunOutcome::kCompleted);
  const fs::path mid = root.path() / "mid";
  std::vector<fs::path> drawings;
  for (const auto& entry : fs::directory_iterator(mid)) drawings.push_back(entry.path());
  ASSERT_EQ(drawings.size(), 5u);
  for (int copy = 0; copy < 3; ++copy) {
    for (const fs::path& drawing : drawings) {
      fs::copy_file(drawing,
                    mid / path_from_utf8(fmt::format("{}_{}.svg", path_to_utf8(drawing.stem()), copy)));
    }
  }
  write_text(mid / path_from_utf8("坏图.svg"), test::kBrokenSvg);

  const Step2Record one = expect_same_for_every_worker_count(mid, plant / "project", 8);
  EXPECT_EQ(one.summary.total, 21);
  EXPECT_EQ(one.summary.success, 20);
}

// A SAMA block as a sheet file writes it.
std::string sama_sheet_block(std::string_view utype,
                             std::initializer_list<std::pair<std::string_view, std::string_view>> pins) {
  std::string props;
  for (const auto& [name, value] : pins) props += fmt::format("[{}@l@@1@@{}@", name, value);
  return fmt::format("<itemGroup id=\"b\" utype=\"{}\" udefpros=\"{}\">\n</itemGroup>\n", utype, props);
}

// One annotated device of an intermediate drawing.
struct DrawnDevice {
  std::string raw_tag, raw_scpt, dev_name, raw_domain;
  std::string xml(int id) const {
    std::string attrs;
    for (const auto& [name, value] : {std::pair<const char*, const std::string*>{"raw_tag", &raw_tag},
                                      {"raw_scpt", &raw_scpt},
                                      {"dev_name", &dev_name},
                                      {"raw_domain", &raw_domain}}) {
      if (!value->empty()) attrs += fmt::format(" {}=\"{}\"", name, *value);
    }
    return fmt::format(
        "<g id=\"dev{}\"{}><rect x=\"{}\" y=\"5\" width=\"10\" height=\"10\" fill=\"#fff\"/></g>\n", id,
        attrs, id * 12);
  }
};

// A plant whose answers depend on the order of its drawings:
// - every drawing begins with device X, whose KKS code only a sheet that later devices name registers:
//   X is answered once, from its KKS code, and that answer stays cached while the pin map learns better;
// - its namesakes X_i (one per drawing) get the sheet's point once a drawing before named the sheet;
// - one sheet exists in two domains: parsed for the one, it registers a key first; parsed for the
//   other, it takes the key over; R_i devices read that key;
// - two sheets register one command key (the last parsed wins); U_i devices read it;
// - library-scan and script fallbacks, groups whose annotated children resolve only when the group
//   gets no tag, a sheet no file holds, a broken drawing and two drawings of one pinyin name.
void write_generated_plant(const fs::path& sama, const fs::path& mid) {
  auto sheet = [&](std::string_view relative, const std::string& text) {
    write_text(sama / path_from_utf8(relative), text);
  };
  sheet("domain001/SAMA0010030303.gbp", sama_sheet_block("MotorCtrl", {{"Name", "PUMP_X"},
                                                                       {"AlgStOut", "G3P0303O1"},
                                                                       {"Running", "UNIT1:10HFB20AP101ZS"},
                                                                       {"StartCmd", "10HFB20AP101XB01"}}));
  sheet("domain001/SAMA0010010201.gbp",
        sama_sheet_block("ValveCtrl",
                         {{"Name", "V_A"}, {"AlgStOut", "G1P0201O1"}, {"WideOpen", "10LAB10AA101ZO"}}));
  sheet("domain021/SAMA0210010201.gbp",
        sama_sheet_block("ValveCtrl",
                         {{"Name", "V_A"}, {"AlgStOut", "G1P0201O1"}, {"WideOpen", "10LAB10AA101VO"}}));
  sheet("domain002/SAMA0020020301.gbp", sama_sheet_block("MotorCtrl", {{"AlgStOut", "G2P0301O1"},
                                                                       {"Running", "20LCB10AP201ZS"},
                                                                       {"StartCmd", "20LCB10AP201XB01"}}));
  sheet("domain002/SAMA0020020302.gbp", sama_sheet_block("MotorCtrl", {{"AlgStOut", "G2P0302O1"},
                                                                       {"Running", "20LCB10AP201RN"},
                                                                       {"StartCmd", "20LCB10AP201XB01"}}));
  // Words only, for the library scan.
  sheet("domain001/SAMA0010010101.gbp",
        "<text>@@10LCA30AA101ZO@ @@10LCA30AA102ZO@ @@10LCA31AP101ZS@</text>\n");
  sheet("lib/drop004/SH0404.goc", "words @@10LCA40AA101ZO@ @@10LCA40AA101ZC@\n");

  const std::vector<DrawnDevice> shared = {
      {"", "", "10HFB20AP101", ""},                  // X
      {"G3P0303O1", "", "", "UNIT1"},                // names the sheet that knows X
      {"G1P0201O1", "", "", "COM1"},                 // the two-domain sheet, for domain 001
      {"G1P0201O1", "", "", "COM21"},                // and for domain 021
      {"G2P0301O1", "", "", ""},                     // first command sheet
      {"G2P0302O1", "", "", ""},                     // second command sheet
      {"", "set=1101;", "10LCA30AA101", ""},         // library scan
      {"", "set=1101;", "10LCA31AP101", ""},         // library scan, a motor
      {"", "$W=10LCA50CF101ZZ|X;", "1#调节门", ""},  // script fallback
      {"10LBA10AA101ZO", "", "", ""},                // fast path
      {"", "", "04_0404", ""},                       // scan of a .goc file by its keys
      {"G9P0999O1", "", "", ""},                     // a sheet no file holds
      {"0123_X", "", "", ""},                        // refused raw tag
  };
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  for (int d = 0; d < 36; ++d) {
    const std::string domain = d % 3 == 0 ? "" : d % 3 == 1 ? "_domain1" : "_domain21";
    std::string body;
    int id = 0;
    body += shared[0].xml(id++);
    for (size_t k = 1; k < shared.size(); ++k) {
      if (next() % 3 != 0) body += shared[k].xml(id++);
    }
    const std::string i = std::to_string(d);
    body += DrawnDevice{"", "", "10HFB20AP101|泵" + i, ""}.xml(id++);    // X_i
    body += DrawnDevice{"", "", "10LAB10AA101|阀" + i, ""}.xml(id++);    // R_i
    body += DrawnDevice{"", "", "20LCB10AP201|电机" + i, ""}.xml(id++);  // U_i
    body += DrawnDevice{"", "set=1101;", "10LCA30AA10" + std::to_string(d % 3) + "|门" + i, ""}.xml(id++);
    // A tagged group: its annotated child without id is no device of its own; an untagged one: it is.
    body += fmt::format(
        "<g id=\"grp{}\" raw_tag=\"10LBA20AA10{}ZO\"><rect x=\"1\" y=\"30\" width=\"4\" height=\"4\" "
        "raw_tag=\"G5P050{}O1\"/></g>\n",
        id, d % 10, d % 10);
    ++id;
    body += fmt::format(
        "<g id=\"grp{}\" raw_tag=\"0123_Y\"><rect x=\"1\" y=\"40\" width=\"4\" height=\"4\" "
        "dev_name=\"10HFB20AP101|子{}\"/></g>\n",
        id, i);
    ++id;
    const std::string svg =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"200\">\n" +
        body + "<text id=\"t1\" tag=\"10LBA10CP101\" x=\"1\" y=\"90\">12.5</text>\n</svg>\n";
    write_text(mid / path_from_utf8("d" + i + domain + ".svg"), svg);
  }
  write_text(mid / path_from_utf8("坏图.svg"), test::kBrokenSvg);
  // Two drawings of one pinyin name: whichever comes second is refused while the names are in pinyin.
  const std::string small = "<svg xmlns=\"http://www.w3.org/2000/svg\">" +
                            DrawnDevice{"", "", "10HFB20AP101|疏水", ""}.xml(0) + "</svg>";
  write_text(mid / path_from_utf8("疏水.svg"), small);
  write_text(mid / "shushui.svg", small);
}

TEST(ParallelStep2, GeneratedPlantWithOrderDependentAnswersGivesTheSameBytesForEveryWorkerCount) {
  TempDir root;
  write_generated_plant(root.path() / "sama", root.path() / "mid");
  const Step2Record one = expect_same_for_every_worker_count(root.path() / "mid", root.path() / "sama", 0);
  EXPECT_EQ(one.summary.total, 39);

  // The fixture shows what the order decides: X keeps the answer it got before the pin map knew its code,
  // while namesakes resolved later get the sheet's point.
  std::set<std::string> x_tags;
  for (const auto& [name, bytes] : one.outputs) {
    for (size_t at = 0; (at = bytes.find("tag=\"DCS05.10HFB20AP101", at)) != std::string::npos; ++at) {
      x_tags.insert(bytes.substr(at + 5, bytes.find('"', at + 5) - at - 5));
    }
  }
  EXPECT_EQ(x_tags, (std::set<std::string>{"DCS05.10HFB20AP101", "DCS05.10HFB20AP101ZS"}));
  std::string log;
  for (const std::string& line : one.lines) log += line + "\n";
  EXPECT_NE(log.find("失败 坏图.svg"), std::string::npos);
  EXPECT_NE(log.find("拼音文件名 shushui.svg 与"), std::string::npos);
}

}  // namespace
}  // namespace corvane
