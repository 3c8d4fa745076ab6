// A program that faults on purpose, with the fault log installed: "access <log>" reads address 0 and
// "stack <log>" recurses until its stack overflows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string_view>

#include "common/files.h"
#include "common/platform/process.h"
#include "dcs_corvane/app/fault_log.h"

namespace {

volatile int* volatile nowhere = nullptr;

[[gnu::noinline]] int recurse(int depth) {
  if (depth < 0) return 0;  // never: keeps the compiler from calling the recursion endless
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return recurse(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const std::vector<std::string> arguments = corvane::platform::utf8_arguments(argc, argv);
  corvane::install_fault_log(corvane::path_from_utf8(arguments[2]));
  // No system box or debugger for this test program.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  if (std::string_view(argv[1]) == "access") return *nowhere;
  if (std::string_view(argv[1]) == "stack") return recurse(0);
  return 64;
}
