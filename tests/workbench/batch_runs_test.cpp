// Tests of the batch runs against a recording view: outcomes, exact log lines and styles, boxes, pipeline
// paths.
#include "dcs_corvane/run/batch_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "common/regex.h"
#include "common/stale_temp_files.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

using test::mask_seconds;
using test::read_text;
using test::RecordingView;
using test::TempDir;
using test::write_text;

// The runs must write these texts exactly: the first pair are the status lines set when a step
// starts, the second pair the first log line of each step. A change of wording in the runs has to
// be made here too.
constexpr const char* kRunning1 = "正在批量运行【步骤 1：DCS 原生转图】...";
constexpr const char* kRunning2 = "正在批量运行【步骤 2：测点穿透与脚本直灌】...";
constexpr const char* kBanner1 = "=== 开始批量执行步骤 1：DCS 原生转图 ===";
constexpr const char* kBanner2 = "=== 开始批量执行步骤 2：测点穿透与脚本直灌 ===";

// Lines "[k/n] rest" in order k = 1..n, returned as their rests sorted (listing order is the file system's).
std::vector<std::string> per_file_rests(const std::vector<std::string>& lines, size_t first, int total) {
  // `first` is the index of the first per-file line: 2 for step 1 (after the banner and the
  // count), 3 for step 2, which also logs the index of the library.
  std::vector<std::string> rests;
  for (int k = 1; k <= total; ++k) {
    const std::string prefix = "[" + std::to_string(k) + "/" + std::to_string(total) + "] ";
    // at() throws when the log is shorter than expected, so a missing line fails the test instead
    // of reading past the end.
    const std::string& line = lines.at(first + static_cast<size_t>(k) - 1);
    EXPECT_TRUE(line.starts_with(prefix)) << line;
    // substr throws when its start lies beyond the end of the string; the min turns a line shorter
    // than its prefix into an empty rest, and the check above has already reported it.
    rests.push_back(line.substr(std::min(prefix.size(), line.size())));
  }
  // The order is by UTF-8 bytes, in which 失败 (E5 A4 B1) comes before 成功 (E6 88 90). Callers rely
  // on this: failures take the first places and successes the last ones.
  std::sort(rests.begin(), rests.end());
  return rests;
}

// A plant below a temp folder, with a Chinese folder name on the display side and a project folder (native
// files and SAMA library) that holds one library file without points.
struct Plant {
  TempDir root;
  Settings settings;
  Plant() {
    settings.sw1_svg_dir = root.sub("显示图");
    settings.sw1_gbp_dir = root.sub("project");
    settings.sw1_out_dir = root.sub("1");
    // The same folder as the output of step 1, so a pipeline run hands its drawings on, and
    // intermediate() can fill it for a test of step 2 alone.
    settings.sw2_raw_dir = root.sub("1");
    settings.sw2_sama_dir = root.sub("project");
    settings.sw2_out_dir = root.sub("2");
    settings.sw2_prefix = "DCS05.";
    // Output names stay equal to input names unless a test turns pinyin on; the clash tests below
    // do.
    settings.sw2_use_pinyin = false;
    std::filesystem::create_directories(root.path() / path_from_utf8("显示图"));
    // This one file is what the step-2 log counts as "已索引 SAMA 逻辑图文件 1 个".
    write_text(root.path() / "project" / "library.goc", "<library/>");
  }
  // Puts a drawing into the input of step 1 only; step 2 run on its own doesn't see it.
  void display(std::string_view name, std::string_view content) {
    write_text(root.path() / path_from_utf8("显示图") / path_from_utf8(name), content);
  }
  // Puts a drawing straight into the input of step 2, as if step 1 had written it. The first call
  // also brings folder "1" into being, without which step 2 ends with a missing directory.
  void intermediate(std::string_view name, std::string_view content) {
    write_text(root.path() / "1" / path_from_utf8(name), content);
  }
};

// With `on_complete` left null a completed step shows its closing box; an action given here takes
// the place of that box.
RunSummary run_step(Step step, RecordingView& view, const std::function<void()>& on_complete = nullptr) {
  return step == Step::kStep1 ? _run_sw1_batch_thread(view, on_complete)
                              : _run_sw2_batch_thread(view, on_complete);
}

