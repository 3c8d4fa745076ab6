// Writes the crash log and builds the crash box text.
#include "dcs_corvane/crash_log.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>

#include "common/files.h"

namespace corvane {
namespace {

// backtrace_symbols gives "binary(mangled+0x1f) [0xaddr]"; the demangled name is what a reader needs.
std::string demangle_frame(const char* frame) {
  std::string text = frame;
  const size_t open = text.find('(');
  // The search starts at the parenthesis so that a plus sign in the binary's path is not taken for
  // the offset. In "app(_Z3foov+0x1f)" open is 3 and plus is 11, which leaves "_Z3foov" and gives
  // "app(foo()+0x1f)".
  const size_t plus = text.find('+', open == std::string::npos ? 0 : open);
  // A frame without a symbol, such as "app(+0x1f)", has plus right after open and is returned as
  // it is.
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return text;
  const std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                              std::free);
  // A C function's name such as main is not mangled, so demangling fails and the frame stays
  // unchanged.
  if (status != 0 || !name) return text;
  return text.substr(0, open + 1) + name.get() + text.substr(plus);
}

}  // namespace

std::filesystem::path crash_log_path(const std::filesystem::path& program_dir) {
  return program_dir / "dcs_crash_error.log";
}

std::string crash_description(std::string_view kind, std::string_view message, std::string_view trace) {
  std::string text = fmt::format("{}: {}\n", kind, message);
  if (!trace.empty()) {
    text += "\nTrace:\n";
    text += trace;
    if (!text.ends_with('\n')) text += '\n';
  }
  return text;
}

std::string capture_stack_trace() {
  // At most 64 frames are kept; a deeper stack loses its outermost callers.
  void* frames[64];
  const int count = backtrace(frames, 64);
  if (count <= 0) return "";
  // backtrace_symbols returns one malloc block holding both the pointers and their strings, so a
  // single free of the array releases everything.
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  if (!symbols) return "";
  std::string trace;
  // Frame 0 is this function itself.
  for (int i = 1; i < count; ++i) {
    trace += fmt::format("  #{} {}\n", i - 1, demangle_frame(symbols.get()[i]));
  }
  return trace;
}

bool write_crash_log(const std::filesystem::path& log_path, std::string_view description) {
  // Every exception becomes false, so a failed write cannot raise a second error while a crash is
  // being handled.
  try {
    write_file_atomic(log_path, description);
    return true;
  } catch (...) {
    return false;
  }
}

std::string crash_box_text(std::string_view message, const std::filesystem::path& log_path) {
  return fmt::format("程序遇到异常:\n{}\n\n详细崩溃日志已保存至:\n{}", message, path_to_utf8(log_path));
}

}  // namespace corvane
