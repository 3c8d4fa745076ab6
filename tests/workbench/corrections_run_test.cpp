// Step 2 with a correction table: only the corrected elements change, the report says what each
// correction replaced, the next run lists the changes, and a bad table stops the run before it writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "common/svg_io.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"
#include "dcs_corvane/report/run_report.h"
#include "dcs_corvane/run/batch_runs.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::read_text;
using test::TempDir;
using test::write_text;

// Writes each run's report beside its output folder, as the window and the CLI do.
class ReportingView : public test::RecordingView {
 public:
  using RecordingView::RecordingView;
  void run_recorded(const report::RunReport& report) override {
    report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir)));
  }
  bool wants_run_report() const override { return true; }
};

// The table of the tests: a missing and a guessed device get tags, a telemetry field another point, one
// device is no device, and one row names an element that the drawing does not have.
constexpr std::string_view kTable =
    "drawing,id,manual_tag,note\r\n"
    "spare_pumps.svg,spare_pump,10LCA40AP001ZS,missing\r\n"
    "boiler_feed.svg,fwp_b,DCS05.10LAC20AP001ZS,guessed\r\n"
    "main_steam.svg,ms_pressure,10LBA10CP102,telemetry\r\n"
    "main_steam.svg,drain_valve,-,no device\r\n"
    "coal_mill.svg,no_such_id,10HFC10AA109ZO,unused\r\n";

const std::set<std::string> kCorrectedIds = {"spare_pump", "fwp_b", "ms_pressure", "drain_valve"};

// An element's attributes as one text, in order.
std::string attribute_text(const Element& elem) {
  std::string text;
  for (const Attribute& a : elem.attributes) text += a.name.ns + "|" + a.name.local + "=" + a.value + "\n";
  return text;
}

// Requires two final SVGs to be the same element by element, but inside the elements named `ids`.
void expect_same_but_for(const fs::path& a, const fs::path& b, const std::set<std::string>& ids) {
  const Document da = safe_parse_svg(a);
  const Document db = safe_parse_svg(b);
  const std::vector<Element*> ea = document_order(da.root);
  const std::vector<Element*> eb = document_order(db.root);
  ASSERT_EQ(ea.size(), eb.size()) << path_to_utf8(b);
  std::set<const Element*> inside;  // elements of `da` within a corrected element
  for (size_t i = 0; i < ea.size(); ++i) {
    const bool corrected = ids.count(ea[i]->get("id")) != 0 || inside.count(ea[i]) != 0;
    if (corrected) {
      for (const Element* child : ea[i]->children) inside.insert(child);
      continue;
    }
    EXPECT_EQ(attribute_text(*ea[i]), attribute_text(*eb[i]))
        << path_to_utf8(b) << " id " << ea[i]->get("id");
    EXPECT_EQ(ea[i]->text, eb[i]->text) << path_to_utf8(b) << " id " << ea[i]->get("id");
  }
}

// The entry of `id` in the array member `list` of the report's drawing `file`.
const Json& report_entry(const Json& report, const std::string& file, const char* list,
                         const std::string& id) {
  static const Json kNone;
  for (const Json& drawing : report["drawings"]) {
    if (drawing["file"] != file) continue;
    for (const Json& entry : drawing[list]) {
      if (entry["id"] == id) return entry;
    }
  }
  ADD_FAILURE() << file << " has no " << list << " entry " << id;
  return kNone;
}

class CorrectionsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path plant = dir.path() / "plant";
    fs::copy(fs::path(CORVANE_SOURCE_DIR) / "examples" / "demo_plant", plant, fs::copy_options::recursive);
    settings.sw1_svg_dir = path_to_utf8(plant / "svg");
    settings.sw1_gbp_dir = path_to_utf8(plant / "project");
    settings.sw1_out_dir = dir.sub("1");
    settings.sw2_raw_dir = dir.sub("1");
    settings.sw2_sama_dir = path_to_utf8(plant / "project");
    settings.sw2_out_dir = dir.sub("2");
    settings.sw2_prefix = "DCS05.";
    settings.sw2_use_pinyin = false;
  }
  RunSummary run_step1() {
    test::RecordingView view(settings);
    return _run_sw1_batch_thread(view, [] {});
  }
  RunSummary run_step2(ReportingView& view) {
    return _run_sw2_batch_thread(view, [] {});
  }
  Json report_json() const { return Json::parse(read_text(dir.path() / "2-report" / "report.json")); }

  TempDir dir;
  Settings settings;
};