TEST(Step1Run, MissingDisplayFolderEndsWithItsLineAndStatus) {
  // An empty setting and a path that doesn't exist must end alike. For the empty one the log line
  // simply stops after "不存在: ".
  for (const bool empty : {true, false}) {
    Plant plant;
    plant.settings.sw1_svg_dir = empty ? "" : plant.root.sub("没有这个目录");
    RecordingView view(plant.settings);
    int completions = 0;
    const RunSummary summary = _run_sw1_batch_thread(view, [&] { ++completions; });
    EXPECT_EQ(summary.outcome, RunOutcome::kMissingDirectory);
    EXPECT_EQ(view.lines(Step::kStep1),
              (std::vector<std::string>{kBanner1, "[错误] SVG 目录不存在: " + plant.settings.sw1_svg_dir}));
    EXPECT_EQ(view.statuses, (std::vector<std::string>{kRunning1, "步骤 1 错误: 目录不存在"}));
    EXPECT_TRUE(view.boxes.empty());
    // The progress bar isn't even set back to 0: the folder check comes before any progress event.
    EXPECT_TRUE(view.events_starting("value").empty());
    EXPECT_EQ(completions, 0);
  }
}

TEST(Step2Run, MissingInputFolderEndsWithItsLineAndStatus) {
  Plant plant;
  plant.settings.sw2_raw_dir = "";
  RecordingView view(plant.settings);
  EXPECT_EQ(_run_sw2_batch_thread(view).outcome, RunOutcome::kMissingDirectory);
  EXPECT_EQ(view.lines(Step::kStep2), (std::vector<std::string>{kBanner2, "[错误] 输入 SVG 目录不存在: "}));
  EXPECT_EQ(view.statuses, (std::vector<std::string>{kRunning2, "步骤 2 错误: 目录不存在"}));
  EXPECT_TRUE(view.boxes.empty());
}

TEST(BatchRuns, FolderWithoutSvgKeepsTheRunningStatusAndShowsNoBox) {
  for (const Step step : {Step::kStep1, Step::kStep2}) {
    Plant plant;
    plant.display("notes.txt", "x");
    // Only the last extension counts: this name contains ".svg" but ends in ".bak", so it is no
    // drawing.
    plant.display("old.svg.bak", "x");
    // Needed for step 2, so that its input folder exists and the run gets as far as listing it;
    // otherwise the outcome would be kMissingDirectory.
    plant.intermediate("notes.txt", "x");
    RecordingView view(plant.settings);
    int completions = 0;
    EXPECT_EQ(run_step(step, view, [&] { ++completions; }).outcome, RunOutcome::kNoSvg);
    const std::vector<std::string> expected =
        step == Step::kStep1
            ? std::vector<std::string>{kBanner1,
                                       "[警告] 在 " + plant.settings.sw1_svg_dir + " 中未找到任何 SVG 图纸！"}
            : std::vector<std::string>{
                  kBanner2, "[警告] 在 " + plant.settings.sw2_raw_dir + " 中未找到待处理的 SVG 图纸！"};
    EXPECT_EQ(view.lines(step), expected);
    // No closing status replaces the running one, which is why the list has a single entry.
    EXPECT_EQ(view.statuses, std::vector<std::string>{step == Step::kStep1 ? kRunning1 : kRunning2});
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_TRUE(view.events_starting("max").empty());
    EXPECT_EQ(completions, 0);
  }
}

