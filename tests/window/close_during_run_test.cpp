// Closing the window during a run ends the program once the drawings in hand are written: the program
// exits, and every output is whole or absent.
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>
#include <optional>

#include "common/files.h"
#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/window/crash_handler.h"
#include "software1_dcs_translator/dcs_raw_translator.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

namespace {

// Must stay well above the number of drawings that can be finished before the close takes effect,
// because the test requires fewer outputs than this.
constexpr int kDrawingsInTheRun = 12;

// A display of about 2 MB, so that the drawings in hand are still being converted or written at the close.
std::string large_display_for_close(int seed) {
  // The seed shifts the x values (the first is 0 for seed 0 and 3 for seed 3), so drawings differ
  // and one written under another's name fails the comparison.
  std::string svg = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (int i = 0; i < 30000; ++i) {
    svg += "<rect id=\"r" + std::to_string(i) + "\" x=\"" + std::to_string((i * 7 + seed) % 1900) +
           "\" y=\"" + std::to_string(i % 1000) + "\" width=\"3\" height=\"3\" fill=\"#123456\" />\n";
  }
  return svg + "<text x=\"5\" y=\"5\">末尾</text></svg>";
}

// Step-1 conversion threads of the child's run: two hand out four drawings before the first is reported,
// on any machine.
constexpr const char* kStep1Workers = "2";

// A folder that does not exist yet counts as having no entries instead of throwing, which the
// polling needs before the first output appears.
bool folder_has_entries(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) && !std::filesystem::is_empty(dir, ec);
}

}  // namespace

int corvane::window::testing::run_close_during_run_child(int argc, char** argv) {
  install_global_exception_handler();
  QApplication app(argc, argv);
  DcsCorvane window(corvane::path_from_utf8(argv[2]));
  window.hooks().ask_question = [](QWidget*, const QString&, const QString&) { return true; };
  window.hooks().message_box = [](QWidget*, BoxKind, const QString& title, const QString& text) {
    qWarning("unexpected box %s: %s", qPrintable(title), qPrintable(text));
  };
  window.show();
  // Closed as the first drawing is reported. The run reads the settings on this thread before it hands
  // out another drawing, and that read is queued behind this report: the close comes while the drawings
  // handed out before are still in hand, and no later one is started.
  QObject::connect(window.progress_bar(corvane::Step::kStep1), &QProgressBar::valueChanged, &window,
                   [&window](int value) {
                     if (value >= 1) window.close();
                   });
  QTimer::singleShot(0, &window, [&] { window._start_full_pipeline(); });
  return app.exec();
}

class CloseDuringRunTest : public QObject {
  Q_OBJECT

 private slots:
  void closingTheWindowEndsTheProgramWithWholeOutputsOnly() {
    QTemporaryDir dir;
    const std::filesystem::path root = corvane::path_from_utf8(dir.path().toStdString());
    corvane::Settings settings;
    settings.sw1_svg_dir = corvane::path_to_utf8(root / "显示图");
    settings.sw1_gbp_dir = corvane::path_to_utf8(root / "native");
    settings.sw1_out_dir = corvane::path_to_utf8(root / "中间");
    settings.sw2_raw_dir = settings.sw1_out_dir;
    settings.sw2_sama_dir = corvane::path_to_utf8(root / "sama");
    settings.sw2_out_dir = corvane::path_to_utf8(root / "最终");
    settings.sw2_use_pinyin = false;
    std::filesystem::create_directories(root / "显示图");
    std::filesystem::create_directories(root / "sama");
    std::filesystem::create_directories(root / "参考");
    const corvane::DcsRawTranslator translator;
    for (int i = 0; i < kDrawingsInTheRun; ++i) {
      const std::string name = QString("d%1.svg").arg(i).toStdString();
      write_text(root / "显示图" / name, large_display_for_close(i));
      translator.convert_single(corvane::path_to_utf8(root / "显示图" / name), std::nullopt,
                                corvane::path_to_utf8(root / "参考" / name), settings.sw1_jump_prefix);
    }
    const std::filesystem::path settings_dir = root / "程序";
    std::filesystem::create_directories(settings_dir);
    corvane::_save_config(corvane::get_config_path(settings_dir), settings);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVANE_WORKERS", kStep1Workers);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {kCloseDuringRunArgument, QString::fromStdString(corvane::path_to_utf8(settings_dir))});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    // Each drawing of the step-1 folder is whole (the bytes of an undisturbed conversion); no
    // temporary file stays; the drawings in hand at the close were finished, beyond the one reported;
    // the run ended before its last drawing, and step 2 never started.
    int outputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "中间")) {
      const std::string name = corvane::path_to_utf8(entry.path().filename());
      QVERIFY2(name.ends_with(".svg"), name.c_str());
      QVERIFY2(read_text(entry.path()) == read_text(root / "参考" / name), name.c_str());
      ++outputs;
    }
    QVERIFY2(outputs >= 2, std::to_string(outputs).c_str());
    QVERIFY2(outputs < kDrawingsInTheRun, std::to_string(outputs).c_str());
    QVERIFY(!folder_has_entries(root / "最终"));
  }
};

CORVANE_REGISTER_QTEST(CloseDuringRunTest);
#include "close_during_run_test.moc"
