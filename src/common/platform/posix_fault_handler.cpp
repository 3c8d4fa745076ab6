// Fault signals on POSIX systems: a handler on an alternate stack records the fault, then the signal's
// default action ends the process (with its core dump where the system keeps one).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/platform/fault_handler.h"
#include "common/platform/process.h"

namespace corvane::platform {
namespace {

void (*recorder)(const Fault&) = nullptr;
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

const char* signal_name(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    default:
      return "SIGFPE";
  }
}

const char* signal_words(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "访问违例 (无效的内存地址)";
    case SIGBUS:
      return "总线错误";
    case SIGILL:
      return "非法指令";
    default:
      return "算术异常";
  }
}

extern "C" void on_fault(int signal, siginfo_t* info, void* context) {
  // The record may allocate; a fault inside the allocator could leave it waiting for ever.
  ::alarm(10);
  if (recorder != nullptr) {
    char address[64];
    std::snprintf(address, sizeof address, "，地址 %p", info != nullptr ? info->si_addr : nullptr);
    recorder(Fault{signal_name(signal), std::string(signal_words(signal)) + address, stack_trace(), context});
  }
  // SA_RESETHAND gave the signal its default action back; it is delivered when this handler returns.
  ::raise(signal);
}

}  // namespace

void install_fault_recorder(void (*record)(const Fault& fault)) {
  recorder = record;
  // A stack overflow leaves no room for the handler on the faulting stack.
  static std::vector<char> alternate(1 << 16);
  stack_t stack{};
  stack.ss_sp = alternate.data();
  stack.ss_size = alternate.size();
  ::sigaltstack(&stack, nullptr);
  // The first trace loads the unwinder, which a handler should not have to do.
  (void)stack_trace();
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  for (const int signal : kFaultSignals) ::sigaction(signal, &action, nullptr);
}

bool write_fault_dump(const Fault&, const std::filesystem::path&) { return false; }

}  // namespace corvane::platform
