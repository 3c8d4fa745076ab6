// Files and folders the user may not read or write: the command-line tool runs as an unprivileged user
// when the tests run as root (file permissions do not hold for root), so these cases run everywhere.
// Each gives its failure line or is skipped as a lookup, the run goes on, and nothing is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostile_support.h"

namespace corvane::hostile {
namespace {

// The user and group "nobody" of Debian.
constexpr uid_t kUnprivilegedId = 65534;

struct CliRun {
  std::string out;
  int status = -1;
};

// Runs the tool at `tool` with `args` and no run report: through setpriv as "nobody" when this process
// is root, directly otherwise. Standard output is returned; standard error goes to the test's own.
CliRun run_cli_unprivileged(const std::string& tool, const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  if (geteuid() == 0) {
    argv = {"/usr/bin/setpriv",
            "--reuid=" + std::to_string(kUnprivilegedId),
            "--regid=" + std::to_string(kUnprivilegedId),
            "--clear-groups",
            "--",
            tool};
  } else {
    argv = {tool};
  }
  argv.insert(argv.end(), args.begin(), args.end());
  // These cases are about the drawings; the run report beside an output folder (in a folder that the
  // unprivileged user cannot write) is left out.
  argv.push_back("--no-report");
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  int out_pipe[2];
  CliRun run;
  if (pipe(out_pipe) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out_pipe[1], STDOUT_FILENO);
    close(out_pipe[0]);
    close(out_pipe[1]);
    execv(raw[0], raw.data());
    _exit(127);
  }
  close(out_pipe[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<size_t>(n));
  close(out_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A plant whose output folders the unprivileged user may write, with files it may not read or folders
// it may not write as each case needs. Permissions are restored at the end so the folder can go.
class PermissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(geteuid() != 0 || access("/usr/bin/setpriv", X_OK) == 0)
        << "setpriv (util-linux) is needed as root";
    // The tool runs from a copy in the temp folder, which every user can reach, wherever the build is.
    fs::create_directories(plant.dir("tool"));
    fs::copy_file(fs::path(CORVANE_BIN_DIR) / "dcs-corvane-cli", plant.dir("tool") / "dcs-corvane-cli");
    for (const char* folder : {"in", "native", "mid", "sama", "out"})
      fs::create_directories(plant.dir(folder));
    for (const char* folder : {"mid", "out"}) chmod(plant.dir(folder).c_str(), 0777);
  }
  CliRun run_cli(const std::vector<std::string>& args) const {
    return run_cli_unprivileged(path_to_utf8(plant.dir("tool") / "dcs-corvane-cli"), args);
  }
  void TearDown() override {
    for (const fs::path& path : locked_) chmod(path.c_str(), fs::is_directory(path) ? 0777 : 0644);
  }
  // Takes every permission from a file (0) or the write permission from a folder (0555).
  void lock(const fs::path& path) {
    ASSERT_EQ(chmod(path.c_str(), fs::is_directory(path) ? 0555 : 0), 0);
    locked_.push_back(path);
  }
  // The line of one file in the printed run log.
  static std::string printed_line(const std::string& out, std::string_view name) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(out.substr(start, end - start));
    }
    return line_for(lines, name);
  }

  Plant plant;

 private:
  std::vector<fs::path> locked_;
};

const std::string kPermissionDisplay =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"300\">"
    "<rect id=\"dev\" x=\"100\" y=\"100\" width=\"20\" height=\"20\" /></svg>";

TEST_F(PermissionTest, UnreadableDisplayAndNativeFileFailTheirDisplayAndTheRunGoesOn) {
  plant.put("in", "locked.svg", kPermissionDisplay);
  plant.put("in", "paired.svg", kPermissionDisplay);
  plant.put("in", "plain.svg", kPermissionDisplay);
  plant.put("native", "paired.gbp",
            "<graphic>\n<rect x=\"100\" y=\"100\" x1=\"0\" y1=\"0\" x2=\"20\" y2=\"20\" "
            "udefpros=\"IF((10LAB20AA101.ZO==1))\"/>\n</graphic>");
  lock(plant.dir("in") / "locked.svg");
  lock(plant.dir("native") / "paired.gbp");

  const CliRun run = run_cli({"step1", "--svg-dir", plant.settings.sw1_svg_dir, "--gbp-dir",
                              plant.settings.sw1_gbp_dir, "--out-dir", plant.settings.sw1_out_dir});
  EXPECT_EQ(run.status, 1) << run.out;
  const std::string locked = printed_line(run.out, "locked.svg");
  EXPECT_NE(locked.find("] 失败 locked.svg: 无法读取文件 " + path_to_utf8(plant.dir("in") / "locked.svg") +
                        ": Permission denied"),
            std::string::npos)
      << run.out;
  // A native file that cannot be read fails its display: converting it without its objects would
  // quietly give a drawing with no devices.
  const std::string paired = printed_line(run.out, "paired.svg");
  EXPECT_NE(paired.find("] 失败 paired.svg: 无法读取文件 " +
                        path_to_utf8(plant.dir("native") / "paired.gbp") + ": Permission denied"),
            std::string::npos)
      << run.out;
  EXPECT_NE(printed_line(run.out, "plain.svg").find("] 成功 plain.svg"), std::string::npos) << run.out;
  EXPECT_EQ(entry_names(plant.dir("mid")), std::vector<std::string>{"plain.svg"});
}

