// Parallel step 1 against a sequential run over the demo plant: same bytes out, same run log, same order.
#include <gtest/gtest.h>

#include <map>

#include "common/regex.h"
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/ordered_parallel.h"
#include "workbench_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::mask_seconds;
using test::read_text;
using test::RecordingView;
using test::TempDir;
using test::write_text;

// A view whose jump prefix changes after a few per-file reads, as an edit during a run would.
class PrefixEditingView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  Settings current_settings() override {
    // The first read is the run's start; reads 2.. are one per file, in listing order.
    if (++reads == 4) settings.sw1_jump_prefix = "/edited/";
    return settings;
  }
  int reads = 0;
};

// Every file below `dir` by its relative path, with its bytes.
std::map<std::string, std::string> folder_contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) out[path_to_utf8(fs::relative(entry.path(), dir))] = read_text(entry.path());
  }
  return out;
}

struct RunRecord {
  std::vector<std::string> lines;
  std::vector<std::string> events;
  std::map<std::string, std::string> outputs;
  RunSummary summary;
};

// Runs step 1 over a copy of the demo plant with more drawings than threads, and one broken drawing.
RunRecord run_demo_step1(int workers) {
  TempDir root;
  const fs::path demo = fs::path(CORVANE_SOURCE_DIR) / "examples" / "demo_plant";
  fs::copy(demo, root.path() / "plant", fs::copy_options::recursive);
  const fs::path svg_dir = root.path() / "plant" / "svg";
  // Copies under other names pair with the same native files by substring, so every file does work.
  int copy = 0;
  for (const auto& entry : std::vector<fs::path>{svg_dir / "coal_mill.svg", svg_dir / "main_steam.svg"}) {
    for (int k = 0; k < 4; ++k) {
      fs::copy_file(entry, svg_dir / (entry.stem().string() + "_" + std::to_string(copy++) + ".svg"));
    }
  }
  write_text(svg_dir / path_from_utf8("broken_坏图.svg"), test::kBrokenSvg);

  Settings settings;
  settings.sw1_svg_dir = path_to_utf8(svg_dir);
  settings.sw1_gbp_dir = path_to_utf8(root.path() / "plant" / "project");
  settings.sw1_out_dir = path_to_utf8(root.path() / "out");
  settings.sw1_jump_prefix = "/plant/";
  PrefixEditingView view(settings);
  RunRecord record;
  record.summary = _run_sw1_batch_thread(view, nullptr, workers);
  for (const std::string& line : view.lines(Step::kStep1)) {
    // Output paths hold the temp folder's name, which differs between the two runs.
    std::string masked = mask_seconds(line);
    const std::string root_text = path_to_utf8(root.path());
    for (size_t at; (at = masked.find(root_text)) != std::string::npos;)
      masked.replace(at, root_text.size(), "ROOT");
    record.lines.push_back(masked);
  }
  record.events = view.events;
  record.outputs = folder_contents(root.path() / "out");
  return record;
}

TEST(ParallelStep1, WritesTheSameBytesAndTheSameLogInTheSameOrderAsASequentialRun) {
  const RunRecord sequential = run_demo_step1(1);
  const RunRecord parallel = run_demo_step1(4);

  ASSERT_EQ(sequential.summary.total, 14);
  EXPECT_EQ(sequential.summary.success, 13);
  EXPECT_EQ(parallel.summary.success, sequential.summary.success);
  EXPECT_EQ(parallel.lines, sequential.lines);
  // Progress values and log entries interleave exactly as in the sequential run.
  EXPECT_EQ(parallel.events, sequential.events);
  ASSERT_EQ(sequential.outputs.size(), 13u);
  ASSERT_EQ(parallel.outputs.size(), sequential.outputs.size());
  for (const auto& [name, bytes] : sequential.outputs) {
    ASSERT_TRUE(parallel.outputs.contains(name)) << name;
    EXPECT_TRUE(parallel.outputs.at(name) == bytes) << name << " differs";
  }
  // The prefix edit reached the later files in both runs alike (and so it shows in some output).
  bool edited = false;
  for (const auto& [name, bytes] : sequential.outputs) edited |= bytes.find("/edited/") != std::string::npos;
  EXPECT_TRUE(edited);
}

TEST(ParallelStep1, OrderedRunnerEmitsInIndexOrderAndKeepsAtMostTheWindowInFlight) {
  constexpr int kTotal = 40;
  constexpr int kWindow = 6;
  std::vector<int> dispatched;
  std::vector<int> emitted;
  run_in_file_order<int>(
      kTotal, 3, kWindow,
      [&](int i) {
        dispatched.push_back(i);
        EXPECT_LE(static_cast<int>(dispatched.size() - emitted.size()), kWindow);
      },
      [](int i) {
        // Later jobs finish sooner, so results arrive out of order.
        std::this_thread::sleep_for(std::chrono::microseconds((kTotal - i) * 50));
        return i * i;
      },
      [&](int i, int& result) {
        EXPECT_EQ(result, i * i);
        emitted.push_back(i);
      });
  std::vector<int> expected(kTotal);
  for (int i = 0; i < kTotal; ++i) expected[i] = i;
  EXPECT_EQ(dispatched, expected);
  EXPECT_EQ(emitted, expected);
}

TEST(ParallelStep1, AFailingEmitStopsTheRunAfterTheJobsInFlightFinish) {
  std::atomic<int> finished{0};
  EXPECT_THROW(run_in_file_order<int>(
                   100, 2, 4, [](int) {},
                   [&](int i) {
                     ++finished;
                     return i;
                   },
                   [](int i, int&) {
                     if (i == 3) throw std::runtime_error("view gone");
                   }),
               std::runtime_error);
  // Nothing beyond the window was started, and the pool was joined before the throw left the call.
  EXPECT_LE(finished.load(), 8);
}

}  // namespace
}  // namespace corvane
