// SIGINT and SIGTERM on POSIX systems: the signal handler only counts and writes a byte to a pipe; a
// watcher thread does whatever a second signal asks for outside the handler.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "common/platform/interrupt.h"

namespace corvane::platform {
namespace {

std::atomic<int> interrupts{0};
int wake_pipe[2] = {-1, -1};
void (*second_action)() = nullptr;
int forced_status = 2;

// Async-signal-safe: a lock-free counter and write(2) only.
extern "C" void on_signal(int) {
  const int saved_errno = errno;
  interrupts.fetch_add(1);
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void watch_for_second_interrupt() {
  char byte = 0;
  for (;;) {
    const ssize_t n = ::read(wake_pipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (interrupts.load() < 2) continue;
    stop_temp_creation();
    if (second_action != nullptr) second_action();
    ::_exit(forced_status);
  }
}

}  // namespace

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

void install_interrupt_handlers(void (*on_second)(), int status) {
  if (wake_pipe[0] >= 0) return;
  if (::pipe2(wake_pipe, O_CLOEXEC) != 0) return;
  second_action = on_second;
  forced_status = status;
  std::thread(watch_for_second_interrupt).detach();
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on as if nothing happened; the run looks at the flag itself.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool interrupt_requested() { return interrupts.load() > 0; }

}  // namespace corvane::platform
