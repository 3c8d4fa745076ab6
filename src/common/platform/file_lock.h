// Exclusive locks on files that the system drops when their holder ends in any way, killed included.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvane::platform {

// An open lock file.
struct LockFile {
  std::intptr_t handle = -1;  // the descriptor (POSIX) or HANDLE (Windows); -1 when closed
  std::string identity;       // the file's device and number: one text for every path that names the file
};

// How opening a lock file went.
enum class LockFileOpening {
  kOpened,
  kNotPermitted,  // the user may not create the file there (a folder not writable, a read-only disk) or read
                  // it
  kFailed,        // anything else, a link or a folder at the name included
};

// Opens the lock file `path` for reading, creating it empty where it is missing (hidden on Windows),
// without following a link at the name (POSIX: O_NOFOLLOW, close-on-exec so that no started program keeps
// the lock; Windows: the name itself, a handle no child inherits); anything but a regular file there fails.
// The cause of a failure in the user's language.
LockFileOpening open_lock_file(const std::filesystem::path& path, LockFile& file, std::string& cause);

// How taking a lock went.
enum class LockTaking {
  kTaken,
  kHeld,         // another open file of it holds the lock (another process, or another open in this one)
  kUnsupported,  // the file system keeps no locks
  kFailed,
};

// Takes the exclusive lock of the open file without waiting (POSIX: flock with LOCK_EX and LOCK_NB;
// Windows: LockFileEx with LOCKFILE_EXCLUSIVE_LOCK and LOCKFILE_FAIL_IMMEDIATELY). It lasts until
// close_lock_file or the end of the process. The cause of a failure in the user's language.
LockTaking try_lock_file(const LockFile& file, std::string& cause);

// Lets the lock go and closes the file; the file stays on the disk.
void close_lock_file(LockFile& file);

}  // namespace corvane::platform
