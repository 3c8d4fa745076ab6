// End-to-end tests of dcs-corvane-cli: printed run log, closing box, JSON output and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "common/regex.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

using test::TempDir;
using test::write_text;

// Output and exit status of one tool call (stderr goes to `err_file`).
struct ToolRun {
  // Standard output alone, byte for byte; stays empty when the pipe could not be opened.
  std::string out;
  // -1 means that there is no exit status to report. No test expects it, so a tool that could not
  // be run fails its status check.
  int status = -1;
};

std::filesystem::path tool_path() { return std::filesystem::path(CORVANE_BIN_DIR) / "dcs-corvane-cli"; }

// Makes one argument pass through the shell unchanged. Single quotes keep all characters literal
// except the single quote itself, which has to close the string, add an escaped quote and open it
// again: a'b becomes 'a'\''b'. An empty argument becomes '' and so still counts as an argument.
std::string quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the tool through the shell and blocks until it ends. The shell truncates `err_file` at each
// call, so it holds the messages of the latest call only and has to be read before the next one.
ToolRun run_tool(const std::vector<std::string>& args, const std::filesystem::path& err_file) {
  std::string command = quoted(path_to_utf8(tool_path()));
  for (const std::string& a : args) command += " " + quoted(a);
  // The redirections stay outside the quotes so that the shell acts on them. With /dev/null as
  // input the tool reads end of file at once and can't wait for the terminal of whoever runs the
  // tests.
  command += " 2>" + quoted(path_to_utf8(err_file)) + " </dev/null";
  ToolRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // The output is read to its end before pclose: a tool that prints more than the pipe holds would
  // otherwise block on its write while this side waits for it.
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose gives a wait status, not the exit status: exit 1 arrives as 256 on Linux and has to be
  // unpacked. Its own failure value, -1, does not count as a normal exit and so ends as -1 too.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Gives each test a fresh folder with small inputs. Names such as "none" and "nope" are never
// created, so the tests use them for folders that do not exist.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(tool_path())) GTEST_SKIP() << "dcs-corvane-cli is not built";
    // "good" converts fully, while "mixed" holds one drawing that converts and one that fails,
    // which gives the 1/2 counts and the status 1 expected below.
    write_text(dir.path() / "good" / "a.svg", test::kTinySvg);
    write_text(dir.path() / "mixed" / "a.svg", test::kTinySvg);
    write_text(dir.path() / "mixed" / "b.svg", test::kBrokenSvg);
    write_text(dir.path() / "library" / "library.goc", "<library/>");
    // A library whose one sheet the index lists but no one can read (as root too).
    std::filesystem::create_directories(dir.path() / "dangling");
    // The link's target must never be created: the folder listing shows the sheet, but opening it
    // fails because the file is absent, not because of permissions, which root would pass.
    std::filesystem::create_symlink(dir.path() / "gone.gbp", dir.path() / "dangling" / "SAMA0010010101.gbp");
  }
  // One file shared by all calls of a test, overwritten by each.
  std::filesystem::path err() const { return dir.path() / "stderr.txt"; }
  TempDir dir;
};

