// The output folder's lock: one process at a time, again and again within the holding process, let go
// when its holder ends in any way (SIGKILL included), and a lock file beside the folder that no planted
// link redirects. Other processes are forked children that signal through pipes, never by timing.
#include "common/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "common/files.h"
#include "common/platform/file_lock.h"
#include "test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A forked child that takes the lock of `folder`, says so through a pipe and holds it until it reads a
// byte from another pipe (or is killed).
class HoldingChild {
 public:
  explicit HoldingChild(const fs::path& folder) {
    int said[2];
    int told[2];
    if (pipe(said) != 0 || pipe(told) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(said[0]);
      close(told[1]);
      char state;
      {
        const FolderLock lock(folder);
        state = lock.state() == FolderLock::State::kHeld ? 'h' : 'x';
        if (write(said[1], &state, 1) != 1) _exit(1);
        if (read(told[0], &state, 1) < 0) _exit(1);  // a byte, or the end when the parent goes
      }
      _exit(0);
    }
    close(said[1]);
    close(told[0]);
    said_ = said[0];
    told_ = told[1];
    char state = 0;
    held_ = read(said_, &state, 1) == 1 && state == 'h';
  }
  ~HoldingChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (said_ >= 0) close(said_);
    if (told_ >= 0) close(told_);
  }
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  // Whether the child holds the lock now.
  bool held() const { return held_; }
  // Ends the child: by letting the lock go and exiting, or by SIGKILL. Returns once it has ended.
  void end(bool killed) {
    if (killed) {
      kill(pid_, SIGKILL);
    } else {
      const char go = 'g';
      if (write(told_, &go, 1) != 1) kill(pid_, SIGKILL);
    }
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }

 private:
  pid_t pid_ = -1;
  int said_ = -1;
  int told_ = -1;
  bool held_ = false;
  bool reaped_ = false;
};

// Whether a process other than this one could lock the file `lock_file` now: a forked child opens it
// anew (a lock belongs to an open file, so the child's own open competes with this process's) and tries.
bool another_process_could_lock(const fs::path& lock_file) {
  const pid_t child = fork();
  if (child == 0) {
    platform::LockFile file;
    std::string cause;
    if (platform::open_lock_file(lock_file, file, cause) != platform::LockFileOpening::kOpened) _exit(2);
    _exit(platform::try_lock_file(file, cause) == platform::LockTaking::kTaken ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the child could not open " << lock_file;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FolderLock, AnotherProcessIsRefusedUntilTheHolderLetsGoOrIsKilled) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "holder killed" : "holder lets go");
    testing::TempDir dir;
    const fs::path out = dir.path() / "输出";
    HoldingChild holder(out);
    ASSERT_TRUE(holder.held());
    {
      const FolderLock second(out);
      EXPECT_EQ(second.state(), FolderLock::State::kBusy);
      EXPECT_EQ(second.file(), dir.path() / path_from_utf8(".输出.corvane-lock"));
    }
    holder.end(killed);
    // Nothing to clean up by hand: the next run takes the lock at once, and the file stays.
    const FolderLock next(out);
    EXPECT_EQ(next.state(), FolderLock::State::kHeld);
    EXPECT_TRUE(fs::is_regular_file(next.file()));
  }
}

TEST(FolderLock, HoldsWithinThisProcessCountAndTheLastLetsGo) {
  testing::TempDir dir;
  const fs::path out = dir.path() / "2";
  fs::create_directories(out);
  fs::create_directory_symlink(out, dir.path() / "alias");
  const fs::path lock_file = dir.path() / ".2.corvane-lock";
  std::optional<FolderLock> first(std::in_place, out);
  ASSERT_EQ(first->state(), FolderLock::State::kHeld);
  EXPECT_FALSE(another_process_could_lock(lock_file));
  {
    // The same folder by other names: one lock file, one lock.
    const FolderLock again(out);
    const FolderLock with_separator(dir.path() / "x" / ".." / "2" / "");
    const FolderLock through_link(dir.path() / "alias");
    for (const FolderLock* lock : {&again, &with_separator, &through_link}) {
      EXPECT_EQ(lock->state(), FolderLock::State::kHeld);
      EXPECT_EQ(lock->file(), lock_file);
    }
    first.reset();
    EXPECT_FALSE(another_process_could_lock(lock_file)) << "let go while others in this process hold it";
  }
  EXPECT_TRUE(another_process_could_lock(lock_file));
  EXPECT_TRUE(fs::is_regular_file(lock_file));  // never removed: a waiting run would race with that
}

TEST(FolderLock, TheLockFileStandsBesideTheFolderAndNoLinkIsFollowed) {
  testing::TempDir dir;
  // A folder not made yet gets its parents, so that the lock file has its place; the folder itself is
  // left to the run.
  {
    const FolderLock lock(dir.path() / "a" / "b" / "out");
    EXPECT_EQ(lock.state(), FolderLock::State::kHeld);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "a" / "b" / ".out.corvane-lock"));
    EXPECT_FALSE(fs::exists(dir.path() / "a" / "b" / "out"));
  }
  // A root has no name to put beside it: its lock file is inside.
  EXPECT_EQ(FolderLock::lock_file_beside("/"), fs::path("/.corvane-lock"));

  // A file where the folder should be: no lock file is made, and the run says why the folder fails.
  testing::write_bytes(dir.path() / "blocked", "a file");
  {
    const FolderLock lock(dir.path() / "blocked");
    EXPECT_EQ(lock.state(), FolderLock::State::kUnlockable);
    EXPECT_FALSE(fs::exists(dir.path() / ".blocked.corvane-lock"));
  }

  // Links and folders at the lock file's name are refused, never followed or replaced.
  testing::write_bytes(dir.path() / "victim.txt", "precious");
  struct Planted {
    const char* what;
    const char* folder;
  };
  for (const Planted& p : {Planted{"a link to a file", "linked"}, Planted{"a link to nothing", "dangling"},
                           Planted{"a folder", "foldered"}}) {
    SCOPED_TRACE(p.what);
    const fs::path lock_file = dir.path() / ("." + std::string(p.folder) + ".corvane-lock");
    if (std::string(p.folder) == "linked") fs::create_symlink(dir.path() / "victim.txt", lock_file);
    if (std::string(p.folder) == "dangling") fs::create_symlink(dir.path() / "planted.txt", lock_file);
    if (std::string(p.folder) == "foldered") fs::create_directory(lock_file);
    const FolderLock lock(dir.path() / p.folder);
    EXPECT_EQ(lock.state(), FolderLock::State::kFailed);
    EXPECT_NE(lock.cause().find(path_to_utf8(lock_file)), std::string::npos) << lock.cause();
    EXPECT_EQ(testing::read_bytes(dir.path() / "victim.txt"), "precious");
    EXPECT_FALSE(fs::exists(dir.path() / "planted.txt"));
  }
}

}  // namespace
}  // namespace corvane
