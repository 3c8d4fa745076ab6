// The process on POSIX systems: /proc for the executable, a null signal for liveness, glibc's backtrace for
// the trace.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

#include "common/platform/process.h"

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#endif

namespace corvane::platform {
namespace {

#if defined(__GLIBC__)
// backtrace_symbols gives "binary(mangled+0x1f) [0xaddr]"; the demangled name is what a reader needs.
std::string demangle_frame(const char* frame) {
  std::string text = frame;
  const size_t open = text.find('(');
  const size_t plus = text.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return text;
  const std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                              std::free);
  if (status != 0 || !name) return text;
  return text.substr(0, open + 1) + name.get() + text.substr(plus);
}
#endif

// The clean-ups of one thread, run when its thread-local storage is destroyed.
struct ThreadExitList {
  std::vector<std::pair<void (*)(void*), void*>> cleanups;
  ~ThreadExitList() {
    for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) it->first(it->second);
  }
};

}  // namespace

void at_thread_exit(void (*cleanup)(void*), void* data) {
  thread_local ThreadExitList list;
  list.cleanups.emplace_back(cleanup, data);
}

std::filesystem::path executable_path() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }

bool process_is_running(long long pid) {
  // kill() with 0 or a negative id addresses process groups: never let such an id through.
  if (pid <= 0 || pid > static_cast<long long>(std::numeric_limits<pid_t>::max())) return false;
  // EPERM: the process exists but belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string stack_trace() {
  std::string trace;
#if defined(__GLIBC__)
  void* frames[64];
  const int count = backtrace(frames, 64);
  if (count <= 0) return "";
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  if (!symbols) return "";
  // Frame 0 is this function itself.
  for (int i = 1; i < count; ++i) {
    trace += "  #" + std::to_string(i - 1) + " " + demangle_frame(symbols.get()[i]) + "\n";
  }
#endif
  return trace;
}

}  // namespace corvane::platform