// The statuses told apart here: 0 when everything succeeded, 1 when the run went through but a
// drawing or library file failed, 2 when the run could not be done, and 64 when the command line
// itself is not accepted.
TEST_F(CliTest, BatchCommandsReportTheirOutcomeInTheExitStatus) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    // Empty means that standard error is not checked, not that it has to be empty.
    std::string err = {};  // standard error, when the case says something there
  };
  // Compared with the whole of standard error, so one extra line of output there would fail the
  // inject and resolve cases.
  const std::string no_library = "[错误] SAMA 逻辑图库目录不存在或不可读: " + dir.sub("none") + "\n";
  // The cases share one folder and run in order, so each has output names of its own; reusing o5,
  // m2 or f2 would break the checks after the loop. The "no drawing" case reads o3, the output
  // folder of the failed case before it.
  const std::vector<Case> cases = {
      {"all succeeded",
       {"step1", "--svg-dir", dir.sub("good"), "--gbp-dir", dir.sub("none"), "--out-dir", dir.sub("o1")},
       0},
      {"a file failed",
       {"step1", "--svg-dir", dir.sub("mixed"), "--gbp-dir", dir.sub("none"), "--out-dir", dir.sub("o2")},
       1},
      {"missing folder", {"step1", "--svg-dir", dir.sub("nope"), "--out-dir", dir.sub("o3")}, 2},
      {"no drawing",
       {"step2", "--raw-dir", dir.sub("o3"), "--out-dir", dir.sub("o4"), "--sama-dir", dir.sub("library")},
       2},
      {"no library",
       {"step2", "--raw-dir", dir.sub("good"), "--out-dir", dir.sub("o5"), "--sama-dir", dir.sub("none")},
       2},
      {"a library file could not be read",
       {"step2", "--raw-dir", dir.sub("good"), "--out-dir", dir.sub("o6"), "--sama-dir", dir.sub("dangling")},
       1},
      {"pipeline without its library",
       {"pipeline", "--svg-dir", dir.sub("good"), "--gbp-dir", dir.sub("none"), "--mid-dir", dir.sub("m2"),
        "--sama-dir", dir.sub("none"), "--out-dir", dir.sub("f2")},
       2},
      {"inject without its library",
       {"inject", "--in", dir.sub("good/a.svg"), "--out", dir.sub("i.svg"), "--sama-dir", dir.sub("none")},
       2,
       no_library},
      {"resolve without its library",
       {"resolve", "--sama-dir", dir.sub("none"), "--raw-tag", "10LAB10AP001"},
       2,
       no_library},
      {"both pinyin flags", {"step2", "--pinyin", "--no-pinyin"}, 64},
      {"unknown option", {"step1", "--colour"}, 64},
      {"pipeline",
       {"pipeline", "--svg-dir", dir.sub("good"), "--gbp-dir", dir.sub("none"), "--mid-dir", dir.sub("m"),
        "--sama-dir", dir.sub("library"), "--out-dir", dir.sub("f"), "--prefix=-x", "--no-pinyin"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run_tool(c.args, err()).status, c.status);
    if (!c.err.empty()) {
      EXPECT_EQ(test::read_text(err()), c.err);
    }
  }
  // Written by the last case, whose prefix begins with a dash: the --prefix=-x form keeps it a
  // value instead of another option.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "f" / "a.svg"));
  // Status 1 for an unreadable library file does not mean that the output is withheld: the drawing
  // is still written.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "o6" / "a.svg"));
  // Refused before anything was written: no output folder of either step, no drawing.
  for (const char* unwritten : {"o5", "m2", "f2", "i.svg"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.path() / unwritten)) << unwritten;
  }
}

TEST_F(CliTest, PathOptionsTakePathsPastedWithQuotesAndBlanks) {
  // run_tool's own quoting hands the inner double quotes, the blanks and the tab to the tool as
  // they are, so it is the tool that has to strip them, not the shell.
  const ToolRun run =
      run_tool({"step1", "--svg-dir", " \"" + dir.sub("good") + "\"\t", "--gbp-dir",
                "\"" + dir.sub("none") + "\"", "--out-dir", "\"" + dir.sub("pasted") + "\" ", "--no-report"},
               err());
  EXPECT_EQ(run.status, 0) << run.out;
  // Had the quotes been kept, the folder would exist under a name that contains them and this path
  // would be missing.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "pasted" / "a.svg"));
}