TEST(Step1Run, ConvertsEveryListedSvgLogsFailuresAndGoesOn) {
  Plant plant;
  // The extension in capitals checks that the listing ignores case; the output must keep the name
  // as it is, "Good.SVG".
  plant.display("Good.SVG", test::kTinySvg);
  plant.display("坏图.svg", test::kBrokenSvg);
  plant.display("ignored.txt", test::kTinySvg);
  std::filesystem::create_directories(plant.root.path() / path_from_utf8("显示图") /
                                      "folder.svg");  // taken as a drawing
  RecordingView view(plant.settings);

  const RunSummary summary = _run_sw1_batch_thread(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  // The folder named like a drawing counts in the total and then fails: three listed, one
  // converted.
  EXPECT_EQ(summary.total, 3);
  EXPECT_EQ(summary.success, 1);

  const std::vector<std::string> lines = view.lines(Step::kStep1);
  // Six entries: the banner, the count, three per-file lines and the closing line. The closing
  // line is one entry although it holds line breaks.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], kBanner1);
  EXPECT_EQ(lines[1], "找到 3 张待转图纸...");
  const std::vector<std::string> rests = per_file_rests(lines, 2, 3);
  EXPECT_TRUE(rests[0].starts_with("失败 folder.svg: ")) << rests[0];
  EXPECT_TRUE(rests[1].starts_with("失败 坏图.svg: 坏图.svg")) << rests[1];  // the message names the file
  EXPECT_EQ(rests[2], "成功 Good.SVG -> 捕获设备: 0, 模拟量: 0, 棒图: 0");
  EXPECT_EQ(mask_seconds(lines[5]),
            "\n步骤 1 全部完成！成功: 1/3 张，耗时: S 秒\n输出目录: " + plant.settings.sw1_out_dir);
  EXPECT_EQ(choose_log_style(lines[5]), LogStyle::kSuccess);

  EXPECT_EQ(view.events_starting("max"), std::vector<std::string>{"max 3"});
  // One step for the start and one for each listed file, failed ones included, so the bar reaches
  // its maximum even when drawings fail.
  EXPECT_EQ(view.events_starting("value"),
            (std::vector<std::string>{"value 0", "value 1", "value 2", "value 3"}));
  ASSERT_EQ(view.statuses.size(), 2u);
  EXPECT_EQ(mask_seconds(view.statuses[1]), "步骤 1 完成: 成功 1/3 张，耗时 S 秒");
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].first, "步骤 1 完成");
  EXPECT_EQ(view.boxes[0].second,
            "DCS 原生转图完成！\n成功转换: 1/3 张图纸。\n\n已自动为您将输出目录同步至步骤 2。");
  EXPECT_TRUE(std::filesystem::is_regular_file(plant.root.path() / "1" / "Good.SVG"));
  // A drawing that fails leaves no output file, not even an empty or partial one.
  EXPECT_FALSE(std::filesystem::exists(plant.root.path() / "1" / path_from_utf8("坏图.svg")));
}

TEST(Step1Run, ASuccessLineWhoseNameHoldsAnErrorWordTakesTheErrorStyle) {
  Plant plant;
  plant.display("报警_失败.svg", test::kTinySvg);
  RecordingView view(plant.settings);
  EXPECT_EQ(_run_sw1_batch_thread(view).success, 1);
  // Entry 2 is the only per-file line, after the banner and the count.
  const std::string line = view.lines(Step::kStep1).at(2);
  EXPECT_TRUE(line.starts_with("[1/1] 成功 报警_失败.svg")) << line;
  // The style is chosen from the text of the line alone, so 失败 in a file name outweighs the 成功
  // that reports the result.
  EXPECT_EQ(choose_log_style(line), LogStyle::kError);
}

TEST(BatchRuns, CompletionActionReplacesTheBoxAndRunsAfterTheSummary) {
  for (const Step step : {Step::kStep1, Step::kStep2}) {
    Plant plant;
    // Both inputs are filled so that one plant serves either step; each step reads only its own
    // folder.
    plant.display("a.svg", test::kTinySvg);
    plant.intermediate("a.svg", test::kTinySvg);
    RecordingView view(plant.settings);
    std::vector<std::string> seen_at_completion;
    // The copy taken inside the action is compared with the final list below. Equal lists show
    // that the run set no further status after the action.
    run_step(step, view, [&] { seen_at_completion = view.statuses; });
    EXPECT_TRUE(view.boxes.empty());
    ASSERT_FALSE(seen_at_completion.empty());
    EXPECT_EQ(seen_at_completion, view.statuses);  // the closing status was already set
    EXPECT_TRUE(seen_at_completion.back().find("成功 1/1 张") != std::string::npos)
        << seen_at_completion.back();
  }
}

