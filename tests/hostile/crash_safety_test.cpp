// Crash safety: a batch run or a settings save killed with SIGKILL in the middle of writing leaves
// every output file either absent or complete (atomic writes). Temporary files (*.corvane-tmp-*) may
// stay behind until the next run; they never carry the .svg extension.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "dcs_corvane/app/settings.h"
#include "hostile_support.h"

namespace corvane::hostile {
namespace {

// A view that shows nothing: the child process only converts.
class SilentView : public RunView {
 public:
  explicit SilentView(Settings s) : settings_(std::move(s)) {}
  void log(Step, const std::string&) override {}
  void clear_log(Step) override {}
  void set_progress_maximum(Step, int) override {}
  void set_progress_value(Step, int) override {}
  void set_status(const std::string&) override {}
  void show_info(const std::string&, const std::string&) override {}
  void switch_tab(Step) override {}
  Settings current_settings() override { return settings_; }

 private:
  Settings settings_;
};

// Starts `body` in a child process; the child never returns into the test runner.
template <typename Body>
pid_t start_child(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  return pid;
}

void kill_and_reap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

// Waits until `dir` holds at least `finished` outputs and a temporary file (a drawing being written).
// Returns false when the child ended first (it is then reaped) or nothing happened in time.
bool wait_while_writing(const fs::path& dir, size_t finished, pid_t child, bool& reaped) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    size_t outputs = 0;
    bool temp = false;
    for (const std::string& name : entry_names(dir)) {
      temp = temp || name.find(".corvane-tmp-") != std::string::npos;
      outputs += name.ends_with(".svg") ? 1 : 0;
    }
    if (temp && outputs >= finished) return true;
    if (waitpid(child, nullptr, WNOHANG) == child) {
      reaped = true;
      return false;
    }
    std::this_thread::yield();
  }
  return false;
}

// A display of about 2 MB, so that writing one output takes long enough to be caught in the act.
std::string large_display(int seed) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (int i = 0; i < 30000; ++i) {
    svg += "<rect id=\"r" + std::to_string(i) + "\" x=\"" + std::to_string((i * 7 + seed) % 1900) +
           "\" y=\"" + std::to_string(i % 1000) + "\" width=\"3\" height=\"3\" fill=\"#123456\" />\n";
  }
  return svg + "<text x=\"5\" y=\"5\">末尾</text></svg>";
}

TEST(CrashSafety, KilledStep1RunLeavesOnlyCompleteOutputs) {
  Plant plant;
  constexpr int kDrawings = 12;
  for (int i = 0; i < kDrawings; ++i) plant.put("in", "d" + std::to_string(i) + ".svg", large_display(i));

  // The undisturbed run gives the reference outputs.
  {
    RecordingView view(plant.settings);
    ASSERT_EQ(_run_sw1_batch_thread(view).success, kDrawings);
  }
  const auto reference = snapshot(plant.dir("mid"));
  ASSERT_EQ(reference.size(), static_cast<size_t>(kDrawings));

  int caught_writing = 0;
  for (int round = 0; round < 4; ++round) {
    fs::remove_all(plant.dir("mid"));
    const pid_t child = start_child([&] {
      SilentView view(plant.settings);
      _run_sw1_batch_thread(view);
    });
    // Kill it while a temporary output exists, i.e. in the middle of writing a drawing; later rounds
    // wait for more finished files first so the kill lands at different places.
    bool reaped = false;
    const bool writing = wait_while_writing(plant.dir("mid"), static_cast<size_t>(round * 3), child, reaped);
    if (!reaped) kill_and_reap(child);
    caught_writing += writing ? 1 : 0;

    for (const std::string& name : entry_names(plant.dir("mid"))) {
      SCOPED_TRACE(name);
      if (name.find(".corvane-tmp-") != std::string::npos) {
        EXPECT_FALSE(name.ends_with(".svg")) << "a temporary file looks like a drawing";
        continue;
      }
      ASSERT_TRUE(reference.count(name)) << "unexpected output";
      const std::string written = read_text(plant.dir("mid") / name);
      EXPECT_TRUE(written.ends_with("</ns0:svg>"));
      EXPECT_TRUE(written == reference.at(name)) << "output differs from the undisturbed run";
    }
  }
  EXPECT_GT(caught_writing, 0) << "no kill landed while an output was being written";
}

