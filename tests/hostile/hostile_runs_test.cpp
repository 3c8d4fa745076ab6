// What a run reports is what this run did. In the full pipeline step 2 never converts an intermediate
// that this run's step 1 did not write (an older one of a display that failed, a step-1 folder that
// cannot be written), and the pipeline's box says how many drawings failed and where the reports are.
// Memory running out is said as such, with what was being done; a report that cannot be written names
// its folder. Limits on memory, file size and permissions are set in child processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/files.h"
#include "common/text.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"
#include "dcs_corvane/report/run_report.h"
#include "hostile_support.h"

#ifndef _WIN32
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#endif

// An address-space limit cannot hold a run under the address and thread sanitizers (their shadow memory
// is reserved up front), and their allocators end the process on a huge request instead of throwing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define CORVANE_SANITIZED 1
#endif
#endif

namespace corvane::hostile {
namespace {

using Json = nlohmann::json;
using Boxes = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kAllDone =
    "DCS 原生转图 + 测点穿透直灌【两步全流程】已全部完成！\n\n所有图纸均已灌入标准变色脚本并清理杂物。";
constexpr const char* kSomeFailed = "DCS 原生转图 + 测点穿透直灌【两步全流程】已结束，部分图纸未能转换：\n\n";

const std::string kRunDisplay =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"300\">"
    "<rect id=\"dev\" x=\"100\" y=\"100\" width=\"20\" height=\"20\" />"
    "<text id=\"t\" x=\"10\" y=\"20\">逻辑总览</text></svg>";

// A recording view that writes each completed run's report beside its output folder, as the window does,
// and says where; reports that could not be written keep their message.
class ReportingView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  void run_recorded(const report::RunReport& report) override {
    folder_.reset();
    try {
      folder_ = path_to_utf8(
          report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir))));
    } catch (const std::exception& e) {
      report_errors.push_back(e.what());
    }
  }
  std::optional<std::string> recorded_report_folder() const override { return folder_; }
  bool wants_run_report() const override { return true; }
  void switch_tab(Step step) override {
    RecordingView::switch_tab(step);
    // The user points step 2 at another folder before it starts.
    if (step == Step::kStep2 && step2_input) settings.sw2_raw_dir = *step2_input;
  }

  std::vector<std::string> report_errors;
  std::optional<std::string> step2_input;

 private:
  std::optional<std::string> folder_;
};

// The files named in a report's drawings, with their outcome ("a.svg success").
std::vector<std::string> report_drawings(const fs::path& report_dir) {
  std::vector<std::string> drawings;
  const Json data = Json::parse(read_text(report_dir / "report.json"));
  for (const Json& d : data["drawings"])
    drawings.push_back(d["file"].get<std::string>() + " " + d["outcome"].get<std::string>());
  std::sort(drawings.begin(), drawings.end());
  return drawings;
}

// The line of `lines` that starts with `start`, or "".
std::string line_starting(const std::vector<std::string>& lines, std::string_view start) {
  for (const std::string& line : lines) {
    if (line.starts_with(start)) return line;
  }
  return {};
}

constexpr std::string_view kSetAsideStart = "[警告] 有 ";

// The names of the drawings that a step's success lines name.
std::vector<std::string> converted_names(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    const size_t at = line.find("] 成功 ");
    const size_t end = line.find(" -> ");
    if (at == std::string::npos || end == std::string::npos) continue;
    const size_t start = at + std::string_view("] 成功 ").size();
    names.push_back(line.substr(start, end - start));
  }
  return names;
}

