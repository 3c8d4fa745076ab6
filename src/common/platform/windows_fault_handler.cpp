// Unhandled structured exceptions on Windows: the filter hands the fault to a fresh thread (a stack that
// overflowed has no room left), which walks the faulting stack and may write a minidump with dbghelp.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// dbghelp.h needs the declarations of windows.h first.
#include <dbghelp.h>

#include <atomic>
#include <cstdio>

#include "common/platform/fault_handler.h"
#include "common/platform/windows_text.h"

namespace corvane::platform {
namespace {

void (*recorder)(const Fault&) = nullptr;

// What the filter hands to the recording thread.
struct FaultInHand {
  EXCEPTION_POINTERS* pointers;
  DWORD thread_id;
};

const char* exception_name(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_STACK_OVERFLOW:
      return "EXCEPTION_STACK_OVERFLOW";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_IN_PAGE_ERROR:
      return "EXCEPTION_IN_PAGE_ERROR";
    default:
      return "EXCEPTION";
  }
}

// "module+0xoffset" of a code address, as the trace of the crash log names frames.
std::string code_location(DWORD64 address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(address), &module)) {
    char text[32];
    std::snprintf(text, sizeof text, "?+0x%llx", static_cast<unsigned long long>(address));
    return text;
  }
  wchar_t name[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
  char offset[32];
  std::snprintf(offset, sizeof offset, "+0x%llx",
                static_cast<unsigned long long>(address - reinterpret_cast<DWORD64>(module)));
  return utf8_from_wide(std::filesystem::path(std::wstring(name, length)).filename().wstring()) + offset;
}

std::string fault_words(const EXCEPTION_RECORD& record) {
  char text[160];
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    const ULONG_PTR how = record.ExceptionInformation[0];
    std::snprintf(text, sizeof text, "访问违例：%s地址 0x%llx",
                  how == 0   ? "读取"
                  : how == 8 ? "执行"
                             : "写入",
                  static_cast<unsigned long long>(record.ExceptionInformation[1]));
  } else if (record.ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    std::snprintf(text, sizeof text, "栈溢出");
  } else {
    std::snprintf(text, sizeof text, "结构化异常 0x%08lx", static_cast<unsigned long>(record.ExceptionCode));
  }
  return std::string(text) + "，位于 " + code_location(reinterpret_cast<DWORD64>(record.ExceptionAddress));
}

// The faulting thread's frames, unwound from its context with the tables of the x64 code.
std::string walk_stack(CONTEXT context) {
  std::string trace;
  for (int i = 0; i < 62 && context.Rip != 0; ++i) {
    trace += "  #" + std::to_string(i) + " " + code_location(context.Rip) + "\n";
    DWORD64 image_base = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
    if (function == nullptr) {
      // A leaf function: its return address is on top of the stack.
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += 8;
      continue;
    }
    void* handler_data = nullptr;
    DWORD64 frame = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data, &frame,
                     nullptr);
  }
  return trace;
}

DWORD WINAPI record_fault(void* data) {
  const FaultInHand& fault = *static_cast<FaultInHand*>(data);
  const EXCEPTION_RECORD& record = *fault.pointers->ExceptionRecord;
  recorder(Fault{exception_name(record.ExceptionCode), fault_words(record),
                 walk_stack(*fault.pointers->ContextRecord), &fault});
  return 0;
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* pointers) {
  static std::atomic<bool> entered{false};
  if (recorder == nullptr || entered.exchange(true)) return EXCEPTION_CONTINUE_SEARCH;
  FaultInHand fault{pointers, GetCurrentThreadId()};
  if (HANDLE thread = CreateThread(nullptr, 1 << 20, record_fault, &fault, 0, nullptr)) {
    WaitForSingleObject(thread, 60000);
    CloseHandle(thread);
  }
  // The system's own report follows (its box, or the debugger that is registered for it).
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void install_fault_recorder(void (*record)(const Fault& fault)) {
  recorder = record;
  // Room for the filter itself on this thread when its stack overflows.
  ULONG reserve = 64 * 1024;
  SetThreadStackGuarantee(&reserve);
  SetUnhandledExceptionFilter(on_unhandled_exception);
}

bool write_fault_dump(const Fault& fault, const std::filesystem::path& path) {
  if (fault.context == nullptr) return false;
  const FaultInHand& in_hand = *static_cast<const FaultInHand*>(fault.context);
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  MINIDUMP_EXCEPTION_INFORMATION exception{in_hand.thread_id, in_hand.pointers, FALSE};
  const bool written = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file,
                                         static_cast<MINIDUMP_TYPE>(MiniDumpWithThreadInfo), &exception,
                                         nullptr, nullptr) != 0;
  CloseHandle(file);
  if (!written) DeleteFileW(path.c_str());
  return written;
}

}  // namespace corvane::platform
