// An interrupted dcs-corvane-cli (SIGINT, SIGTERM) ends with status 2 and one line saying so, and leaves
// whole drawings, no temporary, no spool file and no half report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "workbench_test_support.h"

extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::TempDir;

fs::path cli_program() { return fs::path(CORVANE_BIN_DIR) / "dcs-corvane-cli"; }

// A generated plant whose displays are copied until each step logs many pages of lines.
class CliInterruptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plant_ = new TempDir;
    const std::string command = "python3 '" + std::string(CORVANE_SOURCE_DIR) +
                                "/bench/generate_plant.py' --profile small --seed 3 --out '" +
                                path_to_utf8(plant_->path()) + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    const fs::path displays = plant_->path() / "displays";
    fs::create_directories(displays);
    for (const fs::directory_entry& entry : fs::directory_iterator(plant_->path() / "svg")) {
      for (int copy = 0; copy < 30; ++copy) {
        fs::copy_file(entry.path(),
                      displays / (entry.path().stem().string() + "_" + std::to_string(copy) + ".svg"));
      }
    }
  }
  static void TearDownTestSuite() {
    delete plant_;
    plant_ = nullptr;
  }
  void SetUp() override {
    if (!fs::exists(cli_program())) GTEST_SKIP() << "dcs-corvane-cli is not built";
    if (!fs::exists(plant_->path() / "displays")) GTEST_SKIP() << "python3 could not generate the plant";
    fs::create_directories(work.path() / "tmp");
  }

  // Runs the pipeline, sends `signal` `count` times once stdout shows `mark`; returns the exit status.
  int run_and_interrupt(const std::string& mark, int signal, int count);

  static TempDir* plant_;
  TempDir work;
  std::string printed;  // the run log on stdout
};

TempDir* CliInterruptTest::plant_ = nullptr;

int CliInterruptTest::run_and_interrupt(const std::string& mark, int signal, int count) {
  const fs::path plant = plant_->path();
  std::vector<std::string> args = {cli_program().string(),
                                   "pipeline",
                                   "--svg-dir=" + (plant / "displays").string(),
                                   "--gbp-dir=" + (plant / "project").string(),
                                   "--mid-dir=" + work.sub("1"),
                                   "--sama-dir=" + (plant / "project" / "sama").string(),
                                   "--out-dir=" + work.sub("2"),
                                   "--prefix=DCS05.",
                                   "--pinyin",
                                   "--jump-prefix="};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The spool goes to the temporary folder: a private one shows every file the run leaves there.
  std::vector<std::string> env_text = {"TMPDIR=" + work.sub("tmp")};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).substr(0, 7) != "TMPDIR=") env_text.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return -1;
  // The tool can write only one page ahead of what this side has read, and this side reads in small
  // pieces: when the mark is read, the step's remaining lines (many pages) are still to be written, so
  // the signal arrives before the step can end, however the two processes are scheduled.
  if (fcntl(out[1], F_SETPIPE_SZ, 4096) < 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, work.sub("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) return -1;
  std::FILE* stdout_pipe = fdopen(out[0], "r");
  setvbuf(stdout_pipe, nullptr, _IOFBF, 512);
  char line[4096];
  bool sent = false;
  while (std::fgets(line, sizeof line, stdout_pipe) != nullptr) {
    printed += line;
    if (!sent && std::string_view(line).find(mark) != std::string_view::npos) {
      for (int i = 0; i < count; ++i) {
        // Signals sent together are delivered as one; a second Ctrl+C comes a moment later.
        if (i > 0) usleep(2000);
        kill(child, signal);
      }
      sent = true;
    }
  }
  std::fclose(stdout_pipe);
  int raw = 0;
  waitpid(child, &raw, 0);
  EXPECT_TRUE(sent) << "the run ended before it showed " << mark;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Names of the temporaries of atomic writes and of report folders being swapped in.
bool is_temporary_name(const std::string& name) {
  return name.find(".corvane-tmp-") != std::string::npos || name.find(".new-") != std::string::npos ||
         name.starts_with(".~");
}

TEST_F(CliInterruptTest, InterruptedRunLeavesWholeDrawingsNoTemporaryAndNoHalfReport) {
  struct Case {
    const char* what;
    const char* mark;  // stdout text after which the signals go
    int signal;
    int count;
    const char* line;       // stderr text that says what happened
    bool step1_report;      // whether step 1 completed and so has its report
    bool spool_is_removed;  // a second interrupt ends at once: the spool is not waited for
  };
  const Case cases[] = {
      {"SIGINT in step 1", "捕获设备", SIGINT, 1, "[中断] 运行已被中断", false, true},
      {"SIGTERM in step 2", "灌入变色", SIGTERM, 1, "[中断] 运行已被中断", true, true},
      // The second comes while the drawings in hand are finished, or, on a busy machine, after the run
      // has stopped already: either way the status is 2 and no temporary is left.
      {"two SIGINTs in step 2", "灌入变色", SIGINT, 2, "[中断] ", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work.path() / "1");
    fs::remove_all(work.path() / "2");
    fs::remove_all(work.path() / "1-report");
    fs::remove_all(work.path() / "2-report");
    printed.clear();
    EXPECT_EQ(run_and_interrupt(c.mark, c.signal, c.count), 2);
    const std::string errors = read_text(work.path() / "stderr.txt");
    EXPECT_NE(errors.find(c.line), std::string::npos) << errors;
    EXPECT_EQ(printed.find("步骤 1 全部完成") != std::string::npos, c.step1_report);
    EXPECT_EQ(printed.find("步骤 2 全部完成"), std::string::npos);

    int drawings = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(is_temporary_name(name)) << entry.path();
      if (entry.path().extension() == ".svg") {
        ++drawings;
        // Whole: the closing tag of the root ("</svg>" or "</ns0:svg>") ends the file.
        std::string text = read_text(entry.path());
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        EXPECT_TRUE(text.ends_with("svg>")) << entry.path();
      }
    }
    EXPECT_GT(drawings, 0);
    if (c.spool_is_removed) {
      EXPECT_TRUE(fs::is_empty(work.path() / "tmp"));
    }
    // A step that was interrupted has no report; a step that completed has its whole report.
    EXPECT_EQ(fs::exists(work.path() / "1-report"), c.step1_report);
    EXPECT_FALSE(fs::exists(work.path() / "2-report"));
    if (c.step1_report) {
      EXPECT_TRUE(nlohmann::json::accept(read_text(work.path() / "1-report" / "report.json")));
      EXPECT_TRUE(fs::exists(work.path() / "1-report" / "index.html"));
      EXPECT_TRUE(fs::exists(work.path() / "1-report" / "devices.csv"));
    }
  }
}

}  // namespace
}  // namespace corvane
