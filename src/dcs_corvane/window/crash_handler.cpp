// Turns an uncaught failure into a crash log and an error box, then ends the program with failure status.
#include "dcs_corvane/window/crash_handler.h"

#include <cxxabi.h>

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "dcs_corvane/app/crash_log.h"
#include "dcs_corvane/app/fault_log.h"
#include "dcs_corvane/app/own_files.h"
#include "dcs_corvane/app/settings.h"

namespace corvane::window {
namespace {

std::string demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                  std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// Whether a box can be shown at all: without a display, creating the application would abort.
// On the headless platforms nobody could close the box, so it would hold the process forever. Which
// platforms have a desktop is Qt's own knowledge (the Windows and macOS plugins always do, the others
// need a display server named in the environment), so the check on Qt's system macros stays here.
bool can_show_box() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  return true;
#else
  return !platform.isEmpty() || qEnvironmentVariableIsSet("DISPLAY") ||
         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#endif
}

[[noreturn]] void on_uncaught_failure() {
  std::exception_ptr failure = std::current_exception();
  FailureText text = failure ? describe_failure(failure) : FailureText{"std::terminate", "程序异常终止"};
  _global_exception_handler(text.kind, text.message, capture_stack_trace(), program_directory());
  // Other threads must not outlive the handler; leave without running static destructors.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

void show_crash_box(const QString& title, const QString& text) {
  if (!can_show_box()) return;
  // Boxes belong to the UI thread; a crash elsewhere still gets its log.
  if (QCoreApplication::instance() != nullptr &&
      QThread::currentThread() != QCoreApplication::instance()->thread()) {
    return;
  }
  static int argc = 1;
  static char name[] = "dcs-corvane";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> own_app;
  if (QCoreApplication::instance() == nullptr) own_app = std::make_unique<QApplication>(argc, argv);
  QMessageBox::critical(nullptr, title, text);
}

FailureText describe_failure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return {demangled(typeid(error).name()), error.what()};
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return {type != nullptr ? demangled(type->name()) : "unknown", "未知异常"};
  }
}

void _global_exception_handler(std::string_view kind, std::string_view message, std::string_view trace,
                               const std::filesystem::path& program_dir, const CrashBoxFn& show_box) {
  // Empty when the log could be written nowhere; the box then says so.
  const std::filesystem::path log_path =
      write_crash_log_somewhere(program_dir, crash_description(kind, message, trace));
  try {
    show_box(QString::fromUtf8(kCrashBoxTitle.data(), static_cast<int>(kCrashBoxTitle.size())),
             QString::fromStdString(crash_box_text(message, log_path)));
  } catch (...) {
    // A box that cannot be shown is ignored: the log is what remains.
  }
}

void install_global_exception_handler() {
  std::set_terminate(on_uncaught_failure);
  // Faults throw nothing that terminate() would see; they get the same log, and a dump beside it.
  // A fault is written where the other crash logs go: beside the program, else in the per-user folder.
  install_fault_log(crash_log_path(own_files_folder(program_directory(), /*create=*/true).dir));
}

}  // namespace corvane::window
