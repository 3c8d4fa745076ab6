// The window on small screens and on screens that are gone, pasted quoted paths, and the program's own
// files that cannot be written.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "dcs_corvane/window/window_geometry.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

namespace {

// Exercises the window where its surroundings are awkward: little screen space, a vanished screen,
// pasted paths with quotes or blanks, and a settings folder that cannot be created. Placement is
// checked both as plain rectangle arithmetic through visible_geometry and through a stored state
// file that the window restores on opening. The path and settings tests drive the real fields and
// save calls, then compare the two status labels and the files on disk. Paths are turned into text
// through UTF-8, so the Chinese folder names compare equal on both sides.
QString native_text(const std::filesystem::path& path) {
  return QString::fromStdString(corvane::path_to_utf8(path));
}

// The label must exist under this object name, because the found pointer is used without a check;
// the same holds for the secondary label.
QString status_line(const DcsCorvane& window) { return window.findChild<QLabel*>("lbl_status")->text(); }
QString secondary_status_line(const DcsCorvane& window) {
  return window.findChild<QLabel*>("lbl_status_sec")->text();
}

}  // namespace

class ScreenAndPathsTest : public QObject {
  Q_OBJECT

 private slots:
  void fitsSmallScreensAndTheStepViewsScroll() {
    WindowFixture fixture;
    auto window = fixture.open();
    // 1366×768 and 1920×1080 at 150 % (1280×720) leave about 1280×650 inside the frame and the taskbar.
    QVERIFY(window->minimumWidth() <= 1280);
    QVERIFY(window->minimumHeight() <= 650);
    window->show();
    // Asks for the smallest size and compares only after the window is exposed, when the layouts
    // have been applied. A child needing more room would have made the window larger by then.
    window->resize(window->minimumSize());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->size(), window->minimumSize());  // no layout holds the window larger

