// The run report: recorded by the batch runs over the demo plant, written whole, and its escaping.
#include "dcs_corvane/report/run_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "common/error.h"
#include "dcs_corvane/report/devices_csv.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_html.h"
#include "dcs_corvane/report/report_json.h"
#include "dcs_corvane/report/report_writer.h"
#include "dcs_corvane/run/batch_runs.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::read_text;
using test::TempDir;
using test::write_text;

// The data block of a report page, parsed.
Json page_data(const fs::path& report_dir) {
  const std::string page = read_text(report_dir / "index.html");
  const std::string open = "<script id=\"report-data\" type=\"application/json\">";
  const size_t start = page.find(open) + open.size();
  return Json::parse(page.substr(start, page.find("</script>", start) - start));
}

// The drawing objects that a report page's drawing files hand to the page, checking each file's call.
std::vector<Json> page_drawing_files(const fs::path& report_dir, size_t count) {
  std::vector<Json> drawings;
  for (size_t i = 0; i < count; ++i) {
    const std::string text = read_text(report_dir / "drawings" / (std::to_string(i) + ".js"));
    const std::string call = "corvaneDrawing(" + std::to_string(i) + ", ";
    EXPECT_EQ(text.substr(0, call.size()), call);
    EXPECT_EQ(text.substr(text.size() - 3), ");\n");
    drawings.push_back(Json::parse(text.substr(call.size(), text.size() - call.size() - 3)));
  }
  return drawings;
}

// Records the runs like the window does and writes each report beside its output folder.
// With `prepare` (as the window and the CLI run) each step-2 drawing becomes report text during the run.
class ReportingView : public test::RecordingView {
 public:
  explicit ReportingView(Settings initial, bool prepare = true)
      : RecordingView(std::move(initial)), prepare_(prepare) {}
  void run_recorded(const report::RunReport& report) override {
    for (const report::Step2DrawingRecord& d : report.step2) {
      if (d.ok && !(d.spooled && d.result.devices.empty())) ++unspooled_drawings;
    }
    written.push_back(
        report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir))));
  }
  bool wants_run_report() const override { return prepare_; }
  std::vector<fs::path> written;
  int unspooled_drawings = 0;  // successful step-2 drawings that kept their records

 private:
  bool prepare_;
};

// The full pipeline over a copy of the demo plant, with its two reports.
class DemoPlantReport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const fs::path plant = dir_->path() / "plant";
    fs::copy(fs::path(CORVANE_SOURCE_DIR) / "examples" / "demo_plant", plant, fs::copy_options::recursive);
    Settings settings;
    settings.sw1_svg_dir = path_to_utf8(plant / "svg");
    settings.sw1_gbp_dir = path_to_utf8(plant / "project");
    settings.sw1_out_dir = path_to_utf8(dir_->path() / "1");
    settings.sw2_sama_dir = path_to_utf8(plant / "project");
    settings.sw2_out_dir = path_to_utf8(dir_->path() / "2");
    settings.sw2_prefix = "DCS05.";
    settings.sw2_use_pinyin = true;
    ReportingView view(settings);
    run_full_pipeline_worker(view, 1);
    written_ = new std::vector<fs::path>(view.written);
    EXPECT_EQ(view.unspooled_drawings, 0);
    settings_ = new Settings(settings);
  }
  static void TearDownTestSuite() {
    delete settings_;
    delete written_;
    delete dir_;
  }
  static Json report(const char* name) { return Json::parse(read_text(dir_->path() / name / "report.json")); }

  static TempDir* dir_;
  static std::vector<fs::path>* written_;
  static Settings* settings_;
};
TempDir* DemoPlantReport::dir_ = nullptr;
std::vector<fs::path>* DemoPlantReport::written_ = nullptr;
Settings* DemoPlantReport::settings_ = nullptr;

