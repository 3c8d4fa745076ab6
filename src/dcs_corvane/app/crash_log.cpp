// Writes the crash log and builds the crash box text.
#include "dcs_corvane/app/crash_log.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/platform/process.h"

namespace corvane {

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

std::string capture_stack_trace() { return platform::stack_trace(); }

bool write_crash_log(const std::filesystem::path& log_path, std::string_view description) {
  try {
    write_text_file_atomic(log_path, std::string(description));
    return true;
  } catch (...) {
    return false;
  }
}

std::string crash_box_text(std::string_view message, const std::filesystem::path& log_path) {
  return fmt::format("程序遇到异常:\n{}\n\n详细崩溃日志已保存至:\n{}", message, path_to_utf8(log_path));
}

std::string crash_box_text_without_log(std::string_view message, const std::filesystem::path& log_path) {
  return fmt::format("程序遇到异常:\n{}\n\n崩溃日志无法写入:\n{}", message, path_to_utf8(log_path));
}

}  // namespace corvane
