// Helpers shared by the window tests, and the program that runs every registered QtTest object.
#include "window_test_support.h"

#include <QApplication>
#include <QtTest>
#include <algorithm>
#include <cstdio>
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

// A registered test class: its name and how to make its test object.
struct RegisteredTest {
  std::string name;
  std::function<QObject*()> make;
};

std::vector<RegisteredTest>& registry() {
  static std::vector<RegisteredTest> tests;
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

int register_test_object(std::string name, std::function<QObject*()> make) {
  registry().push_back({std::move(name), std::move(make)});
  return static_cast<int>(registry().size());
}

}  // namespace corvane::window::testing

int main(int argc, char** argv) {
  // Child mode of the crash test: a failure that nothing catches during start-up.
  if (argc > 1 && std::string_view(argv[1]) == corvane::window::testing::kCrashChildArgument) {
    corvane::window::install_global_exception_handler();
    QApplication app(argc, argv);
    corvane::window::testing::fail_during_start_up();
  }
  if (argc > 2 && std::string_view(argv[1]) == corvane::window::testing::kCloseDuringRunArgument) {
    return corvane::window::testing::run_close_during_run_child(argc, argv);
  }
  QApplication app(argc, argv);
  corvane::window::install_qt_translations(app);
  const auto& tests = corvane::window::testing::registry();
  // "--classes" lists the test classes, one a line. A first argument that names a class runs that class
  // alone, with the arguments after it for QtTest (test functions, -functions, -o ...): the build lists
  // each class's functions so that ctest has one entry per test function. Without one, every class runs.
  if (argc == 2 && std::string_view(argv[1]) == "--classes") {
    for (const auto& test : tests) std::printf("%s\n", test.name.c_str());
    return 0;
  }
  std::vector<char*> args(argv, argv + argc);
  const bool one_class = argc > 1 && std::any_of(tests.begin(), tests.end(),
                                                 [&](const auto& test) { return test.name == argv[1]; });
  if (one_class) args.erase(args.begin() + 1);
  int failures = 0;
  for (const auto& test : tests) {
    if (one_class && test.name != argv[1]) continue;
    std::unique_ptr<QObject> object(test.make());
    failures += QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
  }
  return failures == 0 ? 0 : 1;
}
