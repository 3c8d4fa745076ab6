// Helpers shared by the window tests, and the program that runs every registered QtTest object.
#include "window_test_support.h"

#include <QApplication>
#include <QtTest>
#include <fstream>
#include <sstream>
#include <string_view>

#include "common/error.h"
#include "common/files.h"
#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/window/crash_handler.h"
#include "dcs_corvane/window/qt_translations.h"

namespace corvane::window::testing {
namespace {

// Supplies the window tests with an isolated window and runs them. Test classes register factories
// during static initialisation, and main() calls these only once QApplication exists, since
// widgets cannot be built before it. WindowFixture::open() puts a window on two temporary folders
// and swaps its dialogs for lambdas that capture the fixture, so the fixture must stay in place
// and outlive the window.
std::vector<std::function<QObject*()>>& registry() {
  // Built on first use, so registrations from other source files work whatever order their static
  // initialisers run in.
  static std::vector<std::function<QObject*()>> tests;
  return tests;
}

}  // namespace

WindowFixture::WindowFixture() = default;

std::filesystem::path WindowFixture::settings_dir() const {
  return path_from_utf8(settings_.path().toStdString());
}

std::filesystem::path WindowFixture::base_dir() const { return path_from_utf8(base_.path().toStdString()); }

std::filesystem::path WindowFixture::config_path() const { return get_config_path(settings_dir()); }

std::unique_ptr<DcsCorvane> WindowFixture::open() {
  auto window = std::make_unique<DcsCorvane>(settings_dir(), base_dir());
  WindowHooks& hooks = window->hooks();
  hooks.message_box = [this](QWidget*, BoxKind kind, const QString& title, const QString& text) {
    boxes.push_back({kind, title, text});
  };
  hooks.choose_directory = [this](QWidget*, const QString&, const QString& start) {
    chooser_starts.push_back(start);
    return chooser_answer;
  };
  hooks.ask_question = [this](QWidget*, const QString&, const QString&) {
    ++questions_asked;
    return question_answer;
  };
  hooks.open_folder = [this](const QString& path) {
    // A folder_opener that throws skips the next line, so a refused folder is not recorded; one
    // that returns normally still is.
    if (folder_opener) folder_opener(path);
    opened_folders.push_back(path);
  };
  hooks.open_page = [this](const QString& path) { opened_pages.push_back(path); };
  return window;
}

QLineEdit* field(DcsCorvane& window, const char* key) { return window.findChild<QLineEdit*>(key); }

void write_text(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps "\n" from becoming "\r\n" on Windows, so files hold exactly the given bytes.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void fail_during_start_up() { throw corvane::CorvaneError("启动时的测试故障"); }

int register_test_object(std::function<QObject*()> make) {
  registry().push_back(std::move(make));
  // The value only gives the macro's static variable something to be initialised with, which
  // triggers the registration.
  return static_cast<int>(registry().size());
}

}  // namespace corvane::window::testing

int main(int argc, char** argv) {
  // Child mode of the crash test: a failure that nothing catches during start-up.
  if (argc > 1 && std::string_view(argv[1]) == corvane::window::testing::kCrashChildArgument) {
    // Installed before QApplication so that failures while constructing it are covered too.
    corvane::window::install_global_exception_handler();
    QApplication app(argc, argv);
    corvane::window::testing::fail_during_start_up();
  }
  if (argc > 2 && std::string_view(argv[1]) == corvane::window::testing::kCloseDuringRunArgument) {
    return corvane::window::testing::run_close_during_run_child(argc, argv);
  }
  QApplication app(argc, argv);
  corvane::window::install_qt_translations(app);
  int failures = 0;
  // CORVANE_TEST_CLASS=<class> runs one test class while working on it.
  const QString only = qEnvironmentVariable("CORVANE_TEST_CLASS");
  for (const auto& make : corvane::window::testing::registry()) {
    // Each object is destroyed before the next is made.
    std::unique_ptr<QObject> test(make());
    if (!only.isEmpty() && only != test->metaObject()->className()) continue;
    failures += QTest::qExec(test.get(), argc, argv);
  }
  // Reduced to 0 or 1 because many systems keep only the low eight bits, where 256 failures would
  // read as success.
  return failures == 0 ? 0 : 1;
}
