// The SAMA library in bad states: a folder that is missing or no folder stops step 2 before anything is
// written, an empty library is said, and library files that vanish or cannot be read after indexing are
// counted once each in the closing lines, the run's summary and its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"
#include "dcs_corvane/report/run_report.h"
#include "hostile_support.h"

namespace corvane::hostile {
namespace {

using Json = nlohmann::json;

constexpr const char* kBanner2 = "=== 开始批量执行步骤 2：测点穿透与脚本直灌 ===";
constexpr const char* kRunning2 = "正在批量运行【步骤 2：测点穿透与脚本直灌】...";

// Three motors, each naming its own sheet of drop 1 (sheets 101, 102, 103) in domain 021.
const std::string kMotors =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\">"
    "<rect id=\"a\" x=\"10\" y=\"10\" width=\"40\" height=\"40\" popup=\"MOTOR\" "
    "gbp_udef=\"IF((G1P0101O1==1))\" raw_domain=\"COM21\" />"
    "<rect id=\"b\" x=\"90\" y=\"10\" width=\"40\" height=\"40\" popup=\"MOTOR\" "
    "gbp_udef=\"IF((G1P0102O1==1))\" raw_domain=\"COM21\" />"
    "<rect id=\"c\" x=\"170\" y=\"10\" width=\"40\" height=\"40\" popup=\"MOTOR\" "
    "gbp_udef=\"IF((G1P0103O1==1))\" raw_domain=\"COM21\" /></svg>";

// Library files below the library folder: the three sheets and a file that only the library words read.
const fs::path kSheet101 = fs::path("domain021") / "drop001" / "SAMA0210010101.gbp";
const fs::path kSheet102 = fs::path("domain021") / "drop001" / "SAMA0210010102.gbp";
const fs::path kSheet103 = fs::path("domain021") / "drop001" / "SAMA0210010103.gbp";
const fs::path kNotes = fs::path("domain021") / "notes.goc";

void put_library(const Plant& plant) {
  const fs::path sama = plant.dir("sama");
  write_text(sama / kSheet101, motor_sheet("g1p0101o1", "10HFB10AP101ZS"));
  write_text(sama / kSheet102, motor_sheet("g1p0102o1", "10HFB10AP102ZS"));
  write_text(sama / kSheet103, motor_sheet("g1p0103o1", "10HFB10AP103ZS"));
  write_text(sama / kNotes, "10HFB10AP109ZS");
}

// Records a run, writes its report as the front ends do, and runs `after_indexing` once the run has said
// how many library files it indexed: after the index is made and before any library file is read.
class LibraryRunView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  void log(Step step, const std::string& line) override {
    RecordingView::log(step, line);
    if (after_indexing && line.starts_with("已索引 SAMA 逻辑图文件")) after_indexing();
  }
  void run_recorded(const report::RunReport& report) override {
    report_dir =
        report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir)));
  }
  bool wants_run_report() const override { return true; }

  std::function<void()> after_indexing;
  std::optional<fs::path> report_dir;
};

// The data block of a report page, parsed.
Json page_data(const fs::path& report_dir) {
  const std::string page = read_text(report_dir / "index.html");
  const std::string open = "<script id=\"report-data\" type=\"application/json\">";
  const size_t start = page.find(open) + open.size();
  return Json::parse(page.substr(start, page.find("</script>", start) - start));
}

// Why reading `path` fails, as the read itself says it, without the part that names the file again.
std::string read_failure_cause(const fs::path& path) {
  try {
    read_file_bytes(path);
  } catch (const std::exception& e) {
    const std::string message = e.what();
    const std::string named = path_to_utf8(path) + ": ";
    const size_t at = message.find(named);
    return at == std::string::npos ? message : message.substr(at + named.size());
  }
  return "(read)";
}

TEST(HostileLibrary, AFolderThatCannotBeIndexedStopsStep2AndThePipelineBeforeAnythingIsWritten) {
  struct FolderCase {
    const char* what;
    std::function<std::string(const Plant&)> library;  // the setting's value
  };
  const FolderCase cases[] = {
      {"missing", [](const Plant& p) { return p.root.sub("nowhere"); }},
      {"empty setting", [](const Plant&) { return std::string(); }},
      {"a file",
       [](const Plant& p) {
         p.put("", "library.txt", "not a folder");
         return p.root.sub("library.txt");
       }},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    Plant plant;
    plant.put("in", "display.svg", test::kTinySvg);
    plant.put("mid", "drawing.svg", kMotors);
    plant.settings.sw2_sama_dir = c.library(plant);
    const std::string line = "[错误] SAMA 逻辑图库目录不存在或不可读: " + plant.settings.sw2_sama_dir;
    const std::string status = "步骤 2 错误: SAMA 逻辑图库目录不存在或不可读";

    LibraryRunView step2(plant.settings);
    const RunSummary summary = _run_sw2_batch_thread(step2);
    EXPECT_EQ(summary.outcome, RunOutcome::kStoppedEarly);
    EXPECT_EQ(step2.lines(Step::kStep2), (std::vector<std::string>{kBanner2, line}));
    EXPECT_EQ(step2.statuses, (std::vector<std::string>{kRunning2, status}));
    EXPECT_TRUE(step2.boxes.empty());
    EXPECT_FALSE(step2.report_dir);
    EXPECT_FALSE(fs::exists(plant.dir("out")));

    // The pipeline checks before step 1: no intermediate drawing is written either.
    fs::remove_all(plant.dir("mid"));
    LibraryRunView pipeline(plant.settings);
    EXPECT_EQ(run_full_pipeline_worker(pipeline, 1).outcome, RunOutcome::kStoppedEarly);
    EXPECT_TRUE(pipeline.lines(Step::kStep1).empty());
    EXPECT_EQ(pipeline.lines(Step::kStep2), std::vector<std::string>{line});
    EXPECT_EQ(pipeline.statuses, std::vector<std::string>{status});
    EXPECT_TRUE(pipeline.boxes.empty());
    EXPECT_FALSE(fs::exists(plant.dir("mid")));
    EXPECT_FALSE(fs::exists(plant.dir("out")));
  }
}