TEST_F(CliTest, RunLogIsPrintedPlainWithTimeStampsFollowedByTheClosingBox) {
  const ToolRun run = run_tool(
      {"step1", "--svg-dir", dir.sub("mixed"), "--gbp-dir", dir.sub("none"), "--out-dir", dir.sub("o")},
      err());
  EXPECT_EQ(run.out.find('\033'), std::string::npos);  // no colours when stdout is not a terminal
  // Anchored at the start, so nothing may be printed before the first stamped line. The count is 2
  // because the broken drawing is found like the other and fails only later.
  static const Regex first_lines(
      R"(^\[\d\d:\d\d:\d\d\] === 开始批量执行步骤 1：DCS 原生转图 ===\n\[\d\d:\d\d:\d\d\] 找到 2 张待转图纸\.\.\.\n)");
  EXPECT_TRUE(first_lines.search(run.out).has_value()) << run.out;
  // The summary message starts with a line break, so its time stamp stands alone on the line
  // above. The elapsed time varies and is left out of the comparison.
  EXPECT_NE(run.out.find("] \n步骤 1 全部完成！成功: 1/2 张，耗时: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("【步骤 1 完成】\nDCS 原生转图完成！\n成功转换: 1/2 张图纸。\n"), std::string::npos)
      << run.out;
}

TEST_F(CliTest, BatchCommandsWriteTheirReportAndPrintItsPathLast) {
  const ToolRun run = run_tool(
      {"step1", "--svg-dir", dir.sub("mixed"), "--gbp-dir", dir.sub("none"), "--out-dir", dir.sub("o")},
      err());
  EXPECT_EQ(run.status, 1);
  // Without --report-dir the report goes beside the output folder: "o" gives "o-report".
  const std::string page = dir.sub("o-report/index.html");
  EXPECT_TRUE(run.out.ends_with("\n运行报告: " + page + "\n")) << run.out;
  // A missing box would make the left side npos, the largest value, and so fail here too.
  EXPECT_LT(run.out.find("【步骤 1 完成】"), run.out.find("运行报告: "));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "o-report" / "report.json"));

  const ToolRun none = run_tool({"step1", "--svg-dir", dir.sub("good"), "--gbp-dir", dir.sub("none"),
                                 "--out-dir", dir.sub("p"), "--no-report"},
                                err());
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out.find("运行报告"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "p-report"));

  // With --report-dir both steps write below the one folder named, each in its own subfolder, and
  // the paths are printed in step order.
  const ToolRun both = run_tool({"pipeline", "--svg-dir", dir.sub("good"), "--gbp-dir", dir.sub("none"),
                                 "--mid-dir", dir.sub("m"), "--sama-dir", dir.sub("library"), "--out-dir",
                                 dir.sub("f"), "--no-pinyin", "--report-dir", dir.sub("reports")},
                                err());
  EXPECT_EQ(both.status, 0);
  EXPECT_TRUE(both.out.ends_with("运行报告: " + dir.sub("reports/step1-report/index.html") +
                                 "\n运行报告: " + dir.sub("reports/step2-report/index.html") + "\n"))
      << both.out;

  // A report that cannot be written is said on stderr and turns success into status 1.
  write_text(dir.path() / "taken" / "notes.txt", "not a report");
  const ToolRun refused = run_tool({"step1", "--svg-dir", dir.sub("good"), "--gbp-dir", dir.sub("none"),
                                    "--out-dir", dir.sub("q"), "--report-dir", dir.sub("taken")},
                                   err());
  // The only input drawing converts, so the 1 can come only from the refused report.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(test::read_text(err()).find("该文件夹已存在且不是运行报告"), std::string::npos);
}