TEST(BatchRuns, OutputFolderEqualToInputFolderFailsTheFileInsteadOfOverwritingIt) {
  for (const Step step : {Step::kStep1, Step::kStep2}) {
    Plant plant;
    plant.display("a.svg", test::kTinySvg);
    plant.intermediate("a.svg", test::kTinySvg);
    // Both steps get an output folder equal to their input, though only the one under test is run.
    plant.settings.sw1_out_dir = plant.settings.sw1_svg_dir;
    plant.settings.sw2_out_dir = plant.settings.sw2_raw_dir;
    const std::filesystem::path input =
        path_from_utf8(step == Step::kStep1 ? plant.settings.sw1_svg_dir : plant.settings.sw2_raw_dir) /
        "a.svg";
    RecordingView view(plant.settings);
    const RunSummary summary = run_step(step, view);
    EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
    EXPECT_EQ(summary.success, 0);
    const std::vector<std::string> lines = view.lines(step);
    // The refusal is an ordinary per-file failure: it carries the number of the file and the full
    // path, and the run goes on to its closing box.
    const std::string expected =
        "[1/1] 失败 a.svg: 输出文件与输入图纸相同，已拒绝覆盖原图 (" + path_to_utf8(input) + ")";
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
    // The input must still hold its original content, since a write to the output path would have
    // replaced it.
    EXPECT_EQ(read_text(input), test::kTinySvg);
    EXPECT_EQ(view.boxes.size(), 1u);
  }
}

TEST(BatchRuns, FailureOutsideThePerFileStepIsLoggedAndStopsTheRunQuietly) {
  for (const Step step : {Step::kStep1, Step::kStep2}) {
    for (const bool empty_out : {true, false}) {
      Plant plant;
      plant.display("a.svg", test::kTinySvg);
      plant.intermediate("a.svg", test::kTinySvg);
      // A regular file has the name of the output folder, so the folder cannot be created. The
      // empty path is the second way to make that creation fail.
      write_text(plant.root.path() / "blocker", "a file where the output folder should be");
      const std::string out = empty_out ? "" : plant.root.sub("blocker");
      plant.settings.sw1_out_dir = out;
      plant.settings.sw2_out_dir = out;
      RecordingView view(plant.settings);
      int completions = 0;
      EXPECT_EQ(run_step(step, view, [&] { ++completions; }).outcome, RunOutcome::kStoppedEarly);
      const std::vector<std::string> lines = view.lines(step);
      // Only the banner and the stop message: the output folder is made before the line that
      // counts the drawings, so that line must not appear.
      ASSERT_EQ(lines.size(), 2u);
      const std::string head = step == Step::kStep1 ? "[错误] 步骤 1 中止: " : "[错误] 步骤 2 中止: ";
      EXPECT_TRUE(lines[1].starts_with(head + "无法创建输出目录")) << lines[1];
      EXPECT_EQ(view.statuses, std::vector<std::string>{step == Step::kStep1 ? kRunning1 : kRunning2});
      EXPECT_TRUE(view.boxes.empty());
      EXPECT_EQ(completions, 0);
    }
  }
}

// A view whose settings cannot be read from the given read on; it asks for the report, so that step-2
// drawings are also being turned into report text when the failure comes. It notes how many drawings
// had been reported when the read failed.
class FailingSettingsView : public RecordingView {
 public:
  // `failing_read` counts from 1. With 6, reads one to five bring `left_` down to 5, 4, 3, 2 and 1
  // and succeed; the sixth brings it to 0 and throws, as does any read after it.
  FailingSettingsView(Settings initial, Step step, int failing_read)
      : RecordingView(std::move(initial)), step_(step), left_(failing_read) {}
  Settings current_settings() override {
    if (--left_ <= 0) {
      // Only the first failing read takes the count; a later one would otherwise overwrite it and
      // hide a success logged in between.
      if (reported_at_failure < 0) reported_at_failure = successes(lines(step_));
      throw std::runtime_error("设置不可读");
    }
    return RecordingView::current_settings();
  }
  bool wants_run_report() const override { return true; }

