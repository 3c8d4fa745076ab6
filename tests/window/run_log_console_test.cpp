// The run-log console: time stamp, one style per entry chosen by its keywords, multi-line entries, clearing.
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QtTest>

#include "dcs_corvane/window/run_console.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

namespace {

// Logs text through the window or straight into a console, then reads the resulting QTextDocument
// back to check its text, colour, weight and length. The tests that look at styling flatten the
// document into Fragment values in reading order, while the others compare plain text or count
// blocks. Entries are read back right after the logging call, with no event loop turn in between,
// so they must be in the document when that call returns.
struct Fragment {
  QString text;
  QString colour;
  bool bold;
};

// Walks the blocks and, inside them, the runs of equal character format. An empty block has no
// runs, so the line break that ends an entry adds nothing to the result.
std::vector<Fragment> fragments(const RunConsole& console) {
  std::vector<Fragment> result;
  for (QTextBlock block = console.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment part = it.fragment();
      result.push_back(
          {part.text(), part.charFormat().foreground().color().name(), part.charFormat().font().bold()});
    }
  }
  return result;
}

}  // namespace

class RunLogConsoleTest : public QObject {
  Q_OBJECT

 private slots:
  void entryIsTimeStampThenLineInTheStyleOfItsKeywords_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("bold");
    QTest::newRow("failure") << "[2/3] 失败 b.svg: 不是 XML"
                             << "#f87171" << true;
    // The file name carries the failure word while the line itself reports success. The failure
    // colour must win, so the order in which keywords are tested matters, not just their presence.
    QTest::newRow("failure wins over success") << "[1/3] 成功 失败记录.svg -> 捕获设备: 1"
                                               << "#f87171" << true;
    QTest::newRow("success") << "[1/3] 成功 a.svg -> 捕获设备: 3, 模拟量: 2, 棒图: 0"
                             << "#34d399" << true;
    QTest::newRow("match") << "命中 SAMA 图纸"
                           << "#fbbf24" << false;
    QTest::newRow("clean") << "拔除小锁子: 4"
                           << "#c084fc" << false;
    QTest::newRow("banner") << "=== 开始批量执行步骤 1：DCS 原生转图 ==="
                            << "#22d3ee" << true;
    QTest::newRow("plain") << "找到 3 张待转图纸..."
                           << "#38bdf8" << false;
  }

  void entryIsTimeStampThenLineInTheStyleOfItsKeywords() {
    QFETCH(QString, line);
    QFETCH(QString, colour);
    QFETCH(bool, bold);
    WindowFixture fixture;
    auto window = fixture.open();
    window->_log_sw1(line.toStdString());

    const std::vector<Fragment> parts = fragments(*window->run_log(corvane::Step::kStep1));
    // One run for the stamp and one for the line. QCOMPARE leaves the test on a mismatch, so
    // parts[0] and parts[1] are reached only when both exist.
    QCOMPARE(parts.size(), size_t{2});
    QVERIFY(QRegularExpression("^\\[\\d\\d:\\d\\d:\\d\\d\\] $").match(parts[0].text).hasMatch());
    QCOMPARE(parts[0].colour, QString("#94a3b8"));
    QCOMPARE(parts[1].text, line);
    QCOMPARE(parts[1].colour, colour);
    QCOMPARE(parts[1].bold, bold);
    // Only the step-1 log took the entry.
    QVERIFY(window->run_log(corvane::Step::kStep2)->document()->isEmpty());
  }

  void multiLineEntryKeepsOneStyleAndStampStandsAlone() {
    WindowFixture fixture;
    auto window = fixture.open();
    // The leading line break pushes the message below the stamp, and the success word in the
    // second line has to colour the third line as well.
    window->_log_sw2("\n步骤 1 全部完成！成功: 2/3 张，耗时: 0.37 秒\n输出目录: /tmp/out");
    const QString text = window->run_log(corvane::Step::kStep2)->toPlainText();
    QVERIFY(QRegularExpression("^\\[\\d\\d:\\d\\d:\\d\\d\\] \n步骤 1 全部完成！成功: 2/3 张，耗时: 0.37 "
                               "秒\n输出目录: /tmp/out\n$")
                .match(text)
                .hasMatch());
    for (const Fragment& part : fragments(*window->run_log(corvane::Step::kStep2))) {
      // The stamp has its own colour and is skipped by its opening bracket; no line of this
      // message starts with one.
      if (part.text.startsWith('[')) continue;
      QCOMPARE(part.colour, QString("#34d399"));
    }
  }

  void clearButtonEmptiesItsOwnLogOnly() {
    WindowFixture fixture;
    auto window = fixture.open();
    window->_log_sw1("一");
    window->_log_sw2("二");
    // Both logs hold an entry before the click, so a button wired to the wrong console, or to
    // both, would show up below.
    QTest::mouseClick(window->findChild<QPushButton*>("btn_clear_sw2"), Qt::LeftButton);
    QVERIFY(window->run_log(corvane::Step::kStep2)->document()->isEmpty());
    QVERIFY(window->run_log(corvane::Step::kStep1)->toPlainText().endsWith("一\n"));
  }

  void consoleKeepsOnlyTheNewestLines() {
    constexpr int kBound = 50;
    RunConsole console(kBound);
    // Writes entries 0 to 59 into a console bounded at 50, so the oldest must drop out and 59 must
    // remain.
    for (int i = 0; i < kBound + 10; ++i) console.append_entry("行 " + std::to_string(i));
    QVERIFY(console.document()->blockCount() <= kBound);
    QVERIFY(console.toPlainText().contains(QString("行 %1\n").arg(kBound + 9)));
    // The blank before 0 and the line break after it keep this from matching entries such as 10 or
    // 50.
    QVERIFY(!console.toPlainText().contains("行 0\n"));
  }
};

CORVANE_REGISTER_QTEST(RunLogConsoleTest);
#include "run_log_console_test.moc"