TEST_F(CliTest, PipelineBoxSaysWhatFailedInEachStepAndWhereTheReportsAre) {
  // Step 2 works on what step 1 wrote. Of the two drawings only a.svg gets that far, so step 2
  // shows 0/1 failed and not 0/2.
  const ToolRun run = run_tool({"pipeline", "--svg-dir", dir.sub("mixed"), "--gbp-dir", dir.sub("none"),
                                "--mid-dir", dir.sub("m"), "--sama-dir", dir.sub("library"), "--out-dir",
                                dir.sub("f"), "--no-pinyin", "--report-dir", dir.sub("reports")},
                               err());
  EXPECT_EQ(run.status, 1);
  // Matched as one string, which fixes the order and the blank lines as well. The box names the
  // report folders, while the run log names their index.html.
  EXPECT_NE(
      run.out.find("\n【全流程完成】\nDCS 原生转图 + 测点穿透直灌【两步全流程】已结束，部分图纸未能转换：\n\n"
                   "• 步骤 1 失败: 1/2 张\n• 步骤 2 失败: 0/1 张\n\n运行报告:\n步骤 1: " +
                   dir.sub("reports/step1-report") + "\n步骤 2: " + dir.sub("reports/step2-report") + "\n"),
      std::string::npos)
      << run.out;
}

TEST_F(CliTest, TranslatePrintsTheResultAsJsonOrFailsWithTheMessage) {
  const ToolRun ok =
      run_tool({"translate", "--svg", dir.sub("good/a.svg"), "--out", dir.sub("t.svg")}, err());
  ASSERT_EQ(ok.status, 0) << test::read_text(err());
  // ordered_json keeps the keys as printed, where plain json would sort them and hide a changed
  // order. parse throws on any other text, so standard output has to be the JSON alone.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(ok.out);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  // Both the spelling and the order of the keys are fixed here.
  EXPECT_EQ(keys, (std::vector<std::string>{"file", "physical_equipment_tagged", "telemetry_lables",
                                            "bars_attached", "nav_buttons_attached", "out_path"}));
  // The name comes from --out, not from the input a.svg.
  EXPECT_EQ(json["file"], "t.svg");
  EXPECT_TRUE(json["bars_attached"].is_number_integer());

  const ToolRun bad =
      run_tool({"translate", "--svg", dir.sub("mixed/b.svg"), "--out", dir.sub("u.svg")}, err());
  EXPECT_EQ(bad.status, 1);
  // On failure nothing goes to standard output, so a caller that parses it never meets half a
  // result.
  EXPECT_TRUE(bad.out.empty());
  EXPECT_NE(test::read_text(err()).find("b.svg"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "u.svg"));

  EXPECT_EQ(run_tool({"translate", "--svg", dir.sub("good/a.svg")}, err()).status, 64);  // --out is required
}