// One function block of a sheet that gives `point` as the motor's running state for the pin `pin`.
std::string motor_sheet(std::string_view pin, std::string_view point) {
  return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<itemGroup id=\"b\" utype=\"MotorCtrl\" "
         "udefpros=\"[Name@l@@1@@P1@[AlgStOut@l@@1@@" +
         std::string(pin) + "@[Running@l@@1@@UNIT1:" + std::string(point) + "@\">\n</itemGroup>\n";
}

TEST_F(PermissionTest, AnUnreadableLibraryFileIsSkippedAndTheDrawingStillConverts) {
  plant.put("sama", "domain021/drop001/SAMA0210010101.gbp", motor_sheet("g1p0101o1", "10HFB10AP101ZS"));
  plant.put("sama", "domain021/drop001/SAMA0210010102.gbp", motor_sheet("g1p0102o1", "10HFB10AP102ZS"));
  lock(plant.dir("sama") / "domain021/drop001/SAMA0210010102.gbp");
  plant.put("mid", "drawing.svg",
            "<?xml version='1.0' encoding='utf-8'?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\">"
            "<rect id=\"a\" x=\"10\" y=\"10\" width=\"40\" height=\"40\" popup=\"MOTOR\" "
            "gbp_udef=\"IF((G1P0101O1==1))\" raw_domain=\"COM21\" />"
            "<rect id=\"b\" x=\"90\" y=\"10\" width=\"40\" height=\"40\" popup=\"MOTOR\" "
            "gbp_udef=\"IF((G1P0102O1==1))\" raw_domain=\"COM21\" /></svg>");

  const CliRun run =
      run_cli({"step2", "--raw-dir", plant.settings.sw2_raw_dir, "--sama-dir", plant.settings.sw2_sama_dir,
               "--out-dir", plant.settings.sw2_out_dir, "--prefix", "DCS05.", "--no-pinyin"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(printed_line(run.out, "drawing.svg").find("] 成功 drawing.svg"), std::string::npos) << run.out;
  const std::string out = plant.get("out", "drawing.svg");
  EXPECT_NE(out.find("DCS05.10HFB10AP101ZS"), std::string::npos) << out;
  // Nothing of the unreadable sheet was read, neither by the pin map nor by the library scan.
  EXPECT_EQ(out.find("10HFB10AP102ZS"), std::string::npos) << out;
}

TEST_F(PermissionTest, AnUnwritableOutputFolderFailsEachDrawingAndKeepsWhatItHolds) {
  plant.put("in", "a.svg", kPermissionDisplay);
  plant.put("in", "b.svg", kPermissionDisplay);
  plant.put("mid", "a.svg", "an earlier output");
  plant.put("mid", "c.svg", kPermissionDisplay);
  plant.put("out", "c.svg", "an earlier output");
  const auto before = snapshot(plant.root.path());
  lock(plant.dir("mid"));
  lock(plant.dir("out"));

  struct OutputCase {
    const char* what;
    std::vector<std::string> args;
    fs::path out_dir;
    std::vector<std::string> names;
  };
  const OutputCase cases[] = {
      {"step 1",
       {"step1", "--svg-dir", plant.settings.sw1_svg_dir, "--gbp-dir", plant.settings.sw1_gbp_dir,
        "--out-dir", plant.settings.sw1_out_dir},
       plant.dir("mid"),
       {"a.svg", "b.svg"}},
      {"step 2",
       {"step2", "--raw-dir", plant.settings.sw2_raw_dir, "--sama-dir", plant.settings.sw2_sama_dir,
        "--out-dir", plant.settings.sw2_out_dir, "--no-pinyin"},
       plant.dir("out"),
       {"c.svg"}},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CliRun run = run_cli(c.args);
    EXPECT_EQ(run.status, 1) << run.out;
    for (const std::string& name : c.names) {
      EXPECT_NE(printed_line(run.out, name)
                    .find("] 失败 " + name + ": 无法写入文件 " + path_to_utf8(c.out_dir / name) +
                          ": Permission denied"),
                std::string::npos)
          << run.out;
    }
  }
  EXPECT_TRUE(snapshot(plant.root.path()) == before);
  EXPECT_FALSE(has_temp_files(plant.root.path()));
}

}  // namespace
}  // namespace corvane::hostile