TEST(HostileLibrary, LibraryFilesThatCannotBeReadAreCountedOnceEachInTheLogTheSummaryAndTheReport) {
  struct LibraryCase {
    const char* what;
    bool library;  // the four library files are there when the run starts
    std::function<void(const fs::path&)> after_indexing;  // given the library folder
    std::vector<fs::path> unreadable;                     // below the library folder, in path order
    std::vector<std::string> points;                      // the motors' points the drawing gets
    std::vector<std::string> not_points;                  // points it must not get
  };
  const std::vector<std::string> all = {"10HFB10AP101ZS", "10HFB10AP102ZS", "10HFB10AP103ZS"};
  const LibraryCase cases[] = {
      {"whole library", true, nullptr, {}, all, {}},
      {"empty library", false, nullptr, {}, {}, all},
      // Read as a folder by the sheet parse, the library scan and the library words: one failure.
      {"a sheet turned into a folder",
       true,
       [](const fs::path& sama) {
         fs::remove(sama / kSheet102);
         fs::create_directory(sama / kSheet102);
       },
       {kSheet102},
       {"10HFB10AP101ZS", "10HFB10AP103ZS"},
       {"10HFB10AP102ZS"}},
      // The notes file is read by the library words alone, on their own thread.
      {"files removed",
       true,
       [](const fs::path& sama) {
         fs::remove(sama / kSheet103);
         fs::remove(sama / kNotes);
       },
       {kSheet103, kNotes},
       {"10HFB10AP101ZS", "10HFB10AP102ZS"},
       {"10HFB10AP103ZS"}},
  };
  for (const LibraryCase& c : cases) {
    SCOPED_TRACE(c.what);
    Plant plant;
    if (c.library) put_library(plant);
    plant.put("mid", "drawing.svg", kMotors);
    const fs::path sama = plant.dir("sama");
    LibraryRunView view(plant.settings);
    if (c.after_indexing) view.after_indexing = [&] { c.after_indexing(sama); };

    const RunSummary summary = _run_sw2_batch_thread(view);
    const size_t failed = c.unreadable.size();
    EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
    EXPECT_EQ(summary.success, 1);
    EXPECT_EQ(summary.library_read_failures, static_cast<int>(failed));

    // The index line, the warning of an empty library, and the count in the closing block before the
    // output folder.
    const std::vector<std::string> lines = view.lines(Step::kStep2);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2],
              "已索引 SAMA 逻辑图文件 " + std::string(c.library ? "4" : "0") + " 个，测点前缀设为: DCS05.");
    size_t next = 3;
    if (!c.library) {
      EXPECT_EQ(lines[next++], "[警告] SAMA 逻辑图库中没有任何逻辑图文件: " + plant.settings.sw2_sama_dir);
    }
    EXPECT_TRUE(lines[next].starts_with("[1/1] 成功 drawing.svg -> ")) << lines[next];
    const auto out_line = std::find(lines.begin(), lines.end(), "输出目录: " + plant.settings.sw2_out_dir);
    ASSERT_NE(out_line, lines.end());
    EXPECT_EQ(*(out_line - 1), failed == 0 ? "模拟量点位: 0 个 | 清理拔除小锁子: 0 个"
                                           : "SAMA 文件读取失败 " + std::to_string(failed) + " 个");
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].second.find("SAMA 文件读取失败") != std::string::npos, failed > 0)
        << view.boxes[0].second;

    // The report: a total and a list only when some file failed, the same in report.json and the page.
    ASSERT_TRUE(view.report_dir);
    const Json report = Json::parse(read_text(*view.report_dir / "report.json"));
    const Json page = page_data(*view.report_dir);
    if (failed == 0) {
      EXPECT_FALSE(report["totals"].contains("library_read_failures"));
      EXPECT_FALSE(report.contains("library_read_failures"));
    } else {
      Json expected = Json::array();
      for (const fs::path& file : c.unreadable) {
        expected.push_back({{"file", path_to_utf8(sama / file)}, {"cause", read_failure_cause(sama / file)}});
      }
      EXPECT_EQ(report["totals"]["library_read_failures"], failed);
      EXPECT_EQ(report["library_read_failures"], expected);
      EXPECT_EQ(page["totals"]["library_read_failures"], failed);
      EXPECT_EQ(page["library_read_failures"], expected);
    }

    // What the readable sheets gave stays; the unreadable ones gave nothing.
    const std::string out = plant.get("out", "drawing.svg");
    for (const std::string& point : c.points)
      EXPECT_NE(out.find("DCS05." + point), std::string::npos) << point;
    for (const std::string& point : c.not_points) EXPECT_EQ(out.find(point), std::string::npos) << point;
  }
}

}  // namespace
}  // namespace corvane::hostile
