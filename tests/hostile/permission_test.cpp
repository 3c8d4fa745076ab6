// Files and folders the user may not read or write: the command-line tool runs as an unprivileged user
// when the tests run as root (file permissions do not hold for root), so these cases run everywhere.
// Each gives its failure line or is skipped as a lookup, the run goes on, and nothing is lost. A program
// folder that cannot be written sends the program's own files to the per-user folder.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dcs_corvane/app/own_files.h"
#include "hostile_support.h"

namespace corvane::hostile {
namespace {

// The user and group "nobody" of Debian.
constexpr uid_t kUnprivilegedId = kNobodyId;

// The entries of an output folder but its lock file, which a run as "nobody" makes inside the folder:
// the plant's folder above it belongs to root and cannot take it.
std::vector<std::string> entries_but_lock(const fs::path& dir) {
  std::vector<std::string> names = entry_names(dir);
  std::erase(names, ".corvane-lock");
  return names;
}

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
  // Takes every permission from a file (0) or the write permission from a folder (0555); with `all`, every
  // permission from a folder too.
  void lock(const fs::path& path, bool all = false) {
    ASSERT_EQ(chmod(path.c_str(), fs::is_directory(path) && !all ? 0555 : 0), 0);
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
                        ": 权限不足"),
            std::string::npos)
      << run.out;
  // A native file that cannot be read fails its display: converting it without its objects would
  // quietly give a drawing with no devices.
  const std::string paired = printed_line(run.out, "paired.svg");
  EXPECT_NE(paired.find("] 失败 paired.svg: 无法读取文件 " +
                        path_to_utf8(plant.dir("native") / "paired.gbp") + ": 权限不足"),
            std::string::npos)
      << run.out;
  EXPECT_NE(printed_line(run.out, "plain.svg").find("] 成功 plain.svg"), std::string::npos) << run.out;
  EXPECT_EQ(entries_but_lock(plant.dir("mid")), std::vector<std::string>{"plain.svg"});
}

TEST_F(PermissionTest, AnUnreadableLibraryFileIsSkippedAndCountedAndTheDrawingStillConverts) {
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
  // The drawing is written, but its tags may lack what the sheet held: the run says so in its status.
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(printed_line(run.out, "drawing.svg").find("] 成功 drawing.svg"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("] SAMA 文件读取失败 1 个\n"), std::string::npos) << run.out;
  const std::string out = plant.get("out", "drawing.svg");
  EXPECT_NE(out.find("DCS05.10HFB10AP101ZS"), std::string::npos) << out;
  // Nothing of the unreadable sheet was read, neither by the pin map nor by the library scan.
  EXPECT_EQ(out.find("10HFB10AP102ZS"), std::string::npos) << out;
}

TEST_F(PermissionTest, ALibraryFolderThatCannotBeListedStopsStep2BeforeAnyDrawing) {
  plant.put("sama", "SAMA0210010101.gbp", motor_sheet("g1p0101o1", "10HFB10AP101ZS"));
  plant.put("mid", "drawing.svg", kPermissionDisplay);
  lock(plant.dir("sama"), /*all=*/true);

  const CliRun run =
      run_cli({"step2", "--raw-dir", plant.settings.sw2_raw_dir, "--sama-dir", plant.settings.sw2_sama_dir,
               "--out-dir", plant.settings.sw2_out_dir, "--no-pinyin"});
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("] [错误] SAMA 逻辑图库目录不存在或不可读: " + plant.settings.sw2_sama_dir + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(printed_line(run.out, "drawing.svg"), "") << run.out;
  EXPECT_TRUE(entry_names(plant.dir("out")).empty());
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
      EXPECT_NE(
          printed_line(run.out, name)
              .find("] 失败 " + name + ": 无法写入文件 " + path_to_utf8(c.out_dir / name) + ": 权限不足"),
          std::string::npos)
          << run.out;
    }
  }
  EXPECT_TRUE(snapshot(plant.root.path()) == before);
  EXPECT_FALSE(has_temp_files(plant.root.path()));
}

// Runs `body` in a child process as "nobody" when this process is root (so that folder permissions
// hold), as this user otherwise; returns what the body returned.
std::string unprivileged(const std::function<std::string()>& body) {
  return in_child(drop_root_to_nobody, body).value_or("child failed");
}

std::string described(const OwnFilesFolder& own) {
  return path_to_utf8(own.dir) + (own.per_user ? " per-user" : " program") +
         (own.writable ? " writable" : " read-only");
}