TEST_F(CliTest, OverridesWritesTheStartingCorrectionTableOfAStep2Run) {
  const std::filesystem::path source(CORVANE_SOURCE_DIR);
  // An intermediate drawing stands in for step 1's output, so step 2 can run alone. The name it
  // gets here is the one expected in the table rows below.
  write_text(
      dir.path() / "raw" / "spare_pumps.svg",
      test::read_text(std::filesystem::path(CORVANE_TEST_DIR) / "golden" / "spare_pumps.intermediate.svg"));
  ASSERT_EQ(run_tool({"step2", "--raw-dir", dir.sub("raw"), "--sama-dir",
                      path_to_utf8(source / "examples" / "demo_plant" / "project"), "--out-dir", dir.sub("2"),
                      "--prefix", "DCS05.", "--no-pinyin"},
                     err())
                .status,
            0);
  const std::string report_text = test::read_text(dir.path() / "2-report" / "report.json");
  const nlohmann::json report = nlohmann::json::parse(report_text);
  // The expected row count is taken from the report itself: each device classed as missing or
  // guessed adds 1, so the test does not depend on a fixed number.
  size_t unsure = 0;
  for (const auto& drawing : report["drawings"]) {
    for (const auto& device : drawing["devices"])
      unsure += device["class"] == "missing" || device["class"] == "guessed";
  }
  // With no such device the table would be a bare header and the row checks below would prove
  // nothing.
  ASSERT_GT(unsure, 0u);

  // The default name swaps the folder's "-report" ending for "-overrides.csv".
  const std::string table = dir.sub("2-overrides.csv");
  const ToolRun made = run_tool({"overrides", "--report", dir.sub("2-report")}, err());
  ASSERT_EQ(made.status, 0) << test::read_text(err());
  EXPECT_EQ(made.out, "已写入人工修正表 " + table + ": " + std::to_string(unsure) + " 个待确认的设备\n");
  const std::string text = test::read_text(path_from_utf8(table));
  // The table starts with the UTF-8 byte order mark. The literal is split after it because a hex
  // escape takes in every hex digit that follows: joined, \xBF would swallow the "d" of "drawing".
  EXPECT_TRUE(
      text.starts_with("\xEF\xBB\xBF"
                       "drawing,output,id,tag,stage,class,in_library,manual_tag,note\r\n"));
  EXPECT_NE(text.find("\r\nspare_pumps.svg,spare_pumps.svg,"), std::string::npos) << text;
  // One line per device plus the header. This count holds only while no field contains a line
  // break.
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), unsure + 1);

  // The table may hold answers by now: replaced only when asked to.
  const ToolRun again = run_tool({"overrides", "--report", dir.sub("2-report")}, err());
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(test::read_text(err()), "人工修正表 " + table + " 已存在; 要替换它请加 --force\n");
  EXPECT_EQ(run_tool({"overrides", "--report", dir.sub("2-report"), "--force"}, err()).status, 0);
  // --report also takes the JSON file itself, and --out may name a folder that does not exist yet.
  EXPECT_EQ(
      run_tool({"overrides", "--report", dir.sub("2-report/report.json"), "--out", dir.sub("t/x.csv")}, err())
          .status,
      0);
  // The same report gives the same bytes, wherever the table is written.
  EXPECT_EQ(test::read_text(dir.path() / "t" / "x.csv"), text);

  // A cut or missing report is named and no table is written.
  write_text(dir.path() / "cut" / "report.json", report_text.substr(0, report_text.size() / 2));
  const ToolRun cut = run_tool({"overrides", "--report", dir.sub("cut"), "--out", dir.sub("cut.csv")}, err());
  EXPECT_EQ(cut.status, 2);
  EXPECT_TRUE(
      test::read_text(err()).starts_with("运行报告 " + dir.sub("cut/report.json") + " 不是完整有效的 JSON"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "cut.csv"));
  EXPECT_EQ(run_tool({"overrides", "--report", dir.sub("none")}, err()).status, 2);
  EXPECT_EQ(test::read_text(err()), "找不到运行报告 " + dir.sub("none") + "\n");
  EXPECT_EQ(run_tool({"overrides"}, err()).status, 64);
}

TEST_F(CliTest, OverridesWritesBesideTheReportGivenNeverWhereTheReportPoints) {
  // A report that names another output folder, one that exists, so a table placed by it would be written.
  std::filesystem::create_directories(dir.path() / "elsewhere" / "2");
  // nlohmann::json turns a brace list of pairs that start with a string into an object, so the
  // additional brace level around "drawings" and "devices" is what makes them arrays. The one
  // missing device gives each table exactly one row.
  const std::string report =
      nlohmann::json{
          {"format", 1},
          {"step", "step2"},
          {"output_dir", dir.sub("elsewhere/2")},
          {"drawings",
           {{{"file", "a.svg"},
             {"output", "a.svg"},
             {"devices", {{{"id", "p1"}, {"tag", ""}, {"stage", "none"}, {"class", "missing"}}}}}}}}
          .dump();
  // The content is the same everywhere, so only the path given can decide the table's name.
  for (const char* folder : {"2-report", "copy", "old-report"})
    write_text(dir.path() / folder / "report.json", report);
  write_text(dir.path() / "saved.json", report);
  // A trailing slash or /report.json leads back to the folder, whose "-report" ending is dropped
  // if it has one: "2-report" gives 2-overrides.csv, "copy" gives copy-overrides.csv. A file with
  // another name lends its stem: saved.json gives saved-overrides.csv.
  const struct {
    const char* report;
    const char* table;
  } cases[] = {
      {"2-report", "2-overrides.csv"},
      {"2-report/", "2-overrides.csv"},
      {"2-report/report.json", "2-overrides.csv"},
      {"copy", "copy-overrides.csv"},
      {"copy/report.json", "copy-overrides.csv"},
      {"old-report", "old-overrides.csv"},
      {"saved.json", "saved-overrides.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Three cases share 2-overrides.csv, and without --force an existing table is refused with
    // status 2. Removing a file that is not there is no error.
    std::filesystem::remove(dir.path() / c.table);
    const ToolRun made = run_tool({"overrides", "--report", dir.sub(c.report)}, err());
    ASSERT_EQ(made.status, 0) << test::read_text(err());
    EXPECT_EQ(made.out, "已写入人工修正表 " + dir.sub(c.table) + ": 1 个待确认的设备\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / c.table));
  }
  // Nothing beside or in the folder the report names.
  std::vector<std::string> elsewhere;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "elsewhere"))
    elsewhere.push_back(path_to_utf8(entry.path().lexically_relative(dir.path())));
  // Only the folder created above may be listed; a table written there would add an entry.
  EXPECT_EQ(elsewhere, std::vector<std::string>{"elsewhere/2"});
}

