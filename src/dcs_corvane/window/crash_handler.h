// The top-level crash handler of the workbench: crash log beside the program and the "运行异常" box.
#pragma once

#include <QString>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::window {

// Shows the crash box (title, text); replaceable for tests.
using CrashBoxFn = std::function<void(const QString& title, const QString& text)>;

// The real crash box: a critical message box, created even when no window (or application) exists.
void show_crash_box(const QString& title, const QString& text);

// A failure's kind (its type name) and message.
struct FailureText {
  std::string kind;
  std::string message;
};

// Names the type and message of `failure` (a std::exception or anything else that was thrown).
FailureText describe_failure(std::exception_ptr failure);

// Writes the failure's description to the crash log in `program_dir` (in the per-user folder when that
// cannot be written), replacing it, then shows the box naming where the log went or that it could not
// be written. Neither a failed write nor a failed box escapes.
void _global_exception_handler(std::string_view kind, std::string_view message, std::string_view trace,
                               const std::filesystem::path& program_dir,
                               const CrashBoxFn& show_box = show_crash_box);

// Makes `_global_exception_handler` the handler of every failure that nothing catches, then ends the
// process with a failure status. The trace is taken where the failure arose: an uncaught exception
// reaches the handler before the stack is unwound. Faults (access violation, stack overflow) write the
// same crash log, and a memory dump beside it, before the system ends the program.
void install_global_exception_handler();

}  // namespace corvane::window
