// Writes the crash log (beside the program, else in the per-user folder) and builds the crash box text.
#include "dcs_corvane/app/crash_log.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/platform/process.h"
#include "common/platform/user_folders.h"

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

std::filesystem::path write_crash_log_somewhere(const std::filesystem::path& program_dir,
                                                std::string_view description) {
  // The program folder first (where the log is looked for), the per-user folder when it cannot be
  // written, as under "Program Files".
  for (const std::filesystem::path& dir : {program_dir, platform::user_config_folder()}) {
    if (dir.empty()) continue;
    const std::filesystem::path log_path = crash_log_path(dir);
    if (write_crash_log(log_path, description)) return log_path;
  }
  return {};
}

std::string crash_box_text(std::string_view message, const std::filesystem::path& log_path) {
  if (log_path.empty())
    return fmt::format("程序遇到异常:\n{}\n\n崩溃日志无法写入（程序目录与用户目录均不可写）。", message);
  return fmt::format("程序遇到异常:\n{}\n\n详细崩溃日志已保存至:\n{}", message, path_to_utf8(log_path));
}

}  // namespace corvane
