// View switching, the directory chooser and opening output folders.
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "common/error.h"
#include "common/files.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

// Drives a real workbench window, partly through clicks on its buttons and partly by calling its
// handlers directly, then checks field texts, tab styles, the recorded dialogs and the settings
// file. Each test declares its WindowFixture before the window, so the window is destroyed first;
// its hooks write into the fixture and must not outlive it. The settings folder starts out empty,
// so a missing file at config_path() proves that an action saved nothing.
class TabAndFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void everySwitchToStepTwoCopiesTheStepOneOutputWithoutSaving() {
    WindowFixture fixture;
    auto window = fixture.open();
    // isVisible() is true only when a widget and its ancestors are shown, so the frame checks
    // below need the window on screen first.
    window->show();
    field(*window, "sw1_out_dir")->setText("E:/中间图/1");

    QTest::mouseClick(window->findChild<QPushButton*>("btn_tab2"), Qt::LeftButton);
    QCOMPARE(field(*window, "sw2_raw_dir")->text(), QString("E:/中间图/1"));
    QVERIFY(window->findChild<QWidget*>("step2_frame")->isVisible());
    QVERIFY(!window->findChild<QWidget*>("step1_frame")->isVisible());
    QCOMPARE(window->findChild<QLabel*>("lbl_status")->text(),
             QString("当前界面: 步骤 2：测点穿透与脚本直灌"));

    // An edit made while step 2 is shown is replaced by pressing its tab again.
    field(*window, "sw2_raw_dir")->setText("F:/手改");
    // Step 2 is already current here, so a shortcut that skipped switching to the current view
    // would leave "F:/手改" in place and fail the next check.
    QTest::mouseClick(window->findChild<QPushButton*>("btn_tab2"), Qt::LeftButton);
    QCOMPARE(field(*window, "sw2_raw_dir")->text(), QString("E:/中间图/1"));