    auto* scroller = window->findChild<QScrollArea*>("content_scroll");
    QVERIFY(scroller != nullptr);
    for (const char* view : {"step1_frame", "step2_frame"})
      QVERIFY(scroller->widget()->isAncestorOf(window->findChild<QWidget*>(view)));
    // What does not fit is reached by scrolling, not cut off: the view keeps its own minimum height.
    QWidget* step1 = window->findChild<QWidget*>("step1_frame");
    QVERIFY(step1->height() >= step1->minimumSizeHint().height());
  }

  // Rows give the wanted rectangle, the usable screen areas with the primary one first, and the
  // expected result for a minimum size of 760×520.
  void placementKeepsAGrippableWindowAndCentresALostOne_data() {
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");
    const QRect laptop(0, 0, 1366, 728);  // 1366×768 less a 40-pixel taskbar
    const QRect scaled(0, 0, 1280, 680);  // 1920×1080 at 150 %, less the taskbar
    // Starts where the laptop screen ends, at x = 1366, so a window at x = 1500 lies wholly on
    // this screen and keeps its place.
    const QRect right(1366, 0, 1920, 1040);
    QTest::newRow("fits") << QRect(50, 40, 1000, 600) << QList<QRect>{laptop} << QRect(50, 40, 1000, 600);
    // Height 820 is cut to 728, which forces y from 60 to 0. Since 100 + 1120 = 1220 still fits
    // into 1366, x stays.
    QTest::newRow("too tall for the laptop")
        << QRect(100, 60, 1120, 820) << QList<QRect>{laptop} << QRect(100, 0, 1120, 728);
    QTest::newRow("first start at 150 %")
        << QRect(0, 0, 1120, 820) << QList<QRect>{scaled} << QRect(0, 0, 1120, 680);
    QTest::newRow("on the second screen")
        << QRect(1500, 100, 1120, 820) << QList<QRect>{laptop, right} << QRect(1500, 100, 1120, 820);
    // Nothing of the window is on a remaining screen, so it is centred: x = (1366 - 1120) / 2 =
    // 123, and the height cut to 728 leaves y = 0.
    QTest::newRow("second screen gone")
        << QRect(1500, 100, 1120, 820) << QList<QRect>{laptop} << QRect(123, 0, 1120, 728);
    // With y = -60 the title bar can't be grabbed, although most of the window is on the screen.
    // Centring gives x = (1366 - 800) / 2 = 283 and y = (728 - 600) / 2 = 64.
    QTest::newRow("title bar above the screen")
        << QRect(200, -60, 800, 600) << QList<QRect>{laptop} << QRect(283, 64, 800, 600);
    // Only 1366 - 1300 = 66 pixels of the width are on the screen, too few to count as reachable,
    // so the window is centred.
    QTest::newRow("only a sliver on the screen")
        << QRect(1300, 100, 800, 600) << QList<QRect>{laptop} << QRect(283, 64, 800, 600);
    // The minimum size wins over the screen: 640×480 is exceeded and the window starts at the top
    // left corner.
    QTest::newRow("screen smaller than the minimum")
        << QRect(0, 0, 1120, 820) << QList<QRect>{QRect(0, 0, 640, 480)} << QRect(0, 0, 760, 520);
  }

  void placementKeepsAGrippableWindowAndCentresALostOne() {
    QFETCH(QRect, placed);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    QCOMPARE(visible_geometry(placed, screens, screens.first(), QSize(760, 520)), expected);
  }

  void aGeometryStoredOnAScreenThatIsGoneComesBackOnThePrimaryScreen() {
    WindowFixture fixture;
    nlohmann::ordered_json state;
    {
      // A throwaway widget supplies a genuine saveGeometry blob for a far-off position. The state
      // file has to be written before the window opens, since the geometry is restored then.
      QWidget elsewhere;
      elsewhere.setGeometry(5000, 4000, 900, 600);
      state["geometry"] = elsewhere.saveGeometry().toBase64().toStdString();
    }
    write_text(get_window_state_path(fixture.settings_dir()), state.dump());
    auto window = fixture.open();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.contains(window->geometry().topLeft()),
             qPrintable(QString("%1,%2").arg(window->x()).arg(window->y())));
  }

  void aPastedQuotedPathIsCleanedAndTheRunUsesIt() {
    WindowFixture fixture;
    auto window = fixture.open();
    const std::filesystem::path displays = fixture.base_dir() / "画面 一";
    std::filesystem::create_directories(displays);
    write_text(displays / "a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"r\"/></svg>");
    QLineEdit* svg_dir = field(*window, "sw1_svg_dir");
    QGuiApplication::clipboard()->setText("\"" + native_text(displays) + "\"");
    // Selecting everything first makes the paste replace the default path instead of being
    // inserted into it.
    svg_dir->selectAll();
    svg_dir->paste();
    QCOMPARE(svg_dir->text(), native_text(displays));  // Explorer's "复制为路径" quotes are gone at once

    // A blank typed after a path goes when editing ends; until then the runs already use the clean path.
    QLineEdit* out_dir = field(*window, "sw1_out_dir");
    // setText does not emit editingFinished, so the blanks stay in the field until the signal is
    // emitted by hand below. current_values must therefore trim by itself.
    out_dir->setText(native_text(fixture.base_dir() / "输出") + "  ");
    QCOMPARE(window->current_values().sw1_out_dir, corvane::path_to_utf8(fixture.base_dir() / "输出"));
    emit out_dir->editingFinished();
    QCOMPARE(out_dir->text(), native_text(fixture.base_dir() / "输出"));

    // The run works in the background, so the output and the settings file are looked at only
    // after wait_for_run.
    window->_start_sw1_batch();
    window->wait_for_run();
    QVERIFY(std::filesystem::exists(fixture.base_dir() / "输出" / "a.svg"));
    const auto saved = nlohmann::ordered_json::parse(read_text(fixture.config_path()));
    QCOMPARE(saved["sw1_svg_dir"].get<std::string>(), corvane::path_to_utf8(displays));
  }

  void settingsAndGeometryThatCannotBeWrittenAreReported() {
    WindowFixture fixture;
    // A regular file stands where a parent folder is needed, so "file/settings" cannot be created
    // and writing below it fails.
    const std::filesystem::path blocker = fixture.base_dir() / "file";
    write_text(blocker, "x");
    DcsCorvane window(blocker / "settings", fixture.base_dir());
    window._save_config();
    QVERIFY2(status_line(window).startsWith("设置未能保存: ") &&
                 status_line(window).contains(native_text(blocker / "settings")),
             qPrintable(status_line(window)));
    QCOMPARE(secondary_status_line(window), QString("设置未保存"));
    window.set_status_text("步骤 1 运行中");  // a run's status replaces the line; the mark stays
    QCOMPARE(secondary_status_line(window), QString("设置未保存"));
    // The line held the run's status before closing, so finding the failure text again shows that
    // close reported a failure of its own.
    window.close();
    QVERIFY(status_line(window).startsWith("设置未能保存: "));  // the window-state file, too

    // Swapping the file for a real folder at the same path lets the next save succeed, which must
    // take the mark away again.
    std::filesystem::remove(blocker);
    std::filesystem::create_directories(blocker / "settings");
    window._save_config();
    QCOMPARE(secondary_status_line(window), QString("离线运行模式"));
  }

  void theWindowSaysOnceWhereTheDemoPlantAndTheSettingsWent() {
    WindowFixture fixture;
    auto window = fixture.open();
    const std::filesystem::path copy = fixture.base_dir() / "DcsCorvane" / "demo_plant";
    window->announce_own_folders({fixture.settings_dir(), true, true}, {copy, true, ""});
    QCOMPARE(fixture.boxes.size(), size_t{1});
    QVERIFY(fixture.boxes[0].text.contains(native_text(copy)));
    QVERIFY(fixture.boxes[0].text.contains(native_text(fixture.settings_dir())));
    // Only the flag beside the demo folder differs from the first call; with it false, no second
    // box may appear.
    window->announce_own_folders({fixture.settings_dir(), true, true}, {copy, false, ""});  // a later start
    QCOMPARE(fixture.boxes.size(), size_t{1});

    // The last settings flag is now false, which is reported in the two status labels.
    window->announce_own_folders({fixture.settings_dir(), true, false}, {copy, false, ""});
    QVERIFY(status_line(*window).contains(native_text(fixture.settings_dir())));
    QCOMPARE(secondary_status_line(*window), QString("设置未保存"));
  }
};

CORVANE_REGISTER_QTEST(ScreenAndPathsTest);
#include "screen_and_paths_test.moc"