  static long successes(const std::vector<std::string>& lines) {
    // The bracket and the spaces restrict the match to per-file lines such as "[3/12] 成功 d2.svg";
    // the closing line has "成功: " and doesn't count.
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("] 成功 ") != std::string::npos; });
  }

  // -1 means that no read has failed yet. It can't equal a real count, so the comparison in the
  // test also fails when the failure never came.
  long reported_at_failure = -1;

 private:
  Step step_;
  int left_;
};

// A failure in the middle of the drawings (both steps read a setting again per file), with later
// drawings still loading, converting or being written: the run waits for that work, then says it
// stopped; every output it left is whole. Step 1 runs on two workers, which hand out four drawings
// before the first is reported, whatever the machine's core count; step 2 writes two drawings behind
// the one it resolves. So the failure comes with drawings in hand that were not reported yet, and their
// outputs are there, whole, when the run returns.
TEST(BatchRuns, FailureWhileDrawingsAreInFlightStopsAfterTheirWritesEnd) {
  for (const Step step : {Step::kStep1, Step::kStep2}) {
    SCOPED_TRACE(step == Step::kStep1 ? "step 1" : "step 2");
    Plant plant;
    // Twelve drawings are more than can be in hand when the sixth read fails, so some must remain
    // without an output.
    for (int i = 0; i < 12; ++i) {
      const std::string name = "d" + std::to_string(i) + ".svg";
      step == Step::kStep1 ? plant.display(name, test::kTinySvg) : plant.intermediate(name, test::kTinySvg);
    }
    FailingSettingsView view(plant.settings, step, 6);
    int completions = 0;
    // Two workers: a few drawings are done and logged before the failure, others still in flight.
    const auto complete = [&] { ++completions; };
    const RunSummary summary = step == Step::kStep1 ? _run_sw1_batch_thread(view, complete, 2)
                                                    : _run_sw2_batch_thread(view, complete, 2);
    EXPECT_EQ(summary.outcome, RunOutcome::kStoppedEarly);
    // The total is the number of drawings listed, not the number reached before the stop.
    EXPECT_EQ(summary.total, 12);
    const std::vector<std::string> lines = view.lines(step);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(
        lines.back(),
        std::string(step == Step::kStep1 ? "[错误] 步骤 1 中止: " : "[错误] 步骤 2 中止: ") + "设置不可读");
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(completions, 0);
    const long successes = FailingSettingsView::successes(lines);
    EXPECT_GE(successes, 1);
    // Nothing was reported after the failure.
    EXPECT_EQ(successes, view.reported_at_failure);
    const std::string out_dir =
        step == Step::kStep1 ? plant.settings.sw1_out_dir : plant.settings.sw2_out_dir;
    long outputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path_from_utf8(out_dir))) {
      const std::string name = path_to_utf8(entry.path().filename());
      ++outputs;
      // An output is first written under a name with this marker, so finding one here would mean
      // the run returned with a write unfinished.
      EXPECT_EQ(name.find(kTempFileMarker), std::string::npos) << name;
      // The short ending fits both a plain root end tag and one with a namespace prefix, such as
      // the ns0 that step 1 writes.
      EXPECT_TRUE(read_text(entry.path()).ends_with("svg>")) << name;  // whole: up to the root end tag
    }
    // The drawings in hand but not reported at the failure were finished before the run returned.
    EXPECT_GT(outputs, successes);
    // Together with the check above this brackets the stop: work in hand was finished, but no new
    // drawings were taken up to the end of the list.
    EXPECT_LT(outputs, 12);
  }
}

