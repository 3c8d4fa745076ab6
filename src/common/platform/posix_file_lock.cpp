// Lock files on POSIX systems: open without following links, flock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/platform/file_lock.h"
#include "common/platform/files.h"

namespace corvane::platform {

LockFileOpening open_lock_file(const std::filesystem::path& path, LockFile& file, std::string& cause) {
  // Reading is all a lock needs, so a lock file made by another user serves as well. O_NONBLOCK: a fifo
  // planted at the name must not hold the run up (it is refused below).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == ELOOP) {
      cause = "该位置是一个链接，不是锁文件";
      return LockFileOpening::kFailed;
    }
    cause = error_text(std::error_code(error, std::generic_category()), path);
    return error == EACCES || error == EPERM || error == EROFS ? LockFileOpening::kNotPermitted
                                                               : LockFileOpening::kFailed;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    cause = "该位置不是普通文件，不是锁文件";
    ::close(fd);
    return LockFileOpening::kFailed;
  }
  file.handle = fd;
  file.identity = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  return LockFileOpening::kOpened;
}

LockTaking try_lock_file(const LockFile& file, std::string& cause) {
  const int fd = static_cast<int>(file.handle);
  int result;
  while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (result == 0) return LockTaking::kTaken;
  const int error = errno;
  if (error == EWOULDBLOCK) return LockTaking::kHeld;
  cause = error_text(std::error_code(error, std::generic_category()), {});
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL
             ? LockTaking::kUnsupported
             : LockTaking::kFailed;
}

void close_lock_file(LockFile& file) {
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = -1;
}

}  // namespace corvane::platform
