// The crash log beside the program (else in the per-user folder) and the text of the crash box, for
// failures that reach the top level.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// Title of the error box the crash handler shows.
inline constexpr std::string_view kCrashBoxTitle = "运行异常";

// Full path of "dcs_crash_error.log" in `program_dir`.
std::filesystem::path crash_log_path(const std::filesystem::path& program_dir);

// The failure's full description: its kind, its message and the trace of where it arose.
std::string crash_description(std::string_view kind, std::string_view message, std::string_view trace);

// The call stack of the calling thread, one frame a line, as far as the platform gives it ("" if not).
std::string capture_stack_trace();

// Replaces the crash log with `description`; returns false when it could not be written (never throws).
bool write_crash_log(const std::filesystem::path& log_path, std::string_view description);

// Writes the crash log in `program_dir`, or in the per-user folder when that cannot take it; returns the
// path the log went to, or an empty path when it could be written nowhere (never throws).
std::filesystem::path write_crash_log_somewhere(const std::filesystem::path& program_dir,
                                                std::string_view description);

// The lines of the crash box: "程序遇到异常:", the message, "", "详细崩溃日志已保存至:", the log path; with
// an empty `log_path` the last two lines become one saying that the log could not be written.
std::string crash_box_text(std::string_view message, const std::filesystem::path& log_path);

}  // namespace corvane
