// The KPI cards show the figures of this session's runs, and each step view opens its last run report.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "common/files.h"
#include "dcs_corvane/window/run_console.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

namespace {

const std::filesystem::path kDemo = std::filesystem::path(CORVANE_SOURCE_DIR) / "examples" / "demo_plant";

// Dereferences the result at once, so the name must belong to an existing label.
QString kpi(DcsCorvane& window, const char* name) { return window.findChild<QLabel*>(name)->text(); }
// Returns null for an unknown name, which a caller can check before use.
QPushButton* button(DcsCorvane& window, const char* name) { return window.findChild<QPushButton*>(name); }
QString text_of(const std::filesystem::path& path) {
  return QString::fromStdString(corvane::path_to_utf8(path));
}

// Points both steps at the demo plant and at output folders below the fixture's base folder.
void use_demo_plant(WindowFixture& fixture, DcsCorvane& window) {
  field(window, "sw1_svg_dir")->setText(text_of(kDemo / "svg"));
  field(window, "sw1_gbp_dir")->setText(text_of(kDemo / "project"));
  // The reports are later looked for beside these folders, under the same name with "-report"
  // added: "1" gives "1-report".
  field(window, "sw1_out_dir")->setText(text_of(fixture.base_dir() / "1"));
  field(window, "sw2_sama_dir")->setText(text_of(kDemo / "project"));
  field(window, "sw2_out_dir")->setText(text_of(fixture.base_dir() / "2"));
  field(window, "sw2_prefix")->setText("DCS05.");
}

}  // namespace

// Drives the main window through its own buttons and reads the card labels by object name. Each
// test opens a window on its own fixture, which also records the pages and boxes the window would
// show. A run goes on after the click returns, so wait_for_run() has to come before the figures or
// reports of that run are checked.
class KpiAndReportTest : public QObject {
  Q_OBJECT

 private slots:
  void cardsShowDashesAndReportButtonsWaitBeforeAnyRun() {
    WindowFixture fixture;
    auto window = fixture.open();
    QCOMPARE(kpi(*window, "kpi_bind_rate"), QString("—"));
    QCOMPARE(kpi(*window, "kpi_devices"), QString("—"));
    QCOMPARE(kpi(*window, "kpi_telemetry"), QString("—"));
    QCOMPARE(kpi(*window, "kpi_engine"), QString("就绪在线"));
    for (const char* name : {"btn_report_sw1", "btn_report_sw2"}) {
      QPushButton* report = button(*window, name);
      QVERIFY(report != nullptr);
      QCOMPARE(report->text(), QString("查看报告"));
      QVERIFY(!report->isEnabled());
    }
    // The report button follows the open-folder button in the row.
    auto* row = button(*window, "btn_open_sw1")->parentWidget()->layout();
    QCOMPARE(row->indexOf(button(*window, "btn_report_sw1")),
             row->indexOf(button(*window, "btn_open_sw1")) + 1);
  }

  void pipelineFillsTheCardsAndOpensEachStepsReport() {
    WindowFixture fixture;
    auto window = fixture.open();
    use_demo_plant(fixture, *window);

    QTest::mouseClick(button(*window, "btn_full_pipeline"), Qt::LeftButton);
    // Checked before waiting: the card must change during the click itself, not at some later
    // event.
    QCOMPARE(kpi(*window, "kpi_engine"), QString("运行中"));
    window->wait_for_run();
    QCOMPARE(kpi(*window, "kpi_engine"), QString("就绪在线"));

    // 52 of the demo plant's 54 native objects are bound; 16 devices get a tag, 11 telemetry fields.
    QCOMPARE(kpi(*window, "kpi_bind_rate"), QString("96.30%"));
    // The rate above is 52 / 54 = 0.96296, shown as a percentage with two decimals; these two
    // cards are plain counts with a unit.
    QCOMPARE(kpi(*window, "kpi_devices"), QString("16 个"));
    QCOMPARE(kpi(*window, "kpi_telemetry"), QString("11 点"));

    for (const auto& [name, folder] :
         {std::pair{"btn_report_sw1", "1-report"}, std::pair{"btn_report_sw2", "2-report"}}) {
      QPushButton* report = button(*window, name);
      QVERIFY(report->isEnabled());
      // Brings the step view that holds the button to the front before it is clicked;
      // "btn_report_sw1" ends with "sw1" and so selects "step1".
      window->_switch_tab(std::string(name).ends_with("sw1") ? "step1" : "step2");
      QTest::mouseClick(report, Qt::LeftButton);
      // Each click is checked against the page opened last, so the second round does not match the
      // first round's page.
      QCOMPARE(fixture.opened_pages.back(), text_of(fixture.base_dir() / folder / "index.html"));
    }
    QVERIFY(std::filesystem::is_regular_file(fixture.base_dir() / "2-report" / "report.json"));
  }

  void aDeletedReportIsSaidInsteadOfOpened() {
    WindowFixture fixture;
    auto window = fixture.open();
    use_demo_plant(fixture, *window);
    // Running step 1 alone is enough to enable its report button, which stays usable after the
    // folder is deleted below.
    QTest::mouseClick(button(*window, "btn_start_sw1"), Qt::LeftButton);
    window->wait_for_run();
    std::filesystem::remove_all(fixture.base_dir() / "1-report");
    // Drops the boxes of the run itself, so that the count of one below belongs to the click on
    // the report button.
    fixture.boxes.clear();
    QTest::mouseClick(button(*window, "btn_report_sw1"), Qt::LeftButton);
    QVERIFY(fixture.opened_pages.empty());
    QCOMPARE(fixture.boxes.size(), size_t{1});
    QCOMPARE(fixture.boxes[0].title, QString("提示"));
    // Compares the fixed beginning only; what follows the colon is left open.
    QVERIFY(fixture.boxes[0].text.startsWith("运行报告尚不存在或已被删除："));
  }
};

CORVANE_REGISTER_QTEST(KpiAndReportTest);
#include "kpi_and_report_test.moc"
