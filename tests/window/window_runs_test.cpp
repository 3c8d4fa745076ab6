// Runs started from the window: step 1 over fixtures, the full pipeline, a refused second start, closing.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "common/files.h"
#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/window/run_console.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

namespace {

// Drives a real window through button clicks and direct calls, then checks its logs, status,
// progress, recorded boxes and output folders. A start returns while the run is still going, so
// each test looks at the state right after the start, at the state after wait_for_run(), or at
// both. Every test builds its own WindowFixture before the window, so the window is destroyed
// first and the hooks it holds never outlive the fixture they write to.
const std::filesystem::path kDisplays =
    std::filesystem::path(CORVANE_TEST_DIR) / "fixtures" / "step1_displays";

// Points the step-1 fields at the fixture displays and fresh output folders below the base folder, and the
// library field at an empty library.
void use_fixture_folders(WindowFixture& fixture, DcsCorvane& window) {
  // Goes through UTF-8 because QString::fromStdString decodes UTF-8; the Chinese folder names
  // below depend on it.
  const auto text = [](const std::filesystem::path& path) {
    return QString::fromStdString(corvane::path_to_utf8(path));
  };
  field(window, "sw1_svg_dir")->setText(text(kDisplays));
  // Only a name: unlike the library folder below, this one is not created here.
  field(window, "sw1_gbp_dir")->setText(text(fixture.base_dir() / "无工程"));
  field(window, "sw1_out_dir")->setText(text(fixture.base_dir() / "中间"));
  std::filesystem::create_directories(fixture.base_dir() / "空 SAMA");
  field(window, "sw2_sama_dir")->setText(text(fixture.base_dir() / "空 SAMA"));
  field(window, "sw2_out_dir")->setText(text(fixture.base_dir() / "最终"));
}

// Counts by exact, case-sensitive extension, so "x.SVG" adds 0. A missing folder counts as empty,
// because directory_iterator would throw on it.
size_t svg_count(const std::filesystem::path& dir) {
  if (!std::filesystem::exists(dir)) return 0;
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    count += entry.path().extension() == ".svg";
  return count;
}

QString status(DcsCorvane& window) { return window.findChild<QLabel*>("lbl_status")->text(); }

}  // namespace

// QtTest calls each private slot as a test function, except the _data slot, which supplies rows to
// the slot of the same name.
class WindowRunsTest : public QObject {
  Q_OBJECT