    QTest::mouseClick(window->findChild<QPushButton*>("btn_goto_step1"), Qt::LeftButton);
    QVERIFY(window->findChild<QWidget*>("step1_frame")->isVisible());
    QCOMPARE(window->findChild<QLabel*>("lbl_status")->text(), QString("当前界面: 步骤 1：DCS 原生转图"));
    QVERIFY(!std::filesystem::exists(fixture.config_path()));
  }

  // An empty step-1 output must not be copied, or a mere tab switch would wipe the folder typed
  // for step 2.
  void emptyStepOneOutputLeavesStepTwoInputAsItWas() {
    WindowFixture fixture;
    auto window = fixture.open();
    field(*window, "sw1_out_dir")->clear();
    field(*window, "sw2_raw_dir")->setText("G:/保留");
    window->_switch_tab("step2");
    QCOMPARE(field(*window, "sw2_raw_dir")->text(), QString("G:/保留"));
  }

  void tabStylesFollowTheShownView() {
    WindowFixture fixture;
    auto window = fixture.open();
    auto* tab1 = window->findChild<QPushButton*>("btn_tab1");
    auto* tab2 = window->findChild<QPushButton*>("btn_tab2");
    // A new window starts on step 1. The active colour differs per tab, #0284c7 for step 1 and
    // #059669 for step 2, while an inactive tab is #e2e8f0 in either case.
    QVERIFY(tab1->styleSheet().contains("#0284c7") && tab1->font().bold());
    QVERIFY(tab2->styleSheet().contains("#e2e8f0") && !tab2->font().bold());
    window->_switch_tab("step2");
    QVERIFY(tab2->styleSheet().contains("#059669") && tab2->font().bold());
    QVERIFY(tab1->styleSheet().contains("#e2e8f0") && !tab1->font().bold());
  }

  void choosingADirectorySavesAllNineCurrentValues() {
    WindowFixture fixture;
    auto window = fixture.open();
    const std::filesystem::path existing = fixture.base_dir() / "现有目录";
    std::filesystem::create_directories(existing);
    // The folder was created above because the chooser starts in the field's own folder only if
    // that exists; otherwise it starts in the base folder.
    field(*window, "sw2_out_dir")->setText(QString::fromStdString(corvane::path_to_utf8(existing)));
    field(*window, "sw2_prefix")->setText("DCS06.");  // an unsaved edit in another field
    fixture.chooser_answer = "H:/新选/目录";

    QTest::mouseClick(window->findChild<QPushButton*>("browse_sw2_out_dir"), Qt::LeftButton);

    QCOMPARE(fixture.chooser_starts.size(), size_t{1});
    QCOMPARE(fixture.chooser_starts[0].toStdString(), corvane::path_to_utf8(existing));
    QCOMPARE(field(*window, "sw2_out_dir")->text(), QString("H:/新选/目录"));
    const std::string text = read_text(fixture.config_path());
    QVERIFY(text.find("H:/新选/目录") != std::string::npos);  // written as characters, not escapes
    const auto saved = nlohmann::ordered_json::parse(text);
    // Saving writes the whole form rather than the one changed field, which is why the unsaved
    // prefix edit reaches the file too.
    QCOMPARE(saved.size(), size_t{9});
    QCOMPARE(saved["sw2_out_dir"].get<std::string>(), std::string("H:/新选/目录"));
    QCOMPARE(saved["sw2_prefix"].get<std::string>(), std::string("DCS06."));
    // The test never touches this option, so the value is the one the window opened with.
    QCOMPARE(saved["sw2_use_pinyin"].get<bool>(), true);
  }

  void chooserForMissingFolderStartsInBaseAndCancelChangesNothing() {
    WindowFixture fixture;
    auto window = fixture.open();
    field(*window, "sw1_gbp_dir")->setText("/no/such/工程");
    fixture.chooser_answer.clear();
    window->_choose_dir("sw1_gbp_dir");
    // at(0) throws if no chooser was asked for, where operator[] would read past the end of an
    // empty vector.
    QCOMPARE(fixture.chooser_starts.at(0).toStdString(), corvane::path_to_utf8(fixture.base_dir()));
    QCOMPARE(field(*window, "sw1_gbp_dir")->text(), QString("/no/such/工程"));
    QVERIFY(!std::filesystem::exists(fixture.config_path()));
  }

  void openFolderHandsExistingFolderToBrowserAndWarnsOtherwise() {
    WindowFixture fixture;
    auto window = fixture.open();
    const QString existing = QString::fromStdString(corvane::path_to_utf8(fixture.base_dir()));
    field(*window, "sw1_out_dir")->setText(existing);
    QTest::mouseClick(window->findChild<QPushButton*>("btn_open_sw1"), Qt::LeftButton);
    // Comparing whole vectors checks the count and the path together: one click, one folder handed
    // over.
    QCOMPARE(fixture.opened_folders, std::vector<QString>{existing});
    QVERIFY(fixture.boxes.empty());

    field(*window, "sw1_out_dir")->clear();
    QTest::mouseClick(window->findChild<QPushButton*>("btn_open_sw1"), Qt::LeftButton);
    QCOMPARE(fixture.boxes.size(), size_t{1});
    QCOMPARE(fixture.boxes[0].kind, BoxKind::kWarning);
    QCOMPARE(fixture.boxes[0].title, QString("提示"));
    QCOMPARE(fixture.boxes[0].text, QString("文件夹尚不存在或未生成：\n"));  // the second line is empty
    // Still 1 from the first click, so the empty path never reached the opener.
    QCOMPARE(fixture.opened_folders.size(), size_t{1});
  }

  void refusedOpenShowsTheSystemMessage() {
    WindowFixture fixture;
    // The fixture's hook calls this function before recording the path, so the exception travels
    // back into _open_folder like a refusal by the system.
    fixture.folder_opener = [](const QString&) { throw corvane::CorvaneError("拒绝访问"); };
    auto window = fixture.open();
    // The base folder exists, so the call gets past the missing-folder warning and reaches the
    // opener.
    window->_open_folder(QString::fromStdString(corvane::path_to_utf8(fixture.base_dir())));
    QCOMPARE(fixture.boxes.size(), size_t{1});
    QCOMPARE(fixture.boxes[0].kind, BoxKind::kError);
    QCOMPARE(fixture.boxes[0].title, QString("打开失败"));
    QCOMPARE(fixture.boxes[0].text, QString("无法打开文件夹：拒绝访问"));
  }
};

CORVANE_REGISTER_QTEST(TabAndFolderTest);
#include "tab_and_folder_test.moc"