// The step-2 report made from the text each drawing became during the run is the one its records give:
// when the front end does not ask for the text, and when no temporary file can be made for it.
TEST_F(DemoPlantReport, TextMadeDuringTheRunIsTheTextOfTheRecords) {
  struct Case {
    const char* name;
    bool prepare;
    bool temporary_folder_missing;
  };
  for (const Case& c : {Case{"records", false, false}, Case{"no-spool", true, true}}) {
    Settings settings = *settings_;
    settings.sw2_raw_dir = path_to_utf8(dir_->path() / "1");
    settings.sw2_out_dir = path_to_utf8(dir_->path() / c.name / "2");
    ReportingView view(settings, c.prepare);
    if (c.temporary_folder_missing) {
      const test::ScopedTemporaryFolder missing(dir_->sub("missing"));
      _run_sw2_batch_thread(view);
    } else {
      _run_sw2_batch_thread(view);
    }
    ASSERT_EQ(view.written.size(), 1u) << c.name;
    EXPECT_EQ(view.unspooled_drawings, 5) << c.name;
    EXPECT_EQ(read_text(view.written[0] / "devices.csv"),
              read_text(dir_->path() / "2-report" / "devices.csv"))
        << c.name;
    auto comparable = [](Json json) {
      for (const char* changing : {"output_dir", "finished_at", "seconds"}) json.erase(changing);
      return json;
    };
    const fs::path spooled = dir_->path() / "2-report";
    EXPECT_EQ(comparable(Json::parse(read_text(view.written[0] / "report.json"))),
              comparable(Json::parse(read_text(spooled / "report.json"))))
        << c.name;
    EXPECT_EQ(comparable(page_data(view.written[0])), comparable(page_data(spooled))) << c.name;
    EXPECT_EQ(page_drawing_files(view.written[0], 5), page_drawing_files(spooled, 5)) << c.name;
  }
}

TEST_F(DemoPlantReport, BothReportsStandBesideTheirOutputFoldersWhole) {
  ASSERT_EQ(written_->size(), 2u);
  EXPECT_EQ((*written_)[0], dir_->path() / "1-report");
  EXPECT_EQ((*written_)[1], dir_->path() / "2-report");
  // Step 2's page has a file per drawing beside it.
  const std::vector<std::string> step1_files = {"devices.csv", "index.html", "report.json"};
  const std::vector<std::string> step2_files = {"devices.csv",   "drawings",      "drawings/0.js",
                                                "drawings/1.js", "drawings/2.js", "drawings/3.js",
                                                "drawings/4.js", "index.html",    "report.json"};
  for (const char* name : {"1-report", "2-report"}) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_->path() / name)) {
      files.push_back(path_to_utf8(entry.path().lexically_relative(dir_->path() / name).generic_u8string()));
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, std::string(name) == "1-report" ? step1_files : step2_files) << name;
    EXPECT_EQ(read_text(dir_->path() / name / "devices.csv").substr(0, 3), "\xEF\xBB\xBF");
  }
  // The output folders hold drawings only, and no temporary folder is left beside them: the only hidden
  // entries are the folders' lock files, which stay.
  for (const auto& entry : fs::directory_iterator(dir_->path())) {
    const std::string name = path_to_utf8(entry.path().filename());
    if (name == ".1.corvane-lock" || name == ".2.corvane-lock") {
      EXPECT_TRUE(entry.is_regular_file()) << entry.path();
      continue;
    }
    EXPECT_NE(name[0], '.') << entry.path();
  }
  for (const auto& entry : fs::directory_iterator(dir_->path() / "2"))
    EXPECT_EQ(entry.path().extension(), ".svg");
}

TEST_F(DemoPlantReport, StepOneListsTheUnboundNativeObjects) {
  const Json r = report("1-report");
  EXPECT_EQ(r["step"], "step1");
  EXPECT_EQ(r["totals"]["drawings"], 5);
  EXPECT_EQ(r["totals"]["native_unbound"], 2);
  const Json* spare = nullptr;
  for (const Json& d : r["drawings"]) {
    if (d["file"] == "spare_pumps.svg") spare = &d;
    if (d["file"] == "疏水系统.svg") {
      EXPECT_TRUE(d["native_file"].is_null());
    }
  }
  ASSERT_NE(spare, nullptr);
  ASSERT_EQ((*spare)["unbound"].size(), 2u);
  EXPECT_EQ((*spare)["unbound"][0]["kind"], "button");
  EXPECT_EQ((*spare)["unbound"][0]["script"], "$W=UNIT1.10LCA40AA101XC01;popup=VALVE;$S=凝结水旁路阀");
  EXPECT_EQ((*spare)["unbound"][0]["x"], 1620.0);
  EXPECT_EQ((*spare)["unbound"][1]["kind"], "value_point");
  EXPECT_EQ((*spare)["unbound"][1]["name"], "10LCA30CP101");
  EXPECT_EQ((*spare)["native_objects"]["value_point"]["found"], 2);
  EXPECT_EQ((*spare)["native_objects"]["value_point"]["bound"], 1);
  // SAMA sheets below the native folder are indexed too, and no display uses them.
  EXPECT_EQ(r["totals"]["unused_native_files"], r["unused_native_files"].size());
}

