// Faults that nothing handles (an access violation, a stack overflow): one last record of them before
// the system ends the process.
#pragma once

#include <filesystem>
#include <string>

namespace corvane::platform {

// A fault in hand, as the system names it.
struct Fault {
  std::string kind;     // the system's name, e.g. "EXCEPTION_ACCESS_VIOLATION" or "SIGSEGV"
  std::string message;  // what happened, in words, with the address where the platform gives it
  std::string trace;    // the faulting thread's stack, one frame a line ("" where it cannot be walked)
  const void* context = nullptr;  // the system's record of the fault, for write_fault_dump
};

// Calls `record(fault)` once when a fault that nothing handles is about to end the process (Windows: an
// unhandled structured exception, a stack overflow included, on a thread with a fresh stack; POSIX:
// SIGSEGV, SIGBUS, SIGILL and SIGFPE, on a stack of their own), then lets the system end it as it would
// have. The record is best effort: the process is already damaged.
void install_fault_recorder(void (*record)(const Fault& fault));

// Writes a memory dump of the process at `fault` to `path` (Windows: a minidump with the faulting
// thread's context); false where the platform makes none here (POSIX: its core dump) or the write failed.
bool write_fault_dump(const Fault& fault, const std::filesystem::path& path);

}  // namespace corvane::platform