TEST_F(CliTest, PipelineTakesTheCorrectionTableNamedByOverrides) {
  const std::filesystem::path plant = std::filesystem::path(CORVANE_SOURCE_DIR) / "examples" / "demo_plant";
  // --overrides has to stay last: with_table appends its value to a copy of this list.
  const std::vector<std::string> pipeline = {"pipeline",
                                             "--svg-dir",
                                             path_to_utf8(plant / "svg"),
                                             "--gbp-dir",
                                             path_to_utf8(plant / "project"),
                                             "--mid-dir",
                                             dir.sub("1"),
                                             "--sama-dir",
                                             path_to_utf8(plant / "project"),
                                             "--out-dir",
                                             dir.sub("2"),
                                             "--prefix",
                                             "DCS05.",
                                             "--no-pinyin",
                                             "--overrides"};
  auto with_table = [&](const std::string& table) {
    std::vector<std::string> args = pipeline;
    args.push_back(table);
    return run_tool(args, err());
  };
  // The non-ASCII folder and file names also test that the path gets through the command line and
  // into the log intact. The tag is given without its unit and appears in the drawing with the
  // run's prefix, as DCS05.10LCA40AP001ZS.
  write_text(dir.path() / "修正" / "表.csv",
             "drawing,id,manual_tag\r\nspare_pumps.svg,spare_pump,10LCA40AP001ZS\r\n");
  const ToolRun good = with_table(dir.sub("修正/表.csv"));
  ASSERT_EQ(good.status, 0) << test::read_text(err());
  EXPECT_NE(good.out.find("] 已读取人工修正表 " + dir.sub("修正/表.csv") + ": 1 条\n"), std::string::npos)
      << good.out;
  EXPECT_NE(test::read_text(dir.path() / "2" / "spare_pumps.svg").find("DCS05.10LCA40AP001ZS"),
            std::string::npos);

  // A table that names another unit stops the run before step 1 writes anything: exit status 2.
  std::filesystem::remove_all(dir.path() / "1");
  std::filesystem::remove_all(dir.path() / "2");
  write_text(dir.path() / "bad.csv",
             "drawing,id,manual_tag\nspare_pumps.svg,spare_pump,DCS03.10LCA40AP001ZS\n");
  const ToolRun bad = with_table(dir.sub("bad.csv"));
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(
      bad.out.find("[错误] 人工修正表有误，步骤 2 未开始: 人工修正表 " + dir.sub("bad.csv") + " 第 2 行: "),
      std::string::npos)
      << bad.out;
  // The log line goes to standard output and the error's title to standard error.
  EXPECT_NE(test::read_text(err()).find("【人工修正表有误】"), std::string::npos);
  // These checks rely on the removal above, since the good run had created both folders.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "1"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "2"));
}

}  // namespace
}  // namespace corvane