TEST_F(DemoPlantReport, EveryClassAppearsAndEachDeviceRowAgreesWithResolve) {
  const Json r = report("2-report");
  EXPECT_EQ(r["step"], "step2");
  for (const char* cls : {"confirmed", "inferred", "guessed", "missing"}) {
    EXPECT_GT(r["totals"][cls].get<int>(), 0) << cls;
  }
  EXPECT_EQ(r["missing_sheets"],
            Json::parse(R"([{"drop":3,"sheet":305,"first_named_by":"spare_pumps.svg"}])"));

  // `resolve` with the rows' annotations, asked in the run's order of drawings and elements (the
  // library's sheets are read on demand, so answers may depend on what was asked before).
  DcsPointInjector injector(path_to_utf8(dir_->path() / "plant" / "project"), std::string("DCS05."));
  int devices = 0;
  for (const Json& d : r["drawings"]) {
    std::set<std::string> classes;
    for (const Json& device : d["devices"]) {
      classes.insert(device["class"].get<std::string>());
      SCOPED_TRACE(d["file"].get<std::string>() + " " + device["id"].get<std::string>());
      const Json& a = device["annotations"];
      // Empty annotations are left out of the report.
      const auto annotation = [&a](const char* key) { return a.value(key, std::string()); };
      const ResolutionTrace trace = injector.resolve_sama_traced(
          annotation("raw_tag"), annotation("raw_scpt"), annotation("popup"), annotation("dev_name"),
          annotation("raw_anim"), annotation("raw_domain"), annotation("gbp_udef"),
          annotation("default_domain"));
      EXPECT_EQ(device["tag"], trace.tag);
      EXPECT_EQ(device["type"], trace.type);
      EXPECT_EQ(device["stage"], trace.stage);
      EXPECT_EQ(device["class"], confidence_name(confidence_of(trace.tag, trace.stage)));
      ++devices;
    }
    // spare_pumps shows every class on one drawing, which the preview's picture relies on.
    if (d["file"] == "spare_pumps.svg") {
      EXPECT_EQ(classes.size(), 4u);
    }
  }
  EXPECT_EQ(devices, r["totals"]["devices"].get<int>());
  // One CSV row per device, below the header.
  const std::string csv = read_text(dir_->path() / "2-report" / "devices.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), devices + 1);
}

TEST_F(DemoPlantReport, PicturesLinkToTheFinalDrawingsAndBoxesUseTheirUnits) {
  const Json r = report("2-report");
  for (const Json& d : r["drawings"]) {
    SCOPED_TRACE(d["file"].get<std::string>());
    EXPECT_EQ(d["picture"],
              "../2/" + d["output"].get<std::string>());  // every output name is ASCII in pinyin
    EXPECT_TRUE(fs::exists(dir_->path() / "2" / d["output"].get<std::string>()));
    EXPECT_EQ(d["view_box"], "0 0 1920 1080");
  }
  int feeders = 0;
  for (const Json& d : r["drawings"]) {
    for (const Json& device : d["devices"]) {
      if (device["id"] != "feeder") continue;
      EXPECT_EQ(device["box"], Json::parse(R"({"x":150.0,"y":300.0,"width":100.0,"height":60.0})"));
      ++feeders;
    }
  }
  EXPECT_EQ(feeders, 1);
}

// The step-2 page holds each drawing's counts and open devices; its drawing files hold the drawings as
// report.json has them. The step-1 page holds the report whole.
TEST_F(DemoPlantReport, PageListsTheOpenDevicesAndLeavesTheRestToItsDrawingFiles) {
  const Json r = report("2-report");
  const Json page = page_data(dir_->path() / "2-report");
  Json rest = r;
  rest.erase("drawings");
  Json page_rest = page;
  page_rest.erase("drawings");
  EXPECT_EQ(page_rest, rest);
  ASSERT_EQ(page["drawings"].size(), r["drawings"].size());
  EXPECT_EQ(page_drawing_files(dir_->path() / "2-report", r["drawings"].size()),
            r["drawings"].get<std::vector<Json>>());

  int open = 0;
  for (size_t i = 0; i < r["drawings"].size(); ++i) {
    const Json& drawing = r["drawings"][i];
    const Json& entry = page["drawings"][i];
    SCOPED_TRACE(drawing["file"].get<std::string>());
    for (const char* key : {"file", "output", "outcome", "error"}) EXPECT_EQ(entry[key], drawing[key]) << key;
    Json counts = {{"devices", drawing["devices"].size()},
                   {"confirmed", 0},
                   {"inferred", 0},
                   {"guessed", 0},
                   {"missing", 0},
                   {"manual", 0},
                   {"excluded", 0},
                   {"telemetry", 0},
                   {"alarm_texts", 0},
                   {"bars", drawing["bars"].size()}};
    Json needs_attention = Json::array();
    for (const Json& device : drawing["devices"]) {
      counts[device["class"].get<std::string>()] = counts[device["class"].get<std::string>()].get<int>() + 1;
      // Open: not found for sure, or found but unknown to the library.
      const bool sure = device["class"] == "confirmed" || device["class"] == "inferred";
      if (!sure || device.value("in_library", true) == false) needs_attention.push_back(device);
    }
    for (const Json& text : drawing["telemetry"]) {
      const char* kind = text["kind"] == "alarm" ? "alarm_texts" : "telemetry";
      counts[kind] = counts[kind].get<int>() + 1;
    }
    EXPECT_EQ(entry["counts"], counts);
    EXPECT_EQ(entry["open"], needs_attention);
    open += static_cast<int>(needs_attention.size());
  }
  EXPECT_GE(open, r["totals"]["missing"].get<int>() + r["totals"]["guessed"].get<int>());
  EXPECT_EQ(page_data(dir_->path() / "1-report"), report("1-report"));
}

TEST(ReportWriter, ReplacesAnEarlierReportAndRefusesAnyOtherFolder) {
  TempDir dir;
  report::RunReport report;
  report.step = Step::kStep2;
  report.output_dir = dir.sub("2");
  for (const char* file : {"a.svg", "b.svg"}) {
    report::Step2DrawingRecord& drawing = report.step2.emplace_back();
    drawing.file = file;
    drawing.ok = true;
    drawing.result.out_path = dir.sub(std::string("2/") + file);
  }
  const fs::path target = dir.path() / "2-report";
  report::write_run_report(report, target);
  EXPECT_TRUE(fs::exists(target / "drawings" / "1.js"));
  // The earlier report's drawing files go with it.
  report.prefix = "DCS07.";
  report.step2.pop_back();
  report::write_run_report(report, target);
  EXPECT_NE(read_text(target / "report.json").find("DCS07."), std::string::npos);
  EXPECT_TRUE(fs::exists(target / "drawings" / "0.js"));
  EXPECT_FALSE(fs::exists(target / "drawings" / "1.js"));

  // A folder with anything but report files is not replaced, in its drawings folder neither.
  for (const char* stranger :
       {"mine/notes.txt", "mine-drawings/drawings/notes.txt", "mine-js/drawings/1.js/x.txt"}) {
    const fs::path folder = dir.path() / path_from_utf8(stranger).begin()->string();
    write_text(dir.path() / path_from_utf8(stranger), "keep me");
    try {
      report::write_run_report(report, folder);
      ADD_FAILURE() << stranger << ": a folder that is no report must not be replaced";
    } catch (const CorvaneError& e) {
      EXPECT_EQ(std::string(e.what()),
                "无法写入运行报告 " + path_to_utf8(folder) + ": 该文件夹已存在且不是运行报告，未覆盖");
    }
    EXPECT_EQ(read_text(dir.path() / path_from_utf8(stranger)), "keep me");
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(path_to_utf8(entry.path().filename()));
  std::sort(names.begin(), names.end());
  // No temporary folder left behind.
  EXPECT_EQ(names, (std::vector<std::string>{"2-report", "mine", "mine-drawings", "mine-js"}));
}

TEST(ReportPlaces, ReportFolderIsTheOutputFolderNamedWithReport) {
  EXPECT_EQ(report::default_report_dir("/plant/2"), fs::path("/plant/2-report"));
  EXPECT_EQ(report::default_report_dir("/plant/2/"), fs::path("/plant/2-report"));
  EXPECT_EQ(report::default_report_dir(path_from_utf8("/厂/最终成图")),
            path_from_utf8("/厂/最终成图-report"));
  EXPECT_EQ(report::relative_file_url("/plant/2-report", path_from_utf8("/plant/2/疏水 系统.svg")),
            "../2/%E7%96%8F%E6%B0%B4%20%E7%B3%BB%E7%BB%9F.svg");
  EXPECT_EQ(report::relative_file_url("/a/b-report", "/a/b/x#1?.svg"), "../b/x%231%3F.svg");
}

TEST(ReportPlaces, StartingTableGoesBesideTheReportItIsMadeFrom) {
  const struct {
    const char* report_file;
    const char* table;
  } cases[] = {
      {"/plant/2-report/report.json", "/plant/2-overrides.csv"},  // where the run wrote it: the run's table
      {"/plant/2-report/./report.json", "/plant/2-overrides.csv"},
      {"/plant/x/../2-report/report.json", "/plant/2-overrides.csv"},
      {"/plant/2-report/REPORT.JSON", "/plant/2-overrides.csv"},
      {"/厂/最终成图-report/report.json", "/厂/最终成图-overrides.csv"},
      {"/plant/copy/report.json", "/plant/copy-overrides.csv"},  // a folder of another name keeps it
      {"/plant/-report/report.json", "/plant/-report-overrides.csv"},
      {"/plant/2-report-report/report.json", "/plant/2-report-overrides.csv"},
      {"/plant/2-report.json", "/plant/2-overrides.csv"},  // a report file of its own name: after its stem
      {"/plant/saved.json", "/plant/saved-overrides.csv"},
      {"2-report/report.json", "2-overrides.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report_file);
    EXPECT_EQ(report::overrides_file_beside_report(path_from_utf8(c.report_file)), path_from_utf8(c.table));
  }
  // A report folder given as "." is the current folder by its name.
  const fs::path here = fs::current_path();
  EXPECT_EQ(report::overrides_file_beside_report("report.json"),
            here.parent_path() / path_from_utf8(path_to_utf8(here.filename()) + "-overrides.csv"));
}

TEST(ReportEscaping, TextsFromTheDrawingsCannotBreakOutOfTheirPlace) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"DCS05.10LAB", "DCS05.10LAB"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "'+1"},
      {"-x", "'-x"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"给水泵", "给水泵"},
  };
  for (const Case& c : cases) EXPECT_EQ(report::csv_text_field(c.text), c.field) << c.text;

  const std::string json = R"({"id":"</script><script>alert(1)</script>&amp;"})";
  const std::string safe = report::json_for_script_block(json);
  EXPECT_EQ(safe.find('<'), std::string::npos);
  EXPECT_EQ(Json::parse(safe), Json::parse(json));  // the same data once parsed

  // A drawing name and an element id that try to end the data block stay inside it.
  TempDir dir;
  report::RunReport report;
  report.step = Step::kStep2;
  report.output_dir = dir.sub("2");
  report::Step2DrawingRecord& drawing = report.step2.emplace_back();
  drawing.file = "a</script><script>alert(1)</script>.svg";
  drawing.ok = true;
  drawing.result.out_path = dir.sub("2/a.svg");
  DeviceRecord& device = drawing.result.devices.emplace_back();
  device.id = "<img src=x onerror=alert(2)>";
  device.tag = "=cmd|' /C calc'!A0";
  const fs::path written = report::write_run_report(report, dir.path() / "2-report");
  const std::string page = read_text(written / "index.html");
  EXPECT_EQ(page.find("</script><script>alert"), std::string::npos);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  const Json data = Json::parse(read_text(written / "report.json"));
  EXPECT_EQ(data["drawings"][0]["devices"][0]["id"], "<img src=x onerror=alert(2)>");
  EXPECT_NE(read_text(written / "devices.csv").find(",'=cmd|' /C calc'!A0,"), std::string::npos);
}

}  // namespace
}  // namespace corvane