// The names a step-2 set-aside line names, sorted ("" when there is no such line).
std::vector<std::string> set_aside_names(const std::vector<std::string>& lines) {
  const std::string line = line_starting(lines, kSetAsideStart);
  std::vector<std::string> names;
  const size_t at = line.find("步骤 2 不处理: ");
  if (at == std::string::npos) return names;
  std::string rest = line.substr(at + std::string_view("步骤 2 不处理: ").size());
  for (size_t start = 0;;) {
    const size_t end = rest.find("、", start);
    names.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + std::string_view("、").size();
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HostileRuns, AnIntermediateOfADisplayThatFailedIsNotConvertedAndCountsInStep1Only) {
  for (const bool pinyin : {false, true}) {
    SCOPED_TRACE(pinyin ? "pinyin names" : "names as they are");
    Plant plant;
    plant.settings.sw2_use_pinyin = pinyin;
    plant.put("in", "逻辑总览.svg", kRunDisplay);
    plant.put("in", "good.svg", kRunDisplay);
    RecordingView first(plant.settings);
    ASSERT_EQ(run_full_pipeline_worker(first, 1).success, 4);
    const std::string old_intermediate = plant.get("mid", "逻辑总览.svg");
    const auto finals_before = snapshot(plant.dir("out"));

    // The display is cut short: step 1 fails it, and its intermediate of the earlier run stays on disk.
    plant.put("in", "逻辑总览.svg", kRunDisplay.substr(0, kRunDisplay.size() / 2));
    ReportingView view(plant.settings);
    const RunSummary summary = run_full_pipeline_worker(view, 1);
    EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
    EXPECT_EQ(summary.total, 3);
    EXPECT_EQ(summary.success, 2);
    const std::vector<std::string> step1 = view.lines(Step::kStep1);
    const std::vector<std::string> step2 = view.lines(Step::kStep2);
    EXPECT_NE(line_for(step1, "逻辑总览.svg").find("] 失败 逻辑总览.svg: "), std::string::npos)
        << ::testing::PrintToString(step1);
    EXPECT_EQ(line_starting(step2, kSetAsideStart),
              "[警告] 有 1 张中间图纸不是步骤 1 本次生成的，步骤 2 不处理: 逻辑总览.svg");
    EXPECT_NE(std::find(step2.begin(), step2.end(), "找到 1 张待直灌 SVG 图纸，正在索引 SAMA 逻辑图库..."),
              step2.end());
    EXPECT_EQ(line_for(step2, "逻辑总览.svg"), "");
    EXPECT_NE(line_for(step2, "good.svg").find("] 成功 good.svg"), std::string::npos);
    EXPECT_EQ(plant.get("mid", "逻辑总览.svg"), old_intermediate);
    EXPECT_TRUE(snapshot(plant.dir("out")) == finals_before);

    const fs::path report1 = report::default_report_dir(plant.dir("mid"));
    const fs::path report2 = report::default_report_dir(plant.dir("out"));
    EXPECT_EQ(report_drawings(report1),
              (std::vector<std::string>{"good.svg success", "逻辑总览.svg failed"}));
    EXPECT_EQ(report_drawings(report2), std::vector<std::string>{"good.svg success"});
    EXPECT_EQ(view.boxes,
              (Boxes{{"全流程完成", std::string(kSomeFailed) +
                                        "• 步骤 1 失败: 1/2 张\n• 步骤 2 失败: 0/1 张\n\n运行报告:\n"
                                        "步骤 1: " +
                                        path_to_utf8(report1) + "\n步骤 2: " + path_to_utf8(report2)}}));
  }
}

TEST(HostileRuns, OnlyStep1sOwnOutputFolderIsFilteredAndNamesCompareAsTheFileSystemDoes) {
  struct InputCase {
    const char* what;
    std::vector<std::string> stale;                  // intermediates of no display of this run
    std::function<std::string(const Plant&)> input;  // the step-2 input after the switch; null: as switched
    std::vector<std::string> converted;              // drawings step 2 lists, sorted
    std::vector<std::string> set_aside;              // names of the warning line, sorted
  };
  const bool folded = platform::kFileNamesIgnoreCase;
  const std::vector<InputCase> cases = {
      {"step 1's output folder", {"old.svg"}, nullptr, {"Boiler.svg"}, {"old.svg"}},
      {"the same folder spelled otherwise",
       {"old.svg"},
       [](const Plant& p) { return path_to_utf8(p.dir("mid") / "." / ""); },
       {"Boiler.svg"},
       {"old.svg"}},
      {"another folder the user chose",
       {"old.svg"},
       [](const Plant& p) { return path_to_utf8(p.dir("other")); },
       {"Boiler.svg", "old.svg"},
       {}},
      // Where names ignore case, step 1 wrote over the file of the other case: it is this run's.
      {"an old intermediate whose name differs in case",
       {"boiler.svg"},
       nullptr,
       {"Boiler.svg"},
       folded ? std::vector<std::string>{} : std::vector<std::string>{"boiler.svg"}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.what);
    Plant plant;
    plant.put("in", "Boiler.svg", kRunDisplay);
    for (const std::string& name : c.stale) {
      plant.put("mid", name, kRunDisplay);
      plant.put("other", name, kRunDisplay);
    }
    RecordingView earlier(plant.settings);
    ASSERT_EQ(_run_sw1_batch_thread(earlier, nullptr, 1).success, 1);
    plant.put("other", "Boiler.svg", plant.get("mid", "Boiler.svg"));

    ReportingView view(plant.settings);
    if (c.input) view.step2_input = c.input(plant);
    const RunSummary summary = run_full_pipeline_worker(view, 1);
    const std::vector<std::string> step2 = view.lines(Step::kStep2);
    EXPECT_EQ(summary.total, 1 + static_cast<int>(c.converted.size())) << ::testing::PrintToString(step2);
    // The listing may give the name of either case where the file system keeps one file for both.
    const auto as_compared = [folded](std::vector<std::string> names) {
      for (std::string& name : names) name = folded ? to_lower_unicode(name) : name;
      std::sort(names.begin(), names.end());
      return names;
    };
    EXPECT_EQ(as_compared(converted_names(step2)), as_compared(c.converted))
        << ::testing::PrintToString(step2);
    EXPECT_EQ(set_aside_names(step2), c.set_aside) << ::testing::PrintToString(step2);
    // Nothing left out means every drawing of both steps converted: the usual words.
    if (c.set_aside.empty()) {
      EXPECT_EQ(view.boxes, (Boxes{{"全流程完成", kAllDone}}));
    }
  }
}

TEST(HostileRuns, ManyLeftOutIntermediatesAreCountedAndTheFirstTenNamed) {
  Plant plant;
  plant.put("in", "a.svg", kRunDisplay);
  for (int i = 0; i < 12; ++i) plant.put("mid", "old" + std::to_string(i) + ".svg", kRunDisplay);
  RecordingView view(plant.settings);
  EXPECT_EQ(run_full_pipeline_worker(view, 1).success, 2);
  const std::string line = line_starting(view.lines(Step::kStep2), kSetAsideStart);
  EXPECT_TRUE(line.starts_with("[警告] 有 12 张中间图纸不是步骤 1 本次生成的，步骤 2 不处理: old")) << line;
  EXPECT_TRUE(line.ends_with(".svg 等（仅列出前 10 张）")) << line;
  size_t separators = 0;
  for (size_t at = line.find("、"); at != std::string::npos; at = line.find("、", at + 1)) ++separators;
  EXPECT_EQ(separators, 9u) << line;
}

TEST(HostileRuns, ThePipelineBoxSaysHowManyDrawingsFailedInEachStepAndWhereTheReportsAre) {
  struct BoxCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> displays;
    bool step2_over_its_input;  // step 2 writes into its input folder: it refuses each drawing
    std::string box;            // "{1}" and "{2}" stand for the two report folders
  };
  const std::string broken = kRunDisplay.substr(0, 40);
  const std::vector<BoxCase> cases = {
      {"every drawing converted", {{"a.svg", kRunDisplay}, {"b.svg", kRunDisplay}}, false, kAllDone},
      {"a display failed",
       {{"a.svg", kRunDisplay}, {"b.svg", broken}},
       false,
       std::string(kSomeFailed) +
           "• 步骤 1 失败: 1/2 张\n• 步骤 2 失败: 0/1 张\n\n运行报告:\n步骤 1: {1}\n步骤 2: {2}"},
      {"a drawing failed in step 2",
       {{"a.svg", kRunDisplay}},
       true,
       std::string(kSomeFailed) +
           "• 步骤 1 失败: 0/1 张\n• 步骤 2 失败: 1/1 张\n\n运行报告:\n步骤 1: {1}\n步骤 2: {1}"},
      {"every display failed",
       {{"a.svg", broken}},
       false,
       std::string(kSomeFailed) +
           "• 步骤 1 失败: 1/1 张\n• 步骤 2: 没有可处理的图纸\n\n运行报告:\n步骤 1: {1}"},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    Plant plant;
    for (const auto& [name, text] : c.displays) plant.put("in", name, text);
    if (c.step2_over_its_input) plant.settings.sw2_out_dir = plant.settings.sw1_out_dir;
    ReportingView view(plant.settings);
    run_full_pipeline_worker(view, 1);
    std::string box = c.box;
    for (const auto& [mark, folder] :
         {std::pair{"{1}", plant.settings.sw1_out_dir}, std::pair{"{2}", plant.settings.sw2_out_dir}}) {
      const std::string report = path_to_utf8(report::default_report_dir(path_from_utf8(folder)));
      for (size_t at; (at = box.find(mark)) != std::string::npos;) box.replace(at, 3, report);
    }
    EXPECT_EQ(view.boxes, (Boxes{{"全流程完成", box}}));
    EXPECT_TRUE(view.report_errors.empty()) << ::testing::PrintToString(view.report_errors);
  }
}