 private slots:
  void stepOneRunMovesProgressStatusAndEndsWithItsBox() {
    WindowFixture fixture;
    auto window = fixture.open();
    use_fixture_folders(fixture, *window);
    // Seeds the log so that the check after the run can tell clearing from a log that was empty
    // all along.
    window->_log_sw1("上一次运行");

    QTest::mouseClick(window->findChild<QPushButton*>("btn_start_sw1"), Qt::LeftButton);
    QVERIFY(std::filesystem::exists(fixture.config_path()));  // saved when the run starts
    window->wait_for_run();

    QProgressBar* bar = window->progress_bar(corvane::Step::kStep1);
    // Progress counts drawings handled, not drawings converted: it reaches 3 of 3 although
    // broken.svg fails and only 2 succeed.
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->value(), 3);
    QVERIFY2(QRegularExpression("^步骤 1 完成: 成功 2/3 张，耗时 \\d+\\.\\d\\d 秒$")
                 .match(status(*window))
                 .hasMatch(),
             qPrintable(status(*window)));
    const QString log = window->run_log(corvane::Step::kStep1)->toPlainText();
    QVERIFY(!log.contains("上一次运行"));  // cleared at the start
    QVERIFY(log.contains("失败 broken.svg"));
    QVERIFY(log.contains("成功 泵房.svg"));
    QCOMPARE(svg_count(fixture.base_dir() / "中间"), size_t{1});  // "Boiler.SVG" keeps its upper-case suffix
    QCOMPARE(fixture.boxes.size(), size_t{1});
    QCOMPARE(fixture.boxes[0].kind, BoxKind::kInformation);
    QCOMPARE(fixture.boxes[0].title, QString("步骤 1 完成"));
    QVERIFY(fixture.boxes[0].text.contains("成功转换: 2/3 张图纸。"));
  }

  void fullPipelineAsksThenRunsBothStepsWithoutSaving() {
    WindowFixture fixture;
    auto window = fixture.open();
    use_fixture_folders(fixture, *window);
    window->_switch_tab("step2");
    window->_log_sw2("旧的步骤 2 日志");

    // Declining comes first: the question is asked once, nothing starts, and the old step 2 log
    // must survive. Only the accepted start below may clear it.
    fixture.question_answer = false;
    QTest::mouseClick(window->findChild<QPushButton*>("btn_full_pipeline"), Qt::LeftButton);
    QCOMPARE(fixture.questions_asked, 1);
    QVERIFY(!window->run_in_progress());
    QVERIFY(window->run_log(corvane::Step::kStep2)->toPlainText().contains("旧的步骤 2 日志"));

    fixture.question_answer = true;
    QTest::mouseClick(window->findChild<QPushButton*>("btn_full_pipeline"), Qt::LeftButton);
    // The window is never shown here, so isVisible() would be false for every child; isVisibleTo()
    // tells which tab is selected. The start has to switch back from step 2.
    QCOMPARE(window->findChild<QWidget*>("step1_frame")->isVisibleTo(window.get()), true);
    // Checked before waiting, since step 2 writes its own lines into this log later in the run.
    QVERIFY(window->run_log(corvane::Step::kStep2)->document()->isEmpty());
    window->wait_for_run();

    QVERIFY(window->findChild<QWidget*>("step2_frame")->isVisibleTo(window.get()));
    // use_fixture_folders leaves sw2_raw_dir alone, so a match means the pipeline itself passed
    // step 1's output folder on to step 2.
    QCOMPARE(field(*window, "sw2_raw_dir")->text(), field(*window, "sw1_out_dir")->text());
    QVERIFY(window->run_log(corvane::Step::kStep2)->toPlainText().contains("开始批量执行步骤 2"));
    // One box for the whole pipeline, not one for each step.
    QCOMPARE(fixture.boxes.size(), size_t{1});
    QCOMPARE(fixture.boxes[0].title, QString("全流程完成"));
    QVERIFY(!std::filesystem::exists(fixture.config_path()));
  }

  void secondStartWhileRunningIsRefusedAndChangesNothing_data() {
    QTest::addColumn<QString>("button");
    // Each row runs the test once more with a fresh fixture and window.
    QTest::newRow("step 1") << "btn_start_sw1";
    QTest::newRow("step 2") << "btn_start_sw2";
    QTest::newRow("full pipeline") << "btn_full_pipeline";
  }

  void secondStartWhileRunningIsRefusedAndChangesNothing() {
    QFETCH(QString, button);
    WindowFixture fixture;
    auto window = fixture.open();
    use_fixture_folders(fixture, *window);
    // Without event processing the worker waits on its first settings read, so the run stays in progress.
    window->_start_sw1_batch();
    QVERIFY(window->run_in_progress());
    // Starting step 1 saved the settings; with the file removed, its return would reveal that the
    // refused click had saved too.
    std::filesystem::remove(fixture.config_path());
    window->_log_sw1("进行中");
    window->_log_sw2("进行中");

    QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);

    QCOMPARE(fixture.boxes.size(), size_t{1});
    QCOMPARE(fixture.boxes[0].kind, BoxKind::kWarning);
    // Matters for the full pipeline row: the refusal must come before the confirmation question.
    QCOMPARE(fixture.questions_asked, 0);
    QVERIFY(!std::filesystem::exists(fixture.config_path()));
    QVERIFY(window->run_log(corvane::Step::kStep1)->toPlainText().contains("进行中"));
    QVERIFY(window->run_log(corvane::Step::kStep2)->toPlainText().contains("进行中"));
    // Lets the run end while the window and its temporary folders still exist.
    window->wait_for_run();
  }

  void failingHandlerAbandonsOnlyThatAction() {
    WindowFixture fixture;
    auto window = fixture.open();
    // Replaces the fixture's recorder, so the exception is thrown inside the button's click
    // handler.
    window->hooks().ask_question = [](QWidget*, const QString&, const QString&) -> bool {
      throw std::runtime_error("对话框故障");
    };
    QTest::mouseClick(window->findChild<QPushButton*>("btn_full_pipeline"), Qt::LeftButton);
    QVERIFY(!window->run_in_progress());
    QVERIFY(fixture.boxes.empty());
    // A later click on another button still has to work, which shows that the exception ended one
    // action and not the window.
    QTest::mouseClick(window->findChild<QPushButton*>("btn_tab2"), Qt::LeftButton);
    QCOMPARE(status(*window), QString("当前界面: 步骤 2：测点穿透与脚本直灌"));
  }

  void closingDuringARunEndsItWithoutFurtherFilesOrBoxes() {
    WindowFixture fixture;
    auto window = fixture.open();
    use_fixture_folders(fixture, *window);
    // Shown first, otherwise the isVisible() checks below would say nothing about closing.
    window->show();
    window->_start_sw1_batch();
    QVERIFY(window->run_in_progress());
    // The window stays until the drawings in hand are finished, then closes by itself.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    window->wait_for_run();
    QVERIFY(!window->run_in_progress());
    QVERIFY(!window->isVisible());
    // Zero also covers an output folder that was never created.
    QCOMPARE(svg_count(fixture.base_dir() / "中间"), size_t{0});
    QVERIFY(fixture.boxes.empty());
  }
};

// Defines a static whose initialiser adds the class to the registry before main() reads it. The
// moc include after it is needed because Q_OBJECT is used in a .cpp file.
CORVANE_REGISTER_QTEST(WindowRunsTest);
#include "window_runs_test.moc"
