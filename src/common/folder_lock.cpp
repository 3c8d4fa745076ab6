// The output folder's lock: a lock file beside the folder, one system lock per process with a count of
// the holders in it.
#include "common/folder_lock.h"

#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "common/files.h"
#include "common/platform/file_lock.h"
#include "common/platform/files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLockSuffix = ".corvane-lock";

// The locks this process holds, by the identity of their lock file (so that every path of one folder,
// through a link or in another case on Windows, counts as one), each with its number of holders.
struct HeldLock {
  platform::LockFile file;
  int holders = 0;
};

struct HeldLocks {
  std::mutex mutex;
  std::map<std::string, HeldLock> by_identity;
};

// Never destroyed: a lock may be let go while the process ends.
HeldLocks& held_locks() {
  static HeldLocks* held = new HeldLocks;
  return *held;
}

// The folder as a full path without "." or ".." and without a trailing separator, links resolved as far
// as the folder exists, so that one folder has one lock file whichever way it is named.
fs::path normal_folder(const fs::path& folder) {
  const fs::path absolute = absolute_folder(folder);
  std::error_code ec;
  fs::path normal = fs::weakly_canonical(absolute, ec);
  if (ec || normal.empty()) return absolute;
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

// Whether the folder has a name of its own and a parent to hold its lock file.
bool has_own_name(const fs::path& normal) { return normal.has_relative_path() && normal.has_filename(); }

// The lock file of a folder inside it.
fs::path lock_file_inside(const fs::path& normal) { return normal / path_from_utf8(kLockSuffix); }

// The lock file of the folder `normal` (as normal_folder gives it) beside it, or inside it without a name.
fs::path lock_file_of(const fs::path& normal) {
  if (!has_own_name(normal)) return lock_file_inside(normal);
  std::string name = ".";
  name += path_to_utf8(normal.filename());
  name += kLockSuffix;
  return normal.parent_path() / path_from_utf8(name);
}

}  // namespace

fs::path FolderLock::lock_file_beside(const fs::path& folder) { return lock_file_of(normal_folder(folder)); }

FolderLock::FolderLock(const fs::path& folder) {
  const fs::path normal = normal_folder(folder);
  std::vector<fs::path> places;
  std::error_code ec;
  // A file where the folder should be: no run can write there, and no lock file is left for it.
  const fs::file_status status = fs::status(platform::extended_length_path(normal), ec);
  if (fs::exists(status) && !fs::is_directory(status)) return;
  if (has_own_name(normal)) {
    // The parent of a folder that is not there yet is made now (the run would make it next).
    if (create_folders(normal.parent_path()).empty()) places.push_back(lock_file_of(normal));
    // Where the parent is closed to this user, the folder itself may still be written.
    if (fs::is_directory(status)) places.push_back(lock_file_inside(normal));
  } else {
    places.push_back(lock_file_inside(normal));
  }

  HeldLocks& held = held_locks();
  const std::lock_guard<std::mutex> guard(held.mutex);
  for (const fs::path& place : places) {
    file_ = place;
    platform::LockFile opened;
    std::string cause;
    const platform::LockFileOpening opening = platform::open_lock_file(place, opened, cause);
    if (opening == platform::LockFileOpening::kNotPermitted) continue;
    if (opening == platform::LockFileOpening::kFailed) {
      state_ = State::kFailed;
      cause_ = "锁文件 " + path_to_utf8(place) + ": " + cause;
      return;
    }
    if (auto it = held.by_identity.find(opened.identity); it != held.by_identity.end()) {
      // Held by another run of this process already: one system lock serves both.
      platform::close_lock_file(opened);
      ++it->second.holders;
      identity_ = it->first;
      state_ = State::kHeld;
      return;
    }
    switch (platform::try_lock_file(opened, cause)) {
      case platform::LockTaking::kTaken:
        identity_ = opened.identity;
        held.by_identity.emplace(identity_, HeldLock{opened, 1});
        state_ = State::kHeld;
        return;
      case platform::LockTaking::kHeld:
        state_ = State::kBusy;
        break;
      case platform::LockTaking::kUnsupported:
        state_ = State::kUnlockable;
        break;
      case platform::LockTaking::kFailed:
        state_ = State::kFailed;
        cause_ = "锁文件 " + path_to_utf8(place) + ": " + cause;
        break;
    }
    platform::close_lock_file(opened);
    return;
  }
  state_ = State::kUnlockable;
}

FolderLock::~FolderLock() {
  if (identity_.empty()) return;
  HeldLocks& held = held_locks();
  const std::lock_guard<std::mutex> guard(held.mutex);
  const auto it = held.by_identity.find(identity_);
  if (it == held.by_identity.end() || --it->second.holders > 0) return;
  platform::close_lock_file(it->second.file);
  held.by_identity.erase(it);
}

}  // namespace corvane