// A front end that runs out of memory while it records a run (its report, say): the run's close.
class FailingRecordView : public RecordingView {
 public:
  FailingRecordView(Settings initial, Step failing) : RecordingView(std::move(initial)), failing_(failing) {}
  void run_recorded(const report::RunReport& report) override {
    if (report.step == failing_) throw std::bad_alloc();
  }

 private:
  Step failing_;
};

TEST(HostileRuns, MemoryRunningOutWhileARunClosesIsSaidAndTheRunCountsAsCompletedWithAFailure) {
  for (const Step failing : {Step::kStep1, Step::kStep2}) {
    SCOPED_TRACE(failing == Step::kStep1 ? "step 1" : "step 2");
    Plant plant;
    plant.put("in", "a.svg", kRunDisplay);
    FailingRecordView view(plant.settings, failing);
    const RunSummary summary = run_full_pipeline_worker(view, 1);
    EXPECT_EQ(summary.outcome, RunOutcome::kCompleted);
    EXPECT_TRUE(summary.close_failed);
    const std::vector<std::string> lines = view.lines(failing);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), failing == Step::kStep1 ? "[错误] 内存不足: 汇总步骤 1 的运行结果"
                                                    : "[错误] 内存不足: 汇总步骤 2 的运行结果");
    EXPECT_TRUE(view.boxes.empty());
    // A step 1 that could not close does not go on to step 2.
    EXPECT_EQ(view.lines(Step::kStep2).empty(), failing == Step::kStep1);
    EXPECT_TRUE(plant.get("mid", "a.svg").ends_with("svg>"));
  }
}

