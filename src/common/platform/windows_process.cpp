// The process on Windows: GetModuleFileNameW, the UTF-16 command line, RtlCaptureStackBackTrace.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// shellapi.h needs the declarations of windows.h first.
#include <shellapi.h>

#include <cstdio>
#include <utility>

#include "common/platform/process.h"
#include "common/platform/windows_text.h"

namespace corvane::platform {
namespace {

using ThreadExitList = std::vector<std::pair<void (*)(void*), void*>>;

// Fiber-local storage calls this when a thread ends, independently of the C++ runtime's thread-local
// storage (which MinGW-w64 may already have freed by then).
void WINAPI run_thread_exit_list(void* data) {
  auto* list = static_cast<ThreadExitList*>(data);
  if (list == nullptr) return;
  for (auto it = list->rbegin(); it != list->rend(); ++it) it->first(it->second);
  delete list;
}

}  // namespace

void at_thread_exit(void (*cleanup)(void*), void* data) {
  static const DWORD index = FlsAlloc(run_thread_exit_list);
  if (index == FLS_OUT_OF_INDEXES) return;  // the clean-up is then left to the end of the process
  auto* list = static_cast<ThreadExitList*>(FlsGetValue(index));
  if (list == nullptr) {
    list = new ThreadExitList;
    FlsSetValue(index, list);
  }
  list->emplace_back(cleanup, data);
}

std::filesystem::path executable_path() {
  // The path can be longer than MAX_PATH: grow the buffer until it fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

unsigned long process_id() { return GetCurrentProcessId(); }

bool process_is_running(long long pid) {
  if (pid <= 0 || pid > static_cast<long long>(MAXDWORD)) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // No such process is reported as an invalid parameter; any other refusal means it exists.
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD exit_code = 0;
  const bool running = !GetExitCodeProcess(process, &exit_code) || exit_code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(utf8_from_wide(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::string stack_trace() {
  // Without debug symbols in the program, module and offset are what a developer can resolve later
  // (addr2line -e dcs-corvane.exe).
  void* frames[62];
  const USHORT count = RtlCaptureStackBackTrace(1, 62, frames, nullptr);
  std::string trace;
  for (USHORT i = 0; i < count; ++i) {
    HMODULE module = nullptr;
    std::string module_name = "?";
    uintptr_t base = 0;
    if (GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(frames[i]), &module)) {
      wchar_t name[MAX_PATH];
      const DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
      module_name = utf8_from_wide(std::filesystem::path(std::wstring(name, length)).filename().wstring());
      base = reinterpret_cast<uintptr_t>(module);
    }
    char line[64];
    std::snprintf(line, sizeof line, "+0x%llx\n",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frames[i]) - base));
    trace += "  #" + std::to_string(i) + " " + module_name + line;
  }
  return trace;
}

}  // namespace corvane::platform