TEST(CrashSafety, TheNextRunRemovesTheLeftOversOfAKilledRunAndNothingElse) {
  Plant plant;
  constexpr int kDrawings = 6;
  for (int i = 0; i < kDrawings; ++i) plant.put("in", "d" + std::to_string(i) + ".svg", large_display(i));
  {
    RecordingView view(plant.settings);
    ASSERT_EQ(_run_sw1_batch_thread(view).success, kDrawings);
  }
  const auto reference = snapshot(plant.dir("mid"));

  // Kill runs in the middle of writing until one leaves a temporary file behind.
  std::vector<std::string> left_overs;
  for (int round = 0; round < 10 && left_overs.empty(); ++round) {
    const pid_t child = start_child([&] {
      SilentView view(plant.settings);
      _run_sw1_batch_thread(view);
    });
    bool reaped = false;
    wait_while_writing(plant.dir("mid"), 0, child, reaped);
    if (!reaped) kill_and_reap(child);
    for (const std::string& name : entry_names(plant.dir("mid"))) {
      if (name.find(".corvane-tmp-") != std::string::npos) left_overs.push_back(name);
    }
  }
  ASSERT_FALSE(left_overs.empty()) << "no killed run left a temporary file";

  // What must stay: a temporary file of a process that still runs, an unrelated file, and a left-over
  // in a folder the run only reads.
  const pid_t alive = start_child([] { pause(); });
  const std::string live_temp = "d0.svg.corvane-tmp-" + std::to_string(alive) + "-0";
  const std::string dead_temp = left_overs.front();
  plant.put("mid", live_temp, "being written");
  plant.put("mid", "notes.txt", "mine");
  plant.put("in", dead_temp, "an input folder's file");
  plant.put("out", dead_temp, "half");

  RecordingView step1(plant.settings);
  EXPECT_EQ(_run_sw1_batch_thread(step1).success, kDrawings);
  for (const std::string& name : left_overs) EXPECT_FALSE(fs::exists(plant.dir("mid") / name)) << name;
  EXPECT_EQ(plant.get("mid", live_temp), "being written");
  EXPECT_EQ(plant.get("mid", "notes.txt"), "mine");
  EXPECT_EQ(plant.get("in", dead_temp), "an input folder's file");
  for (const auto& [name, bytes] : reference) EXPECT_TRUE(plant.get("mid", name) == bytes) << name;
  EXPECT_EQ(entry_names(plant.dir("mid")).size(), reference.size() + 2);

  // Step 2 sweeps its own output folder.
  fs::remove(plant.dir("mid") / live_temp);
  RecordingView step2(plant.settings);
  EXPECT_EQ(_run_sw2_batch_thread(step2).success, kDrawings);
  EXPECT_FALSE(fs::exists(plant.dir("out") / dead_temp));
  kill_and_reap(alive);
}

TEST(CrashSafety, KilledSettingsSaveNeverLeavesATruncatedFile) {
  TempDir dir;
  const fs::path config = get_config_path(dir.path());
  Settings small;
  Settings large;
  large.sw1_jump_prefix = std::string(4u << 20, 'p');  // a 4 MB value makes each save take a while
  large.sw2_prefix = "机组\"\\'";
  const std::string small_text = settings_to_json_text(small);
  const std::string large_text = settings_to_json_text(large);
  _save_config(config, small);

  for (int round = 0; round < 25; ++round) {
    const pid_t child = start_child([&] {
      for (;;) {
        _save_config(config, large);
        _save_config(config, small);
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 2));
    kill_and_reap(child);

    const std::string text = read_text(config);
    ASSERT_TRUE(text == small_text || text == large_text)
        << "settings file truncated: " << text.size() << " bytes";
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(json.size(), 9u);
    EXPECT_EQ(_load_config(config).size(), 9u);
  }
}

}  // namespace
}  // namespace corvane::hostile