TEST_F(CorrectionsRun, OnlyCorrectedElementsChangeAndTheReportSaysWhatEachReplaced) {
  ASSERT_EQ(run_step1().outcome, RunOutcome::kCompleted);
  ReportingView plain(settings);
  ASSERT_EQ(run_step2(plain).outcome, RunOutcome::kCompleted);
  fs::copy(dir.path() / "2", dir.path() / "before", fs::copy_options::recursive);
  EXPECT_TRUE(report_json()["changes"].is_null());  // a first run has nothing to compare with
  EXPECT_TRUE(report_json()["overrides"].is_null());

  write_text(dir.path() / "2-overrides.csv", kTable);
  ReportingView corrected(settings);
  ASSERT_EQ(run_step2(corrected).outcome, RunOutcome::kCompleted);
  const std::vector<std::string> lines = corrected.lines(Step::kStep2);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_TRUE(lines[2].starts_with("已索引 SAMA 逻辑图文件")) << lines[2];
  EXPECT_EQ(lines[3], "已读取人工修正表 " + dir.sub("2-overrides.csv") + ": 5 条");

  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "before")) {
    expect_same_but_for(entry.path(), dir.path() / "2" / entry.path().filename(), kCorrectedIds);
  }
  const std::string steam = read_text(dir.path() / "2" / "main_steam.svg");
  EXPECT_NE(steam.find("DCS05.10LBA10CP102"), std::string::npos);

  const Json report = report_json();
  const Json& missing = report_entry(report, "spare_pumps.svg", "devices", "spare_pump");
  EXPECT_EQ(missing["tag"], "DCS05.10LCA40AP001ZS");
  EXPECT_EQ(missing["class"], "manual");
  EXPECT_EQ(missing["stage"], "override");
  EXPECT_EQ(missing["auto_tag"], "");
  EXPECT_EQ(missing["auto_class"], "missing");
  EXPECT_EQ(missing["redundant"], false);
  EXPECT_EQ(missing["override_line"], 2);
  const Json& guessed = report_entry(report, "boiler_feed.svg", "devices", "fwp_b");
  EXPECT_EQ(guessed["class"], "manual");
  EXPECT_EQ(guessed["auto_tag"], "DCS05.10LAC20AP001XC01");
  EXPECT_EQ(guessed["auto_stage"], "raw tag");
  EXPECT_EQ(guessed["auto_class"], "guessed");
  const Json& excluded = report_entry(report, "main_steam.svg", "devices", "drain_valve");
  EXPECT_EQ(excluded["class"], "excluded");
  EXPECT_EQ(excluded["tag"], "");
  EXPECT_EQ(excluded["script"], nullptr);
  const Json& field = report_entry(report, "main_steam.svg", "telemetry", "ms_pressure");
  EXPECT_EQ(field["class"], "manual");
  EXPECT_EQ(field["tag"], "DCS05.10LBA10CP102");
  EXPECT_EQ(field["auto_tag"], "DCS05.10LBA10CP101");
  // Devices the run answered on its own carry no correction members.
  EXPECT_FALSE(report_entry(report, "coal_mill.svg", "devices", "mill").contains("auto_tag"));

  EXPECT_EQ(report["totals"]["manual"], 2);
  EXPECT_EQ(report["totals"]["excluded"], 1);
  const Json& overrides = report["overrides"];
  EXPECT_EQ(overrides["file"], dir.sub("2-overrides.csv"));
  EXPECT_EQ(overrides["rows"], 5);
  EXPECT_EQ(overrides["applied"], 4);
  ASSERT_EQ(overrides["unused"].size(), 1u);
  EXPECT_EQ(overrides["unused"][0]["line"], 6);
  EXPECT_EQ(overrides["unused"][0]["id"], "no_such_id");
  EXPECT_EQ(overrides["unused"][0]["reason"], "图纸中没有这个 id 的设备、模拟量或棒图");

  // The run compares itself with the report it replaced: the three devices, nothing added or removed.
  const Json& changes = report["changes"];
  ASSERT_TRUE(changes.is_object());
  std::set<std::string> changed;
  for (const Json& c : changes["changed"]) changed.insert(c["id"].get<std::string>());
  EXPECT_EQ(changed, (std::set<std::string>{"spare_pump", "fwp_b", "drain_valve"}));
  EXPECT_TRUE(changes["added"].empty());
  EXPECT_TRUE(changes["removed"].empty());

  const std::string csv = read_text(dir.path() / "2-report" / "devices.csv");
  EXPECT_NE(csv.find(",in_library,auto_tag,auto_stage,auto_class\r\n"), std::string::npos);
  EXPECT_NE(csv.find(",DCS05.10LAC20AP001XC01,raw tag,guessed\r\n"), std::string::npos) << csv;

  // Run again unchanged: the same answers, so no changes.
  ReportingView again(settings);
  ASSERT_EQ(run_step2(again).outcome, RunOutcome::kCompleted);
  EXPECT_TRUE(report_json()["changes"]["changed"].empty());
}