#ifndef _WIN32

// What a run in a child did: its summary, each logged line ("1 ..." or "2 ..." by step), each box and
// error box ("box title: text"), each report that could not be written ("report ..."), one a record.
std::string run_record_text(const ReportingView& view, const RunSummary& summary) {
  std::string text = "summary " + std::to_string(static_cast<int>(summary.outcome)) + " " +
                     std::to_string(summary.success) + "/" + std::to_string(summary.total);
  for (const auto& line : view.logs)
    text += "\x1e" + std::string(line.step == Step::kStep1 ? "1 " : "2 ") + line.text;
  for (const auto& [title, body] : view.boxes)
    text +=
        "\x1e"
        "box " +
        title + ": " + body;
  for (const auto& [title, body] : view.errors)
    text +=
        "\x1e"
        "error " +
        title + ": " + body;
  for (const std::string& error : view.report_errors)
    text +=
        "\x1e"
        "report " +
        error;
  return text;
}

std::vector<std::string> split_records(const std::string& text) {
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    const size_t end = text.find('\x1e', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

bool has_record(const std::vector<std::string>& all, std::string_view start) {
  return std::any_of(all.begin(), all.end(), [&](const std::string& r) { return r.starts_with(start); });
}

std::string summary_record(RunOutcome outcome, int success, int total) {
  return "summary " + std::to_string(static_cast<int>(outcome)) + " " + std::to_string(success) + "/" +
         std::to_string(total);
}

// The user and group "nobody" of Debian.

TEST(HostileRuns, AStep1FolderThatCannotBeWrittenLeavesStep2NothingOfThisRun) {
  Plant plant;
  plant.put("in", "a.svg", kRunDisplay);
  plant.put("in", "b.svg", kRunDisplay);
  RecordingView first(plant.settings);
  ASSERT_EQ(run_full_pipeline_worker(first, 1).success, 4);
  const auto before = snapshot(plant.root.path());
  // The intermediates of the earlier run stay readable; nothing new can be written beside them.
  ASSERT_EQ(chmod(plant.dir("mid").c_str(), 0555), 0);
  ASSERT_EQ(chmod(plant.dir("out").c_str(), 0777), 0);

  const std::optional<std::string> run = in_child(
      // Permissions do not hold for root: the run goes as "nobody".
      drop_root_to_nobody, [&] {
        ReportingView view(plant.settings);
        const RunSummary summary = run_full_pipeline_worker(view, 1);
        return run_record_text(view, summary);
      });
  chmod(plant.dir("mid").c_str(), 0755);
  if (!run) GTEST_SKIP() << "cannot run as an unprivileged user";
  const std::vector<std::string> all = split_records(*run);
  EXPECT_EQ(all.front(), summary_record(RunOutcome::kCompleted, 0, 2)) << *run;
  for (const char* name : {"a.svg", "b.svg"}) {
    const std::string written = "失败 " + std::string(name) + ": 无法写入文件 " +
                                path_to_utf8(plant.dir("mid") / name) + ": 权限不足";
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const std::string& r) {
      return r.find(written) != std::string::npos;
    })) << *run;
  }
  std::vector<std::string> step2;
  for (const std::string& r : all) {
    if (r.starts_with("2 ")) step2.push_back(r.substr(2));
  }
  EXPECT_EQ(set_aside_names(step2), (std::vector<std::string>{"a.svg", "b.svg"})) << *run;
  EXPECT_EQ(step2.back(), "[警告] 在 " + plant.settings.sw2_raw_dir + " 中未找到待处理的 SVG 图纸！");
  EXPECT_TRUE(has_record(all, std::string("box 全流程完成: ") + kSomeFailed +
                                  "• 步骤 1 失败: 2/2 张\n• 步骤 2: 没有可处理的图纸"))
      << *run;
  // The step-1 report beside the folder could not be written by "nobody" either; the drawings stay as
  // the earlier run left them.
  const auto after = snapshot(plant.root.path());
  EXPECT_EQ(after.count("mid/a.svg") ? after.at("mid/a.svg") : "", before.at("mid/a.svg"));
  EXPECT_EQ(after.count("out/a.svg") ? after.at("out/a.svg") : "", before.at("out/a.svg"));
  EXPECT_EQ(after.count("out/b.svg") ? after.at("out/b.svg") : "", before.at("out/b.svg"));
}