TEST_F(PermissionTest, OwnFilesGoToTheUserFolderOnlyWhenTheProgramFolderCannotBeWritten) {
  const fs::path program = plant.dir("program");
  const fs::path user = plant.dir("home") / "config" / "dcs-corvane";
  fs::create_directories(program);
  fs::create_directories(plant.dir("home"));
  chmod(program.c_str(), 0777);
  chmod(plant.dir("home").c_str(), 0777);

  EXPECT_EQ(unprivileged([&] { return described(choose_own_files_folder(program, user, true)); }),
            path_to_utf8(program) + " program writable");
  EXPECT_FALSE(fs::exists(user));
  EXPECT_TRUE(entry_names(program).empty());  // the probe is removed again

  lock(program);
  // The tool only reads: nothing is created for it.
  EXPECT_EQ(unprivileged([&] { return described(choose_own_files_folder(program, user, false)); }),
            path_to_utf8(user) + " per-user writable");
  EXPECT_FALSE(fs::exists(user));
  EXPECT_EQ(unprivileged([&] { return described(choose_own_files_folder(program, user, true)); }),
            path_to_utf8(user) + " per-user writable");
  EXPECT_TRUE(fs::is_directory(user));

  // Not even the per-user folder can be written: the window reports it instead of losing the files.
  const fs::path locked_user = plant.dir("home") / "locked" / "dcs-corvane";
  fs::create_directories(locked_user.parent_path());
  lock(locked_user.parent_path());
  EXPECT_EQ(unprivileged([&] { return described(choose_own_files_folder(program, locked_user, true)); }),
            path_to_utf8(locked_user) + " per-user read-only");
}

TEST_F(PermissionTest, AReadOnlyDemoPlantIsCopiedOnceToTheDocumentsFolder) {
  const fs::path demo = plant.dir("program") / "demo_plant";
  const fs::path documents = plant.dir("documents");
  write_text(demo / "svg" / "画面.svg", kPermissionDisplay);
  fs::create_directories(documents);
  for (const fs::path& dir : {demo, documents}) chmod(dir.c_str(), 0777);
  const fs::path copy = documents / "DcsCorvane" / "demo_plant";
  const auto choice = [&](bool may_copy) {
    return unprivileged([&] {
      const BaseFolderChoice base = writable_demo_plant(demo, documents, may_copy);
      std::string text = path_to_utf8(base.dir) + (base.copied_now ? " copied" : "") + base.problem;
      // The copy is the user's to change, though the original was read-only.
      if (base.copied_now && (!folder_is_writable(base.dir / "svg") ||
                              access((base.dir / "svg" / "画面.svg").c_str(), W_OK) != 0)) {
        text += " read-only";
      }
      return text;
    });
  };
  EXPECT_EQ(choice(true), path_to_utf8(demo));  // writable: used where it is (as "nobody" once unlocked)

  chmod((demo / "svg" / "画面.svg").c_str(), 0444);
  lock(demo);
  EXPECT_EQ(choice(false), path_to_utf8(demo));  // the tool never copies
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(choice(true), path_to_utf8(copy) + " copied");
  EXPECT_EQ(read_text(copy / "svg" / "画面.svg"), kPermissionDisplay);
  EXPECT_EQ(entry_names(copy.parent_path()), std::vector<std::string>{"demo_plant"});  // no partial copy
  write_text(copy / "svg" / "画面.svg", "the engineer's own edit");
  EXPECT_EQ(choice(true), path_to_utf8(copy));  // once: a later start uses it as it is
  EXPECT_EQ(choice(false), path_to_utf8(copy));
  EXPECT_EQ(read_text(copy / "svg" / "画面.svg"), "the engineer's own edit");
}

TEST_F(PermissionTest, TheToolReadsTheSettingsFromTheUserFolderWhenItsFolderCannotBeWritten) {
  plant.put("in", "a.svg", kPermissionDisplay);
  const auto settings_text = [&](std::string_view out) {
    return "{\"sw1_svg_dir\": \"" + plant.settings.sw1_svg_dir + "\", \"sw1_gbp_dir\": \"" +
           plant.settings.sw1_gbp_dir + "\", \"sw1_out_dir\": \"" + path_to_utf8(plant.dir(out)) + "\"}";
  };
  fs::create_directories(plant.dir("decoy"));
  chmod(plant.dir("decoy").c_str(), 0777);
  plant.put("tool", "dcs_corvane_config.json", settings_text("decoy"));
  plant.put("config/dcs-corvane", "dcs_corvane_config.json", settings_text("mid"));
  lock(plant.dir("tool"));
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = before != nullptr ? before : "";
  setenv("XDG_CONFIG_HOME", path_to_utf8(plant.dir("config")).c_str(), 1);
  const CliRun run = run_cli({"step1"});
  if (before != nullptr) {
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(entries_but_lock(plant.dir("mid")), std::vector<std::string>{"a.svg"});
  EXPECT_TRUE(entry_names(plant.dir("decoy")).empty());
}

}  // namespace
}  // namespace corvane::hostile
