// A second run into an output folder that a run of another process is writing is refused before it writes
// anything (the tool with status 2, the window's run with the same line); runs on other folders go on, and
// two steps of one process may share a folder. The first run is held in flight by a drawing that is a
// fifo: it waits on it until the test writes the drawing, so nothing depends on timing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostile_support.h"

extern char** environ;

namespace corvane::hostile {
namespace {

fs::path cli_program() { return fs::path(CORVANE_BIN_DIR) / "dcs-corvane-cli"; }

// Starts the tool with `args`, its standard output into `out_file` and its standard error into
// `out_file` + ".err". Returns the process id, or -1.
pid_t start_cli(const std::vector<std::string>& args, const fs::path& out_file) {
  std::vector<std::string> argv_text = {cli_program().string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string err_file = out_file.string() + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : -1;
}

// The exit status of a started tool, once it ends.
int exit_status(pid_t child) {
  int raw = 0;
  if (waitpid(child, &raw, 0) != child) return -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs the tool to its end.
ToolRun run_tool(const std::vector<std::string>& args, const fs::path& out_file) {
  ToolRun run;
  run.status = exit_status(start_cli(args, out_file));
  run.out = read_text(out_file);
  return run;
}

// The arguments of a step-2 run from `raw` into `out` with `prefix`.
std::vector<std::string> step2_args(const Plant& plant, const std::string& raw, const std::string& out,
                                    const std::string& prefix) {
  return {"step2",
          "--raw-dir=" + path_to_utf8(plant.dir(raw)),
          "--sama-dir=" + plant.settings.sw2_sama_dir,
          "--out-dir=" + path_to_utf8(plant.dir(out)),
          "--prefix=" + prefix,
          "--no-pinyin"};
}

TEST(SecondRun, ARunIntoAFolderThatAnotherProcessWritesIsRefusedBeforeItWritesAnything) {
  if (!fs::exists(cli_program())) GTEST_SKIP() << "dcs-corvane-cli is not built";
  Plant plant;
  fs::create_directories(plant.dir("sama"));
  fs::create_directories(plant.dir("held"));
  fs::create_directories(plant.dir("logs"));
  ASSERT_EQ(mkfifo((plant.dir("held") / "管道.svg").c_str(), 0644), 0);
  plant.put("mid", "a.svg", test::kTinySvg);

  // The first run lists its one drawing and opens it for reading; opening the fifo's other end succeeds
  // only once it has (the lock is taken before the listing), and the run waits for the drawing's bytes.
  const pid_t first = start_cli(step2_args(plant, "held", "out", "DCS05."), plant.dir("logs/first.txt"));
  ASSERT_GT(first, 0);
  int drawing = -1;
  while ((drawing = open((plant.dir("held") / "管道.svg").c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
    ASSERT_EQ(errno, ENXIO) << "the fifo cannot be opened";
    ASSERT_EQ(waitpid(first, nullptr, WNOHANG), 0)
        << "the first run ended before it read its drawing: " << read_text(plant.dir("logs/first.txt"));
    usleep(1000);
  }

  const fs::path out = plant.dir("out");
  const auto out_before = snapshot(out);
  const auto root_before = entry_names(plant.root.path());
  const std::string refused = "[错误] 输出目录正被另一个运行使用: " + path_to_utf8(out);

  // The tool: status 2, the line, and nothing written (no drawing, no report).
  const ToolRun second = run_tool(step2_args(plant, "mid", "out", "OTHER."), plant.dir("logs/second.txt"));
  EXPECT_EQ(second.status, 2) << second.out;
  EXPECT_NE(second.out.find(refused + "\n"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("] 成功 "), std::string::npos) << second.out;
  EXPECT_TRUE(snapshot(out) == out_before);

  // The window's run (the same run functions, in this process): the same line ends the step's log, and
  // the run does not go on.
  Settings settings = plant.settings;
  settings.sw2_raw_dir = path_to_utf8(plant.dir("mid"));
  settings.sw2_prefix = "OTHER.";
  RecordingView view(settings);
  const RunSummary summary = _run_sw2_batch_thread(view);
  EXPECT_EQ(summary.outcome, RunOutcome::kStoppedEarly);
  ASSERT_FALSE(view.lines(Step::kStep2).empty());
  EXPECT_EQ(view.lines(Step::kStep2).back(), refused);
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_TRUE(snapshot(out) == out_before);
  // A run from the pipeline stops at its first step's folder the same way.
  Settings pipeline_settings = settings;
  pipeline_settings.sw1_out_dir = path_to_utf8(out);
  plant.put("in", "d.svg", test::kTinySvg);
  RecordingView pipeline_view(pipeline_settings);
  EXPECT_EQ(run_full_pipeline_worker(pipeline_view).outcome, RunOutcome::kStoppedEarly);
  ASSERT_FALSE(pipeline_view.lines(Step::kStep1).empty());
  EXPECT_EQ(pipeline_view.lines(Step::kStep1).back(), refused);
  EXPECT_TRUE(pipeline_view.lines(Step::kStep2).empty());
  EXPECT_TRUE(snapshot(out) == out_before);
  EXPECT_EQ(entry_names(plant.root.path()), root_before) << "a report or other file beside the folder";

  // A run into another folder goes on beside the held one.
  const ToolRun elsewhere =
      run_tool(step2_args(plant, "mid", "other", "OTHER."), plant.dir("logs/elsewhere.txt"));
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.out;
  EXPECT_NE(read_text(plant.dir("other") / "a.svg").find("svg>"), std::string::npos);

  // The first run, given its drawing, ends as if alone: its drawing and its report, with its prefix.
  ASSERT_EQ(write(drawing, test::kTinySvg.data(), test::kTinySvg.size()),
            static_cast<ssize_t>(test::kTinySvg.size()));
  close(drawing);
  EXPECT_EQ(exit_status(first), 0) << read_text(plant.dir("logs/first.txt"));
  EXPECT_NE(read_text(plant.dir("logs/first.txt")).find("成功: 1/1"), std::string::npos)
      << read_text(plant.dir("logs/first.txt"));
  EXPECT_EQ(entry_names(out), std::vector<std::string>{"管道.svg"});
  EXPECT_NE(read_text(plant.dir("out-report") / "report.json").find("\"DCS05.\""), std::string::npos);
}

TEST(SecondRun, TheTwoStepsOfOnePipelineMayShareTheirFolder) {
  Plant plant;
  plant.put("in", "d.svg", test::kTinySvg);
  plant.settings.sw2_out_dir = plant.settings.sw1_out_dir;
  RecordingView view(plant.settings);
  run_full_pipeline_worker(view);
  // Step 1 holds its folder through step 2, which writes the same one: this process's second hold of
  // the lock succeeds, and step 2 reaches its drawings (refused one by one as their own inputs).
  const std::vector<std::string> step2 = view.lines(Step::kStep2);
  ASSERT_FALSE(step2.empty());
  for (const std::string& line : step2) EXPECT_EQ(line.find("正被另一个运行使用"), std::string::npos) << line;
  EXPECT_NE(line_for(step2, "d.svg").find("已拒绝覆盖原图"), std::string::npos) << line_for(step2, "d.svg");
}

}  // namespace
}  // namespace corvane::hostile