TEST_F(CorrectionsRun, TagsAreCheckedAgainstTheLibrary) {
  ASSERT_EQ(run_step1().outcome, RunOutcome::kCompleted);
  write_text(dir.path() / "2-overrides.csv",
             "drawing,id,manual_tag\nspare_pumps.svg,spare_pump,10ZZZ99AP999ZS\n");
  ReportingView view(settings);
  ASSERT_EQ(run_step2(view).outcome, RunOutcome::kCompleted);
  const Json report = report_json();
  // A pin-map answer is in the library; a made-up tag is not.
  EXPECT_EQ(report_entry(report, "coal_mill.svg", "devices", "mill")["in_library"], true);
  EXPECT_EQ(report_entry(report, "spare_pumps.svg", "devices", "spare_pump")["in_library"], false);
  int not_in_library = 0;
  for (const Json& drawing : report["drawings"]) {
    for (const Json& device : drawing["devices"]) {
      EXPECT_EQ(device.contains("in_library"), device["tag"] != "") << device["id"];
      not_in_library += device.value("in_library", true) ? 0 : 1;
    }
  }
  EXPECT_EQ(report["totals"]["not_in_library"], not_in_library);
}

TEST_F(CorrectionsRun, BadTableStopsTheRunBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::string table;
    std::string cause;  // the message's text after the file's name
  } cases[] = {
      {"no tag column", "drawing,id\na.svg,g1\n", "第 1 行"},
      {"another unit", "drawing,id,manual_tag\na.svg,g1\nb.svg,g2,DCS04.10LAB10AA101\n", "第 3 行"},
      {"two answers", "drawing,id,manual_tag\na.svg,g1,X101\na.svg,g1,X102\n", "第 3 行"},
  };
  ASSERT_EQ(run_step1().outcome, RunOutcome::kCompleted);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path table = dir.path() / "tables" / "t.csv";
    write_text(table, c.table);
    for (bool pipeline : {false, true}) {
      fs::remove_all(dir.path() / "2");
      ReportingView view(settings);
      view.correction_table = path_to_utf8(table);
      const RunSummary summary = pipeline ? run_full_pipeline_worker(view) : run_step2(view);
      EXPECT_EQ(summary.outcome, RunOutcome::kStoppedEarly);
      EXPECT_FALSE(fs::exists(dir.path() / "2"));  // no output folder, no report
      ASSERT_EQ(view.errors.size(), 1u);
      EXPECT_EQ(view.errors[0].first, "人工修正表有误");
      const std::string line = view.lines(Step::kStep2).back();
      EXPECT_TRUE(line.starts_with("[错误] 人工修正表有误，步骤 2 未开始: 人工修正表 " + path_to_utf8(table) +
                                   " " + c.cause))
          << line;
      EXPECT_TRUE(view.boxes.empty());
      // The pipeline stops before step 1: nothing logged there.
      if (pipeline) {
        EXPECT_TRUE(view.lines(Step::kStep1).empty());
      }
    }
  }
  // A table that was named but is not there is refused the same way.
  ReportingView view(settings);
  view.correction_table = dir.sub("none.csv");
  EXPECT_EQ(run_step2(view).outcome, RunOutcome::kStoppedEarly);
  EXPECT_EQ(view.lines(Step::kStep2).back(),
            "[错误] 人工修正表有误，步骤 2 未开始: 人工修正表 " + dir.sub("none.csv") + " 不存在");
}

}  // namespace
}  // namespace corvane
