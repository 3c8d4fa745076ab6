// Paths beyond 260 characters: step 1 fills a deep output folder and step 2 reads it and writes its own
// outputs and report there; a name longer than the system takes is refused as "路径过长".
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/files.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"
#include "dcs_corvane/run/batch_runs.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

using test::RecordingView;
using test::TempDir;
using test::write_text;

// A folder sixteen levels below `root`, each level a Chinese name as engineering stations use them.
std::filesystem::path deep_folder(const std::filesystem::path& root) {
  std::filesystem::path deep = root;
  for (int level = 1; level <= 16; ++level) {
    deep /= path_from_utf8("第" + std::to_string(level) + "层_锅炉汽机电气控制系统画面目录");
  }
  return deep;
}

// Writes the report as the window does, so the report folder is made and swapped at that depth too.
class ReportWritingView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  void run_recorded(const report::RunReport& report) override {
    try {
      report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir)));
    } catch (const std::exception& e) {
      report_failure = e.what();
    }
  }
  bool wants_run_report() const override { return true; }
  std::string report_failure;
};

// The run log of a step, one line each, for failure messages.
std::string log_of(const RecordingView& view, Step step) {
  std::string text;
  for (const std::string& line : view.lines(step)) text += line + "\n";
  return text;
}

TEST(LongOutputPaths, Step1AndStep2ConvertIntoAFolderBeyond300Characters) {
  TempDir root;
  const std::filesystem::path deep = deep_folder(root.path());
  Settings settings;
  settings.sw1_svg_dir = root.sub("svg");
  settings.sw1_gbp_dir = root.sub("project");
  settings.sw1_out_dir = path_to_utf8(deep / "1");
  settings.sw1_jump_prefix = "";
  settings.sw2_raw_dir = settings.sw1_out_dir;
  settings.sw2_sama_dir = root.sub("project");
  settings.sw2_out_dir = path_to_utf8(deep / "2");
  settings.sw2_use_pinyin = false;
  std::filesystem::create_directories(root.path() / "project");
  for (const char* name : {"锅炉.svg", "汽机.svg"})
    write_text(root.path() / "svg" / path_from_utf8(name), test::kTinySvg);
  const std::filesystem::path final_drawing = deep / "2" / path_from_utf8("锅炉.svg");
  ASSERT_GT(final_drawing.native().size(), 300u);

  ReportWritingView step1(settings);
  const RunSummary first = _run_sw1_batch_thread(step1);
  EXPECT_EQ(first.outcome, RunOutcome::kCompleted) << log_of(step1, Step::kStep1);
  EXPECT_EQ(first.success, 2);
  // A second run replaces every output and swaps the report folder at that depth.
  for (int run = 0; run < 2; ++run) {
    ReportWritingView step2(settings);
    const RunSummary second = _run_sw2_batch_thread(step2);
    EXPECT_EQ(second.outcome, RunOutcome::kCompleted) << log_of(step2, Step::kStep2);
    EXPECT_EQ(second.success, 2) << log_of(step2, Step::kStep2);
    EXPECT_EQ(step2.report_failure, "");
  }
  EXPECT_EQ(list_directory(deep / "2").size(), 2u);
  EXPECT_TRUE(read_file_bytes(final_drawing).starts_with("<?xml"));
  EXPECT_NE(read_file_bytes(deep / "2-report" / "report.json").find(path_to_utf8(final_drawing.filename())),
            std::string::npos);
  EXPECT_TRUE(remove_tree(root.path()));
}

TEST(LongOutputPaths, ANameLongerThanTheSystemTakesIsNamedAsTooLong) {
  TempDir root;
  const std::filesystem::path target = deep_folder(root.path()) / (std::string(300, 'a') + ".svg");
  try {
    write_file_atomic(target, "drawing");
    FAIL() << "a name of 304 characters was written";
  } catch (const CorvaneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("路径过长"), std::string::npos) << message;
    EXPECT_NE(message.find(path_to_utf8(target)), std::string::npos) << message;
  }
  EXPECT_TRUE(list_directory(target.parent_path()).empty());  // no temporary file left behind
  EXPECT_TRUE(remove_tree(root.path()));
}

}  // namespace
}  // namespace corvane
