// A disk that fills while a run writes: each drawing that no longer fits fails with its line, the run
// goes on, and no partial file stays. A file-size limit in a child process stands in for the full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostile_support.h"

namespace corvane::hostile {
namespace {

// Runs `step` over the plant in a child process whose files may not grow past `max_file_bytes`, and
// returns the lines it logged (handed back through a pipe, which the limit does not cover).
std::vector<std::string> run_with_file_size_limit(const Plant& plant, Step step, rlim_t max_file_bytes) {
  int lines_pipe[2];
  if (pipe(lines_pipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(lines_pipe[0]);
    // Without this, a write past the limit kills the process instead of failing with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{max_file_bytes, max_file_bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    RecordingView view(plant.settings);
    step == Step::kStep1 ? _run_sw1_batch_thread(view) : _run_sw2_batch_thread(view);
    std::string text;
    for (const std::string& line : view.lines(step)) text += line + '\x1e';
    write_all(lines_pipe[1], text);
    _exit(0);
  }
  close(lines_pipe[1]);
  const std::string text = read_all(lines_pipe[0]);
  close(lines_pipe[0]);
  waitpid(child, nullptr, 0);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\x1e', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A display of about `elements` x 80 bytes.
std::string display_of(int elements) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (int i = 0; i < elements; ++i) {
    svg += "<rect id=\"r" + std::to_string(i) + "\" x=\"" + std::to_string(i % 1900) + "\" y=\"" +
           std::to_string(i % 1000) + "\" width=\"3\" height=\"3\" fill=\"#123456\" />\n";
  }
  return svg + "</svg>";
}

TEST(DiskFull, ADrawingThatNoLongerFitsFailsWithItsLineAndLeavesNoPartialFile) {
  constexpr rlim_t kLimit = 256 * 1024;
  Plant plant;
  plant.put("in", "small_a.svg", display_of(10));
  plant.put("in", "large.svg", display_of(20000));  // about 1.6 MB: stops at the limit
  plant.put("in", "small_b.svg", display_of(10));
  plant.put("mid", "large.svg", "the output of an earlier run");

  for (const Step step : {Step::kStep1, Step::kStep2}) {
    SCOPED_TRACE(step == Step::kStep1 ? "step 1" : "step 2");
    if (step == Step::kStep2) {
      // Step 2 reads what step 1 wrote without a limit.
      RecordingView unlimited(plant.settings);
      ASSERT_EQ(_run_sw1_batch_thread(unlimited).success, 3);
      plant.put("out", "large.svg", "the output of an earlier run");
    }
    const fs::path out_dir = plant.dir(step == Step::kStep1 ? "mid" : "out");
    const std::vector<std::string> lines = run_with_file_size_limit(plant, step, kLimit);
    const std::string large = line_for(lines, "large.svg");
    EXPECT_NE(
        large.find("] 失败 large.svg: 无法写入文件 " + path_to_utf8(out_dir / "large.svg") + ": 文件过大"),
        std::string::npos)
        << ::testing::PrintToString(lines);
    for (const char* name : {"small_a.svg", "small_b.svg"}) {
      EXPECT_NE(line_for(lines, name).find("] 成功 "), std::string::npos) << ::testing::PrintToString(lines);
      EXPECT_TRUE(read_text(out_dir / name).ends_with("svg>")) << name;
    }
    // The earlier output stays as it was; no temporary file is left.
    EXPECT_EQ(read_text(out_dir / "large.svg"), "the output of an earlier run");
    EXPECT_FALSE(has_temp_files(plant.root.path()));
  }
}

}  // namespace
}  // namespace corvane::hostile