TEST(Step2Run, LogsTrimmedPrefixSumsSixClosingEntriesAndTheBox) {
  Plant plant;
  plant.intermediate("good.svg", test::kTinySvg);
  plant.intermediate("bad.svg", test::kBrokenSvg);
  // The run trims the spaces and adds the closing dot: " DCS05 " becomes "DCS05." in the third log
  // line.
  plant.settings.sw2_prefix = " DCS05 ";
  // The parent folder doesn't exist yet, so the run must create both levels. The word 完成 in the
  // path also matters to the style check below.
  plant.settings.sw2_out_dir = plant.root.sub("完成/2");
  RecordingView view(plant.settings);

  const RunSummary summary = _run_sw2_batch_thread(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  EXPECT_EQ(summary.total, 2);
  EXPECT_EQ(summary.success, 1);

  const std::vector<std::string> lines = view.lines(Step::kStep2);
  // Three opening lines, two per-file lines and six closing entries make eleven; the closing ones
  // therefore start at index 5.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], kBanner2);
  EXPECT_EQ(lines[1], "找到 2 张待直灌 SVG 图纸，正在索引 SAMA 逻辑图库...");
  EXPECT_EQ(lines[2], "已索引 SAMA 逻辑图文件 1 个，测点前缀设为: DCS05.");
  const std::vector<std::string> rests = per_file_rests(lines, 3, 2);
  EXPECT_TRUE(rests[0].starts_with("失败 bad.svg: ")) << rests[0];
  EXPECT_EQ(rests[1], "成功 good.svg -> 灌入变色: 0 (3态:0, 2态:0), 模拟量:0, 拔除小锁子:0");

  const std::string rule(55, '=');
  const std::vector<std::string> closing(lines.begin() + 5, lines.end());
  std::vector<std::string> masked;
  std::vector<LogStyle> styles;
  for (const std::string& l : closing) {
    masked.push_back(mask_seconds(l));
    styles.push_back(choose_log_style(l));
  }
  EXPECT_EQ(masked, (std::vector<std::string>{
                        "\n" + rule,
                        "步骤 2 全部完成！成功: 1/2 张，耗时: S 秒",
                        "汇总: 注入变色设备 0 个 (连续三态 0 个, 开关二态 0 个)",
                        "模拟量点位: 0 个 | 清理拔除小锁子: 0 个",
                        "输出目录: " + plant.settings.sw2_out_dir,
                        rule + "\n",
                    }));
  // The two rules differ in style: the first entry begins with a line break and takes kInfo, the
  // last begins with "=" and takes kBanner.
  EXPECT_EQ(styles,
            (std::vector<LogStyle>{LogStyle::kInfo, LogStyle::kSuccess, LogStyle::kBanner, LogStyle::kClean,
                                   LogStyle::kSuccess /* "完成" in the path */, LogStyle::kBanner}));

  EXPECT_EQ(mask_seconds(view.statuses.back()), "全部完成！成功 1/2 张，总注入设备 0 个，耗时 S 秒");
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].first, "步骤 2 全部完成");
  EXPECT_EQ(mask_seconds(view.boxes[0].second),
            "测点穿透与脚本直灌全部完成！\n\n• 处理图纸: 1/2 张 (耗时 S 秒)\n"
            "• 注入变色设备: 0 个 (三态调门 0 个, 二态开关 0 个)\n• 格式化模拟量: 0 个\n"
            "• 拔除清理小锁子: 0 个\n\n输出目录: " +
                plant.settings.sw2_out_dir);
  EXPECT_TRUE(std::filesystem::is_regular_file(plant.root.path() / path_from_utf8("完成/2/good.svg")));
}

// Drawings are written behind the resolution, several at a time; of two drawings with one pinyin
// name the later must be refused even while the earlier is still being written (other drawings may
// stand between them in the listing), and the earlier output must stay whole.
TEST(Step2Run, APinyinNameOfADrawingStillBeingWrittenIsRefused) {
  Plant plant;
  plant.intermediate("shushui.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"latin\" /></svg>");
  plant.intermediate("疏水.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"chinese\" /></svg>");
  // These fillers give the run other drawings to resolve and write, so that the clashing pair
  // needn't be neighbours in the listing.
  for (int i = 0; i < 6; ++i) plant.intermediate("t" + std::to_string(i) + ".svg", test::kTinySvg);
  plant.settings.sw2_use_pinyin = true;
  RecordingView view(plant.settings);

  const RunSummary summary = _run_sw2_batch_thread(view);
  // Eight drawings less the one refused.
  EXPECT_EQ(summary.success, 7);
  // Which of the pair wins depends on the listing order of the file system, so the log tells the
  // test whose content to expect.
  std::string winner;
  int refused = 0;
  for (const std::string& rest : per_file_rests(view.lines(Step::kStep2), 3, 8)) {
    if (rest.starts_with("成功 shushui.svg")) winner = "latin";
    if (rest.starts_with("成功 疏水.svg")) winner = "chinese";
    if (rest.starts_with("失败 ")) {
      ++refused;
      EXPECT_NE(rest.find("拼音文件名 shushui.svg 与"), std::string::npos) << rest;
    }
  }
  EXPECT_EQ(refused, 1);
  ASSERT_FALSE(winner.empty());
  // The ids tell the two sources apart: the file must hold the shape of the drawing reported as a
  // success, not that of the refused one.
  EXPECT_NE(read_text(plant.root.path() / "2" / "shushui.svg").find("id=\"" + winner + "\""),
            std::string::npos);
}

