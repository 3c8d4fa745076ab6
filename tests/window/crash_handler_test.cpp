// The crash handler: the log beside the program (else in the per-user folder), replaced by each crash,
// and the "运行异常" box.
#include "dcs_corvane/window/crash_handler.h"

#include <QProcess>
#include <QtTest>

#include "common/error.h"
#include "common/files.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

// Feeds failures to the crash handler and reads back what it leaves behind: the log file on disk
// and the title and text given to the message box. Most tests call the handler in this process
// with a temporary folder and a lambda that records the box instead of opening one. One test
// starts this same program again as a child, so that a real uncaught failure passes through
// start-up and ends the process with a status that can be checked.
class CrashHandlerTest : public QObject {
  Q_OBJECT

 private slots:
  void writesLatestFailureAndShowsBoxWithLogPath() {
    QTemporaryDir dir;
    const std::filesystem::path program_dir = corvane::path_from_utf8(dir.path().toStdString()) / "程序";
    std::filesystem::create_directories(program_dir);
    std::vector<std::pair<QString, QString>> shown;
    // Captures by reference and appends, so the number and order of boxes can be checked after
    // both calls.
    const CrashBoxFn box = [&](const QString& title, const QString& text) {
      shown.emplace_back(title, text);
    };

    _global_exception_handler("std::runtime_error", "first failure", "  #0 main\n", program_dir, box);
    // The exception is turned into a kind (its type name) and a message here, and the handler
    // takes the two as separate strings, beside the trace text.
    const FailureText failure = describe_failure(std::make_exception_ptr(corvane::CorvaneError("图纸损坏")));
    _global_exception_handler(failure.kind, failure.message, "  #0 build_workspace\n", program_dir, box);

    const std::filesystem::path log = program_dir / "dcs_crash_error.log";
    const std::string text = read_text(log);
    QVERIFY(text.find("corvane::CorvaneError") != std::string::npos);
    QVERIFY(text.find("图纸损坏") != std::string::npos);
    QVERIFY(text.find("build_workspace") != std::string::npos);
    QVERIFY(text.find("first failure") == std::string::npos);  // only the latest failure is kept

    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(shown[1].first, QString("运行异常"));
    // The box carries the message and the log path, while the kind and the trace are looked for in
    // the log alone.
    QCOMPARE(shown[1].second, QString("程序遇到异常:\n图纸损坏\n\n详细崩溃日志已保存至:\n%1")
                                  .arg(QString::fromStdString(corvane::path_to_utf8(log))));
  }

  void logGoesToTheUserFolderWhenTheProgramFolderCannotTakeItAndTheBoxSaysWhere() {
    QTemporaryDir dir;
    const std::filesystem::path root = corvane::path_from_utf8(dir.path().toStdString());
    // A regular file used as a parent folder: nothing can be created below it, whatever rights the
    // user running the test has.
    const std::filesystem::path blocker = root / "file";
    write_text(blocker, "x");
    const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
    // qgetenv() gives an empty array both for an unset and for an empty variable, so this flag
    // decides between putting the value back and unsetting it.
    const bool was_set = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    std::vector<QString> texts;
    const CrashBoxFn box = [&](const QString&, const QString& text) { texts.push_back(text); };

    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(corvane::path_to_utf8(root / "用户配置")));
    _global_exception_handler("int", "未知异常", "", blocker / "sub", box);
    const std::filesystem::path log = root / "用户配置" / "dcs-corvane" / "dcs_crash_error.log";
    // Kept in a variable and checked after the environment is restored: a failing QVERIFY returns
    // at once and would leave the changed variable to later tests.
    const bool written = read_text(log).find("未知异常") != std::string::npos;

    // Now the per-user folder lies below the regular file too, so both places refuse the log.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(corvane::path_to_utf8(blocker / "config")));
    _global_exception_handler("int", "未知异常", "", blocker / "sub", box);
    if (was_set) {
      qputenv("XDG_CONFIG_HOME", kept);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }

    QVERIFY(written);
    QCOMPARE(texts.size(), size_t{2});  // the box is shown even when the log could be written nowhere
    QCOMPARE(texts[0], QString("程序遇到异常:\n未知异常\n\n详细崩溃日志已保存至:\n%1")
                           .arg(QString::fromStdString(corvane::path_to_utf8(log))));
    QCOMPARE(texts[1],
             QString("程序遇到异常:\n未知异常\n\n崩溃日志无法写入（程序目录与用户目录均不可写）。"));
  }

  void boxThatCannotBeShownIsIgnored() {
    QTemporaryDir dir;
    const std::filesystem::path program_dir = corvane::path_from_utf8(dir.path().toStdString());
    // The box throws; the test reaches the next line only if that exception does not leave the
    // handler.
    _global_exception_handler("std::bad_alloc", "std::bad_alloc", "", program_dir,
                              [](const QString&, const QString&) { throw std::runtime_error("no display"); });
    QVERIFY(std::filesystem::exists(program_dir / "dcs_crash_error.log"));
  }

  void uncaughtStartUpFailureLeavesLogBesideProgramAndFailureStatus() {
    const QString program = QCoreApplication::applicationFilePath();
    const std::filesystem::path log =
        corvane::path_from_utf8(QCoreApplication::applicationDirPath().toStdString()) / "dcs_crash_error.log";
    // Removes a log of an earlier run, which could otherwise pass for the child's. A missing file
    // is no error here.
    std::filesystem::remove(log);
    QProcess child;
    child.start(program, {kCrashChildArgument});
    QVERIFY(child.waitForFinished(60000));
    // NormalExit rules out an end by signal or abort; the exit code 1 then tells the failure from
    // a successful run.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    const std::string text = read_text(log);
    // Read first and removed before the checks, so a failing check leaves no log beside the
    // program.
    std::filesystem::remove(log);
    QVERIFY(text.find("corvane::CorvaneError") != std::string::npos);
    QVERIFY(text.find("启动时的测试故障") != std::string::npos);
    // The trace is taken before the stack unwinds, so it names the function that threw. (Frames of
    // main() itself carry no name in optimised builds, whose compilers move a throwing path of main
    // into a separate local part.)
    QVERIFY2(text.find("(corvane::window::testing::fail_during_start_up()+") != std::string::npos,
             text.c_str());
  }

  void describesNonStandardFailures() {
    // An int has no what() to take a message from, yet the message must not be empty.
    const FailureText failure = describe_failure(std::make_exception_ptr(42));
    QCOMPARE(failure.kind, std::string("int"));
    QVERIFY(!failure.message.empty());
  }
};

CORVANE_REGISTER_QTEST(CrashHandlerTest);
#include "crash_handler_test.moc"
