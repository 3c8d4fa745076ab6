// Start-up of the window: size and title, the defaults without a settings file, stored values over defaults.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "common/files.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

// Opens the window on a temporary base folder and checks which values its fields start with:
// defaults when there is no usable settings file, stored values key by key when there is one. A
// settings file has to be written before the window opens, because the fields are filled at that
// point. The last test goes the other way, from edited widgets to the values handed to a run.
class StartupSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithDefaultsAndStepOneShownWithoutSettingsFile() {
    WindowFixture fixture;
    auto window = fixture.open();
    const std::string base = corvane::path_to_utf8(fixture.base_dir());

    QCOMPARE(window->windowTitle(), QString("DCS Corvane"));
    // The default size, made smaller where the screen is (the offscreen screen is 800 pixels wide).
    QCOMPARE(window->size(),
             QSize(1120, 820).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()));
    // The same 760×520 must hold even where the start size was reduced to the screen.
    QCOMPARE(window->minimumSize(), QSize(760, 520));
    QVERIFY(!window->windowIcon().isNull());  // dcs_app.ico beside the executable
    // The base folder has no drawing-export folder, so the display field falls back to the base itself.
    QCOMPARE(field(*window, "sw1_svg_dir")->text().toStdString(), base);
    // Two pairs of fields share a default, so that both steps start out pointing at the same
    // folders.
    QCOMPARE(field(*window, "sw1_out_dir")->text(), field(*window, "sw2_raw_dir")->text());
    QCOMPARE(field(*window, "sw1_gbp_dir")->text(), field(*window, "sw2_sama_dir")->text());
    QVERIFY(field(*window, "sw1_out_dir")->text().startsWith(QString::fromStdString(base)));
    QCOMPARE(field(*window, "sw1_jump_prefix")->text(), QString());
    QCOMPARE(field(*window, "sw2_prefix")->text(), QString("DCS05."));
    QVERIFY(window->findChild<QCheckBox*>("sw2_use_pinyin")->isChecked());

    // isVisible is false for children of a hidden window, so without this call the check on the
    // first step's view would fail.
    window->show();
    QVERIFY(window->findChild<QWidget*>("step1_frame")->isVisible());
    QVERIFY(!window->findChild<QWidget*>("step2_frame")->isVisible());
    QCOMPARE(window->findChild<QLabel*>("lbl_status")->text(), QString("当前界面: 步骤 1：DCS 原生转图"));
    QCOMPARE(window->findChild<QLabel*>("lbl_status_sec")->text(), QString("离线运行模式"));
    // Opening the window writes nothing.
    QVERIFY(!std::filesystem::exists(fixture.config_path()));
  }

  void storedValuesWinKeyByKeyAndMissingKeysTakeDefaults() {
    WindowFixture fixture;
    // Holds four known keys and one unknown key. An empty string counts as stored, the unknown key
    // must not disturb loading, and the keys left out are checked at the end.
    write_text(fixture.config_path(),
               "{\"sw1_svg_dir\": \"D:/电厂/五号机组/图纸\", \"sw1_jump_prefix\": \"\",\n"
               " \"sw2_prefix\": \" DCS07 \", \"sw2_use_pinyin\": false, \"other_key\": 12}");
    auto window = fixture.open();
    QCOMPARE(field(*window, "sw1_svg_dir")->text(), QString("D:/电厂/五号机组/图纸"));
    QCOMPARE(field(*window, "sw1_jump_prefix")->text(), QString());
    QCOMPARE(field(*window, "sw2_prefix")->text(), QString(" DCS07 "));  // kept as stored, not trimmed
    QVERIFY(!window->findChild<QCheckBox*>("sw2_use_pinyin")->isChecked());
    const QString base = QString::fromStdString(corvane::path_to_utf8(fixture.base_dir()));
    QVERIFY(field(*window, "sw1_out_dir")->text().startsWith(base));
    QVERIFY(field(*window, "sw2_out_dir")->text().startsWith(base));
  }

  // One content breaks off after a comma and does not parse; the other parses but is an array.
  // Both mention DCS09., so a value taken from them would differ from the default DCS05.
  void brokenOrNonObjectSettingsFileGivesDefaultsAndStaysUntouched_data() {
    QTest::addColumn<QString>("content");
    QTest::newRow("broken json") << QString("{\"sw2_prefix\": \"DCS09.\",");
    QTest::newRow("json array") << QString("[\"sw2_prefix\", \"DCS09.\"]");
  }

  void brokenOrNonObjectSettingsFileGivesDefaultsAndStaysUntouched() {
    QFETCH(QString, content);
    WindowFixture fixture;
    write_text(fixture.config_path(), content.toStdString());
    auto window = fixture.open();
    QCOMPARE(field(*window, "sw2_prefix")->text(), QString("DCS05."));
    // Falling back to the defaults must not interrupt the start with a message box.
    QVERIFY(fixture.boxes.empty());
    QCOMPARE(QString::fromStdString(read_text(fixture.config_path())), content);
  }

  void fieldsAreBoundBothWaysToTheValuesTheRunsRead() {
    WindowFixture fixture;
    auto window = fixture.open();
    // The field is empty by default, so the typed keys make up its whole text.
    QTest::keyClicks(field(*window, "sw1_jump_prefix"), "1DCS/");
    window->findChild<QCheckBox*>("sw2_use_pinyin")->setChecked(false);
    // Read without saving first: edits must reach these values directly, not by way of the
    // settings file.
    const corvane::Settings values = window->current_values();
    QCOMPARE(values.sw1_jump_prefix, std::string("1DCS/"));
    QVERIFY(!values.sw2_use_pinyin);
  }
};

CORVANE_REGISTER_QTEST(StartupSettingsTest);
#include "startup_settings_test.moc"