// On Windows two final names that differ only in case are one file: the later drawing is refused
// instead of overwriting the earlier one's output. Elsewhere both are written.
TEST(Step2Run, FinalNamesDifferingOnlyInCaseClashWhereTheFileSystemIgnoresCase) {
  Plant plant;
  // Pinyin gives the Chinese name the output "shushui.svg", while this one keeps its capitals, so
  // the two final names differ only in case.
  plant.intermediate("ShuShui.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"latin\" /></svg>");
  plant.intermediate("疏水.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"chinese\" /></svg>");
  plant.settings.sw2_use_pinyin = true;
  RecordingView view(plant.settings);

  const RunSummary summary = _run_sw2_batch_thread(view);
  int refused = 0;
  for (const std::string& rest : per_file_rests(view.lines(Step::kStep2), 3, 2)) {
    if (rest.starts_with("失败 ")) {
      ++refused;
      EXPECT_NE(rest.find("的输出重名"), std::string::npos) << rest;
    }
  }
  EXPECT_EQ(refused, platform::kFileNamesIgnoreCase ? 1 : 0);
  EXPECT_EQ(summary.success, platform::kFileNamesIgnoreCase ? 1 : 2);
}

TEST(FullPipeline, MissingDisplayFolderRunsNoStep2) {
  Plant plant;
  plant.settings.sw1_svg_dir = plant.root.sub("missing");
  // A drawing stands ready for step 2, so its empty log shows that the step was never started, not
  // that it had nothing to do.
  plant.intermediate("a.svg", test::kTinySvg);
  RecordingView view(plant.settings);
  EXPECT_EQ(run_full_pipeline_worker(view).outcome, RunOutcome::kMissingDirectory);
  EXPECT_TRUE(view.lines(Step::kStep2).empty());
  EXPECT_TRUE(view.events_starting("tab").empty());
  EXPECT_TRUE(view.boxes.empty());
}

TEST(FullPipeline, Step2RunsOverTheStep1OutputEvenWhenEveryStep1FileFailed) {
  Plant plant;
  plant.display("bad.svg", test::kBrokenSvg);
  plant.settings.sw2_raw_dir = plant.root.sub("stale input");  // replaced by the step-1 output on the switch
  RecordingView view(plant.settings);
  // Nothing reached the step-1 output, so step 2 finds no drawing; the pipeline completed with a failed
  // display, and its box says so.
  const RunSummary summary = run_full_pipeline_worker(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  // Only step 1 adds to the total: step 2 found no drawing and contributes nothing.
  EXPECT_EQ(summary.total, 1);
  EXPECT_EQ(summary.success, 0);
  EXPECT_EQ(view.lines(Step::kStep2),
            (std::vector<std::string>{
                kBanner2, "[警告] 在 " + plant.settings.sw1_out_dir + " 中未找到待处理的 SVG 图纸！"}));
  EXPECT_EQ(view.events_starting("tab"), std::vector<std::string>{"tab 2"});
  EXPECT_EQ(view.boxes, (std::vector<std::pair<std::string, std::string>>{
                            {"全流程完成",
                             "DCS 原生转图 + 测点穿透直灌【两步全流程】已结束，部分图纸未能转换：\n\n"
                             "• 步骤 1 失败: 1/1 张\n• 步骤 2: 没有可处理的图纸"}}));
  // Step 2 ends without a closing status when it finds no drawing, so its running text stays last.
  EXPECT_EQ(view.statuses.back(), kRunning2);
}

TEST(FullPipeline, BothStepsRunOnOneWorkerAndOnlyTheFinalBoxIsShown) {
  Plant plant;
  plant.display("a.svg", test::kTinySvg);
  // An empty input folder would stop step 2, so its success shows that the switch filled in the
  // output folder of step 1.
  plant.settings.sw2_raw_dir = "";
  RecordingView view(plant.settings);
  const RunSummary summary = run_full_pipeline_worker(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  // The pipeline adds up both steps: the one drawing counts once in step 1 and once in step 2.
  EXPECT_EQ(summary.total, 2);
  EXPECT_EQ(summary.success, 2);

  ASSERT_EQ(view.statuses.size(), 5u);
  EXPECT_EQ(view.statuses[0], kRunning1);
  EXPECT_TRUE(view.statuses[1].starts_with("步骤 1 完成: 成功 1/1 张")) << view.statuses[1];
  EXPECT_EQ(view.statuses[2], "当前界面: 步骤 2：测点穿透与脚本直灌");
  EXPECT_EQ(view.statuses[3], kRunning2);
  EXPECT_TRUE(view.statuses[4].starts_with("全部完成！成功 1/1 张")) << view.statuses[4];
  // The closing boxes of the two steps are held back; a user sees one box at the end of the
  // pipeline.
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].first, "全流程完成");
  EXPECT_EQ(
      view.boxes[0].second,
      "DCS 原生转图 + 测点穿透直灌【两步全流程】已全部完成！\n\n所有图纸均已灌入标准变色脚本并清理杂物。");
  EXPECT_TRUE(std::filesystem::is_regular_file(plant.root.path() / "2" / "a.svg"));
}

