// The lock that keeps two runs from writing into one output folder at once.
#pragma once

#include <filesystem>
#include <string>

namespace corvane {

// An exclusive lock on a folder for the life of the object. The lock is a file beside the folder,
// ".<folder name>.corvane-lock" in its parent (created when missing), held with the system's file lock,
// so a process that ends in any way, killed included, lets it go; the file itself stays. A folder without
// a name of its own (a drive's or the system's root), or whose parent this user may not write, has the lock
// file ".corvane-lock" inside it instead. Taking a lock this process holds already (for another of its
// runs, such as step 1 of a pipeline whose step 2 writes the same folder) succeeds: a count per lock file.
class FolderLock {
 public:
  // What taking the lock gave.
  enum class State {
    kHeld,        // this process holds the lock
    kBusy,        // another process holds it
    kUnlockable,  // no lock file can be made or locked (nothing writable here, or a file system without
                  // locks): nothing is held, and a run on the folder can write nothing of its own anyway, or
                  // as much as it could before
    kFailed,      // the lock file cannot be used (a link or a folder at its name, ...): see cause()
  };

  // Takes the lock of `folder` without waiting.
  explicit FolderLock(const std::filesystem::path& folder);
  // Lets the lock go unless another holder in this process still has it.
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }
  // Why the lock file cannot be used (kFailed): its path and the cause, in the user's language.
  const std::string& cause() const { return cause_; }
  // The lock file that was opened, or the last one tried; empty when there was none to try.
  const std::filesystem::path& file() const { return file_; }

  // The place of the lock file of `folder` beside it; for a folder without a name, inside it.
  static std::filesystem::path lock_file_beside(const std::filesystem::path& folder);

 private:
  State state_ = State::kUnlockable;
  std::string cause_;
  std::filesystem::path file_;
  std::string identity_;  // of the held lock file, the key of this process's count
};

}  // namespace corvane
