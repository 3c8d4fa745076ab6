// Shared helpers of the window tests: a window on temporary folders with its dialogs recorded.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dcs_corvane/window/dcs_corvane.h"

namespace corvane::window::testing {

// One message box the window asked for.
struct BoxRecord {
  BoxKind kind;
  QString title;
  QString text;
};

// Temporary settings and base folders, and recorders standing in for every dialog.
class WindowFixture {
 public:
  WindowFixture();

  // A window reading its settings from `settings_dir()`, with the recording hooks installed.
  std::unique_ptr<DcsCorvane> open();

  std::filesystem::path settings_dir() const;
  std::filesystem::path base_dir() const;
  std::filesystem::path config_path() const;

  std::vector<BoxRecord> boxes;
  std::vector<QString> chooser_starts;  // start folder of every directory chooser shown
  QString chooser_answer;               // what the chooser returns; empty = cancelled
  int questions_asked = 0;
  bool question_answer = true;
  std::vector<QString> opened_folders;
  std::vector<QString> opened_pages;                  // run reports handed to the system browser
  std::function<void(const QString&)> folder_opener;  // replaces the recording opener when set

 private:
  QTemporaryDir settings_;
  QTemporaryDir base_;
};

// The entry field bound to the setting `key`.
QLineEdit* field(DcsCorvane& window, const char* key);

// UTF-8 file helpers.
void write_text(const std::filesystem::path& path, const std::string& text);
std::string read_text(const std::filesystem::path& path);

// Makes the test program fail during start-up with the crash handler installed.
inline constexpr const char* kCrashChildArgument = "--crash-during-start-up";
// Throws the start-up failure of that child mode. A function of its own, never inlined and exported
// like every function of the program, so that the crash log's trace names it in every build type.
[[noreturn, gnu::noinline]] void fail_during_start_up();

// Makes the test program open the workbench on the settings folder that follows, start the full
// pipeline, and close the window as soon as step 1 reports its first drawing.
inline constexpr const char* kCloseDuringRunArgument = "--close-during-run";
// The body of that child mode; returns what the program's event loop returns.
int run_close_during_run_child(int argc, char** argv);

// Registers a QtTest class by name, with how to make its test object, to be run by the program's main().
int register_test_object(std::string name, std::function<QObject*()> make);

}  // namespace corvane::window::testing

#define CORVANE_REGISTER_QTEST(Class)   \
  static const int Class##_registered = \
      ::corvane::window::testing::register_test_object(#Class, [] { return new Class; })