// Limits the child's address space to what it holds now and `headroom` more.
bool limit_address_space(size_t headroom) {
  std::ifstream status("/proc/self/status");
  size_t kilobytes = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) kilobytes = std::stoul(line.substr(7));
  }
  if (kilobytes == 0) return false;
  const rlim_t bytes = static_cast<rlim_t>(kilobytes) * 1024 + headroom;
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

// A file whose length is far beyond the limit, without its bytes on the disk.
void put_huge(const fs::path& path) {
  fs::create_directories(path.parent_path());
  write_text(path, "");
  fs::resize_file(path, std::uintmax_t{64} << 30);
}

TEST(HostileRuns, MemoryRunningOutIsSaidWithWhatWasBeingDoneAndNeverBlamesTheFile) {
#ifdef CORVANE_SANITIZED
  GTEST_SKIP() << "an address-space limit does not hold under the sanitizers";
#endif
  enum class Which { kStep1, kStep2, kPipeline };
  struct MemoryCase {
    const char* what;
    Which run;
    std::function<void(const Plant&)> arrange;
    std::function<std::vector<std::string>(const Plant&)> expected;  // records that must be there
  };
  const auto table = [](const Plant& p) {
    return path_to_utf8(report::default_overrides_file(p.dir("out")));
  };
  const std::vector<MemoryCase> cases = {
      {"a huge correction table before step 2", Which::kStep2,
       [&](const Plant& p) {
         p.put("mid", "a.svg", kRunDisplay);
         put_huge(path_from_utf8(table(p)));
       },
       [&](const Plant& p) {
         return std::vector<std::string>{summary_record(RunOutcome::kStoppedEarly, 0, 0),
                                         "2 [错误] 内存不足: 读取人工修正表 " + table(p) + "，步骤 2 未开始",
                                         "error 内存不足: 内存不足: 读取人工修正表 " + table(p) +
                                             "\n\n步骤 2 未开始，没有写入任何文件。"};
       }},
      {"a huge correction table before the pipeline", Which::kPipeline,
       [&](const Plant& p) {
         p.put("in", "a.svg", kRunDisplay);
         put_huge(path_from_utf8(table(p)));
       },
       [&](const Plant& p) {
         return std::vector<std::string>{summary_record(RunOutcome::kStoppedEarly, 0, 0),
                                         "2 [错误] 内存不足: 读取人工修正表 " + table(p) + "，步骤 2 未开始"};
       }},
      {"a huge display in step 1", Which::kStep1,
       [](const Plant& p) {
         p.put("in", "a.svg", kRunDisplay);
         put_huge(p.dir("in") / "huge.svg");
       },
       [](const Plant& p) {
         return std::vector<std::string>{
             summary_record(RunOutcome::kCompleted, 1, 2),
             "] 失败 huge.svg: 内存不足: 转换图纸 " + path_to_utf8(p.dir("in") / "huge.svg")};
       }},
      {"a huge intermediate in step 2", Which::kStep2,
       [](const Plant& p) {
         p.put("mid", "a.svg", kRunDisplay);
         put_huge(p.dir("mid") / "huge.svg");
       },
       [](const Plant& p) {
         return std::vector<std::string>{
             summary_record(RunOutcome::kCompleted, 1, 2),
             "] 失败 huge.svg: 内存不足: 转换图纸 " + path_to_utf8(p.dir("mid") / "huge.svg")};
       }},
      {"an earlier report too large to compare with", Which::kStep2,
       [](const Plant& p) {
         p.put("mid", "a.svg", kRunDisplay);
         ReportingView earlier(p.settings);
         _run_sw2_batch_thread(earlier);
         put_huge(report::default_report_dir(p.dir("out")) / "devices.csv");
       },
       [](const Plant& p) {
         return std::vector<std::string>{
             summary_record(RunOutcome::kCompleted, 1, 1),
             "report 内存不足: 写入运行报告 " + path_to_utf8(report::default_report_dir(p.dir("out")))};
       }},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    Plant plant;
    c.arrange(plant);
    const std::optional<std::string> run = in_child([] { return limit_address_space(std::size_t{1} << 30); },
                                                    [&] {
                                                      ReportingView view(plant.settings);
                                                      RunSummary summary;
                                                      if (c.run == Which::kStep1) {
                                                        summary = _run_sw1_batch_thread(view, nullptr, 1);
                                                      } else if (c.run == Which::kStep2) {
                                                        summary = _run_sw2_batch_thread(view);
                                                      } else {
                                                        summary = run_full_pipeline_worker(view, 1);
                                                      }
                                                      return run_record_text(view, summary);
                                                    });
    if (!run) GTEST_SKIP() << "cannot limit the address space";
    const std::vector<std::string> all = split_records(*run);
    EXPECT_EQ(all.front(), c.expected(plant).front()) << *run;
    for (const std::string& expected : c.expected(plant)) {
      EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                              [&](const std::string& r) { return r.find(expected) != std::string::npos; }))
          << expected << "\n"
          << *run;
    }
    EXPECT_EQ(run->find("bad_alloc"), std::string::npos) << *run;
    EXPECT_EQ(run->find("修正表有误"), std::string::npos) << *run;
    EXPECT_FALSE(has_temp_files(plant.root.path()));
  }
}

