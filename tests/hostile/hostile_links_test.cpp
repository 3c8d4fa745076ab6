// A step-2 run into an output folder where symbolic links were planted in advance, at every output name and
// at the temporary names of the drawings and of the report, all pointing outside: the run succeeds, nothing
// outside changes, and every output is a regular file. Skipped where the system makes no links.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/stale_temp_files.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"
#include "hostile_support.h"

namespace corvane::hostile {
namespace {

// Writes the run's report beside its output folder, as the window and the tool do.
class ReportWritingView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  void run_recorded(const report::RunReport& report) override {
    report_failure.clear();
    try {
      report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir)));
    } catch (const std::exception& e) {
      report_failure = e.what();
    }
  }
  bool wants_run_report() const override { return true; }
  std::string report_failure = "no report";
};

// Every entry below `root`, links as their targets (never followed): relative path -> what it is.
std::map<std::string, std::string> entries_below(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string name = path_to_utf8(fs::relative(e.path(), root));
    if (e.is_symlink()) {
      entries[name] = "link " + path_to_utf8(fs::read_symlink(e.path()));
    } else {
      entries[name] = e.is_directory() ? "folder" : "file " + read_text(e.path());
    }
  }
  return entries;
}

TEST(HostileLinks, AStep2RunIntoAFolderOfPlantedLinksWritesOnlyRegularFilesInside) {
  Plant plant;
  const std::vector<std::string> names = {"锅炉.svg", "汽机.svg", "a.svg", "b.svg"};
  for (const std::string& name : names) plant.put("mid", name, test::kTinySvg);
  const fs::path out = plant.dir("out");
  const fs::path outside = plant.dir("outside");
  fs::create_directories(out);
  fs::create_directories(outside / "report");
  write_text(outside / "victim.txt", "precious");

  const auto plant_link = [](const fs::path& target, const fs::path& at) {
    std::error_code ec;  // MinGW's std::filesystem makes no symbolic links
    fs::create_symlink(target, at, ec);
    return !ec;
  };
  const auto plant_folder_link = [](const fs::path& target, const fs::path& at) {
    std::error_code ec;
    fs::create_directory_symlink(target, at, ec);
    return !ec;
  };
  // Each output name: a link to a file outside, or to a file not there yet. Each temporary name that the
  // earlier, counting writer would have used in this process: a link to a file not there yet.
  for (size_t i = 0; i < names.size(); ++i) {
    const fs::path at = out / path_from_utf8(names[i]);
    const fs::path to = i % 2 == 0 ? outside / "victim.txt" : outside / ("planted-" + std::to_string(i));
    if (!plant_link(to, at)) GTEST_SKIP() << "no symbolic links here";
    for (unsigned long long n = 0; n < 32; ++n) {
      ASSERT_TRUE(plant_link(outside / "planted-temp", out / path_from_utf8(temp_file_name(names[i], n))));
    }
  }
  // The report folder a link to an empty folder outside, and the names of the folder a report is built in
  // links to that folder too.
  const fs::path report_dir = report::default_report_dir(out);
  ASSERT_TRUE(plant_folder_link(outside / "report", report_dir));
  for (unsigned long long n = 0; n < 32; ++n) {
    ASSERT_TRUE(plant_folder_link(outside / "report",
                                  report_dir.parent_path() / temp_folder_name("out-report", "new", n)));
  }
  const auto outside_before = entries_below(outside);

  ReportWritingView view(plant.settings);
  const RunSummary summary = _run_sw2_batch_thread(view);

  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  std::string log;
  for (const std::string& line : view.lines(Step::kStep2)) log += line + "\n";
  EXPECT_EQ(summary.success, static_cast<int>(names.size())) << log;
  EXPECT_EQ(view.report_failure, "");
  EXPECT_EQ(entries_below(outside), outside_before);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path output = out / path_from_utf8(name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output)));
    EXPECT_TRUE(read_text(output).ends_with("svg>"));
  }
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(report_dir)));
  for (const char* file : {"index.html", "report.json", "devices.csv"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(report_dir / file))) << file;
  }
}

TEST(HostileLinks, ALinkAtTheLockFilesNameStopsTheRunBeforeAnyDrawing) {
  Plant plant;
  plant.put("mid", "a.svg", test::kTinySvg);
  write_text(plant.dir("outside") / "victim.txt", "precious");
  const fs::path lock_file = plant.root.path() / ".out.corvane-lock";
  std::error_code ec;
  fs::create_symlink(plant.dir("outside") / "victim.txt", lock_file, ec);
  if (ec) GTEST_SKIP() << "no symbolic links here";

  RecordingView view(plant.settings);
  EXPECT_EQ(_run_sw2_batch_thread(view).outcome, RunOutcome::kStoppedEarly);
  ASSERT_FALSE(view.lines(Step::kStep2).empty());
  EXPECT_EQ(view.lines(Step::kStep2).back(), "[错误] 步骤 2 中止: 无法锁定输出目录 " +
                                                 plant.settings.sw2_out_dir + ": 锁文件 " +
                                                 path_to_utf8(lock_file) + ": 该位置是一个链接，不是锁文件");
  EXPECT_FALSE(fs::exists(plant.dir("out")));
  EXPECT_EQ(read_text(plant.dir("outside") / "victim.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink(lock_file));
}

}  // namespace
}  // namespace corvane::hostile
