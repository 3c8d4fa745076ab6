// Crash safety: a batch run or a settings save killed with SIGKILL in the middle of writing leaves
// every output file either absent or complete (atomic writes). Temporary files (*.corvane-tmp-*) may
// stay behind until the next run; they never carry the .svg extension. A file-size limit stops a run
// in the middle of an output before the kill, so the kill lands there on any machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Stops the whole process where it stands: the thread whose write passed the file-size limit is in
// the middle of an output.
void stop_at_the_limit(int) { kill(getpid(), SIGSTOP); }

// Starts a step-1 run in a child process whose files may not grow past `limit` bytes: the first write
// past it stops the child in the middle of that output, however fast or loaded the machine, for the
// test to kill it there.
pid_t start_step1_stopping_past(const Settings& settings, rlim_t limit) {
  return start_child([&settings, limit] {
    signal(SIGXFSZ, stop_at_the_limit);
    const rlimit size_limit{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size_limit);
    SilentView view(settings);
    _run_sw1_batch_thread(view);
  });
}

// Waits until the child has stopped at the limit (true), or has ended without reaching it (false; it is
// then reaped).
bool stopped_at_the_limit(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, WUNTRACED) != child) return false;
  return WIFSTOPPED(status);
}

bool is_temporary(const std::string& name) { return name.find(".corvane-tmp-") != std::string::npos; }

// A display of `rects` rectangles, about 80 bytes each.
std::string display_of(int rects, int seed) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (int i = 0; i < rects; ++i) {
    svg += "<rect id=\"r" + std::to_string(i) + "\" x=\"" + std::to_string((i * 7 + seed) % 1900) +
           "\" y=\"" + std::to_string(i % 1000) + "\" width=\"3\" height=\"3\" fill=\"#123456\" />\n";
  }
  return svg + "<text x=\"5\" y=\"5\">末尾</text></svg>";
}

// The output sizes of an undisturbed run, smallest first.
std::vector<size_t> sorted_sizes(const std::map<std::string, std::string>& outputs) {
  std::vector<size_t> sizes;
  for (const auto& [name, bytes] : outputs) sizes.push_back(bytes.size());
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

TEST(CrashSafety, KilledStep1RunLeavesOnlyCompleteOutputs) {
  Plant plant;
  constexpr int kDrawings = 12;
  // Outputs of 0.2 to 2.4 MB, so that a size limit lets some drawings finish and stops the run in another.
  for (int i = 0; i < kDrawings; ++i) {
    plant.put("in", "d" + std::to_string(i) + ".svg", display_of(2500 * (i + 1), i));
  }

  // The undisturbed run gives the reference outputs.
  {
    RecordingView view(plant.settings);
    ASSERT_EQ(_run_sw1_batch_thread(view).success, kDrawings);
  }
  const auto reference = snapshot(plant.dir("mid"));
  ASSERT_EQ(reference.size(), static_cast<size_t>(kDrawings));
  const std::vector<size_t> sizes = sorted_sizes(reference);

  // Each round kills the run in the middle of writing a drawing; later rounds let more of the smaller
  // drawings fit first, so the kill lands at different places.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const size_t fits = static_cast<size_t>(round) * 3;  // drawings smaller than the limit
    const rlim_t limit = fits == 0 ? sizes[0] / 2 : (sizes[fits - 1] + sizes[fits]) / 2;
    fs::remove_all(plant.dir("mid"));
    const pid_t child = start_step1_stopping_past(plant.settings, limit);
    const bool stopped = stopped_at_the_limit(child);
    const std::vector<std::string> at_the_kill = entry_names(plant.dir("mid"));
    if (stopped) kill_and_reap(child);
    ASSERT_TRUE(stopped) << "the run ended without writing past the limit";
    // The output being written when the run was killed is a temporary file.
    EXPECT_TRUE(std::any_of(at_the_kill.begin(), at_the_kill.end(), is_temporary));

    for (const std::string& name : entry_names(plant.dir("mid"))) {
      SCOPED_TRACE(name);
      if (is_temporary(name)) {
        EXPECT_FALSE(name.ends_with(".svg")) << "a temporary file looks like a drawing";
        continue;
      }
      ASSERT_TRUE(reference.count(name)) << "unexpected output";
      const std::string written = read_text(plant.dir("mid") / name);
      EXPECT_TRUE(written.ends_with("</ns0:svg>"));
      EXPECT_TRUE(written == reference.at(name)) << "output differs from the undisturbed run";
    }
  }
}

TEST(CrashSafety, TheNextRunRemovesTheLeftOversOfAKilledRunAndNothingElse) {
  Plant plant;
  constexpr int kDrawings = 6;
  for (int i = 0; i < kDrawings; ++i) plant.put("in", "d" + std::to_string(i) + ".svg", display_of(30000, i));
  {
    RecordingView view(plant.settings);
    ASSERT_EQ(_run_sw1_batch_thread(view).success, kDrawings);
  }
  const auto reference = snapshot(plant.dir("mid"));

  // A run killed in the middle of writing its first outputs leaves their temporary files behind.
  const pid_t child = start_step1_stopping_past(plant.settings, sorted_sizes(reference).front() / 2);
  if (stopped_at_the_limit(child)) kill_and_reap(child);
  std::vector<std::string> left_overs;
  for (const std::string& name : entry_names(plant.dir("mid"))) {
    if (is_temporary(name)) left_overs.push_back(name);
  }
  ASSERT_FALSE(left_overs.empty()) << "the killed run left no temporary file";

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