TEST(FullPipeline, FailedStep2FilesShowInTheSummary) {
  Plant plant;
  plant.display("a.svg", test::kTinySvg);
  plant.settings.sw2_out_dir = plant.settings.sw1_out_dir;  // step 2 refuses to overwrite its input
  RecordingView view(plant.settings);
  const RunSummary summary = run_full_pipeline_worker(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  EXPECT_EQ(summary.total, 2);
  // Step 1 converts the drawing (1 of 1) and step 2 refuses it (0 of 1), which adds up to 1 of 2.
  EXPECT_EQ(summary.success, 1);
}

// Icons as compact writers and minifiers write them: both arc radii in one run (".6.6", "1.5.5").
TEST(FullPipeline, DrawingsWithCompactArcRadiiConvertAndTheirPadlockGoes) {
  Plant plant;
  const std::filesystem::path fixtures = std::filesystem::path(CORVANE_TEST_DIR) / "compact_path_data";
  for (const char* name : {"padlock_icon.svg", "toolbar_icons.svg"})
    plant.display(name, read_text(fixtures / name));
  RecordingView view(plant.settings);
  const RunSummary summary = run_full_pipeline_worker(view, 1);
  EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
  // Two drawings through two steps; a path that failed to parse in either step would lower the
  // success count below.
  EXPECT_EQ(summary.total, 4);
  EXPECT_EQ(summary.success, 4) << testing::PrintToString(view.lines(Step::kStep1))
                                << testing::PrintToString(view.lines(Step::kStep2));

  const std::string intermediate = read_text(plant.root.path() / "1" / "padlock_icon.svg");
  // Step 1 only marks the padlock group with is_trash_icon and keeps it in the file; step 2 is the
  // one that removes it, hence the check for "shackle" in the final drawing.
  EXPECT_NE(intermediate.find(
                R"(<ns0:g id="lock" x="4" y="2" width="16" height="20" fill="#333" is_trash_icon="1">)"),
            std::string::npos)
      << intermediate;
  const std::string final_svg = read_text(plant.root.path() / "2" / "padlock_icon.svg");
  EXPECT_EQ(final_svg.find("shackle"), std::string::npos) << final_svg;
  const std::string toolbar = read_text(plant.root.path() / "2" / "toolbar_icons.svg");
  // Read by the SVG path grammar this is radii 1.5 and .5, rotation 0, flags 0 and 1, then the end
  // point .5, -.5. A flag is a single digit, so "01.5" is two flags followed by .5.
  EXPECT_NE(toolbar.find("a1.5.5 0 01.5-.5"), std::string::npos) << toolbar;  // path data kept as written
}

}  // namespace
}  // namespace corvane