TEST(HostileRuns, AReportThatCannotBeWrittenNamesItsFolderNotTheHiddenOneBeingBuilt) {
  Plant plant;
  plant.put("in", "a.svg", kRunDisplay);
  const fs::path report_dir = report::default_report_dir(plant.dir("mid"));
  const std::optional<std::string> run = in_child(
      [] {
        // The drawing fits; the report's page does not. Without this, a write past the limit ends the
        // process instead of failing with EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8 * 1024, 8 * 1024};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
      },
      [&] {
        ReportingView view(plant.settings);
        return run_record_text(view, _run_sw1_batch_thread(view, nullptr, 1));
      });
  ASSERT_TRUE(run.has_value());
  const std::vector<std::string> all = split_records(*run);
  EXPECT_EQ(all.front(), summary_record(RunOutcome::kCompleted, 1, 1)) << *run;
  EXPECT_TRUE(
      has_record(all, "report 无法写入运行报告 " + path_to_utf8(report_dir) + " 中的 index.html: 文件过大"))
      << *run;
  EXPECT_EQ(run->find(".new"), std::string::npos) << *run;
  // Only the output folder's lock file is hidden beside it: no half-built report folder stays.
  for (const std::string& name : entry_names(plant.root.path())) {
    if (name != ".mid.corvane-lock") {
      EXPECT_FALSE(name.starts_with(".")) << name;
    }
  }
}

#endif  // _WIN32

}  // namespace
}  // namespace corvane::hostile
