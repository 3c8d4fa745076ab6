// Window polish: Qt's texts in Chinese, folders dropped on directory fields, the window's geometry kept,
// and the one preview window of the workbench.
#include <QDropEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "dcs_corvane/window/preview/preview_window.h"
#include "dcs_corvane/window/window_geometry.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;

namespace {

QString text_of(const std::filesystem::path& path) {
  return QString::fromStdString(corvane::path_to_utf8(path));
}

// Sends a drag of `url` onto `target` and drops it; returns whether the drag was accepted.
bool drag_and_drop(QWidget* target, const QUrl& url) {
  QMimeData data;
  data.setUrls({url});
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace

class WindowPolishTest : public QObject {
  Q_OBJECT

 private slots:
  void messageBoxButtonsReadInChinese() {
    QMessageBox question(QMessageBox::Question, "一键全流程启动确认", "是否立即开始？",
                         QMessageBox::Yes | QMessageBox::No);
    // Chinese keeps the keyboard letter in brackets, as Windows does: shown as 是(Y) and 否(N).
    QCOMPARE(question.button(QMessageBox::Yes)->text(), QString("是(&Y)"));
    QCOMPARE(question.button(QMessageBox::No)->text(), QString("否(&N)"));
    QMessageBox information(QMessageBox::Information, "提示", "完成", QMessageBox::Ok);
    QCOMPARE(information.button(QMessageBox::Ok)->text(), QString("确定"));
  }

  void droppedFolderSetsTheFieldAndSavesTheSettings() {
    WindowFixture fixture;
    auto window = fixture.open();
    const std::filesystem::path folder = fixture.base_dir() / "拖入的目录";
    std::filesystem::create_directories(folder);
    field(*window, "sw2_prefix")->setText("DCS07.");  // an unsaved edit elsewhere is saved too

    QVERIFY(drag_and_drop(field(*window, "sw2_sama_dir"), QUrl::fromLocalFile(text_of(folder))));
    QCOMPARE(field(*window, "sw2_sama_dir")->text(), text_of(folder));
    const auto saved = nlohmann::ordered_json::parse(read_text(fixture.config_path()));
    QCOMPARE(saved.size(), size_t{9});
    QCOMPARE(saved["sw2_sama_dir"].get<std::string>(), corvane::path_to_utf8(folder));
    QCOMPARE(saved["sw2_prefix"].get<std::string>(), std::string("DCS07."));

    // A file is no folder: refused, nothing changes.
    const std::filesystem::path file = fixture.base_dir() / "a.svg";
    write_text(file, "<svg/>");
    QVERIFY(!drag_and_drop(field(*window, "sw1_svg_dir"), QUrl::fromLocalFile(text_of(file))));
    QVERIFY(field(*window, "sw1_svg_dir")->text() != text_of(file));
  }

  void sizeAndPositionAreKeptBesideTheSettingsFile() {
    WindowFixture fixture;
    QRect kept;
    {
      auto window = fixture.open();
      window->show();
      window->setGeometry(20, 40, 770, 560);  // on the offscreen screen (800 pixels wide)
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      kept = window->geometry();
      window->close();
    }
    const std::filesystem::path state = get_window_state_path(fixture.settings_dir());
    QVERIFY(std::filesystem::exists(state));
    QVERIFY(!std::filesystem::exists(fixture.config_path()));  // the settings file keeps its nine keys alone
    auto window = fixture.open();
    QCOMPARE(window->size(), kept.size());
    QCOMPARE(window->pos(), kept.topLeft());

    // An unreadable state file leaves the default size.
    write_text(state, "{ not json");
    auto fresh = fixture.open();
    QCOMPARE(fresh->size(),
             QSize(1120, 820).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()));
  }

  void previewButtonOpensOneWindowAndRaisesIt() {
    WindowFixture fixture;
    auto window = fixture.open();
    window->_switch_tab("step2");
    auto* button = window->findChild<QPushButton*>("btn_preview_sw2");
    QCOMPARE(button->text(), QString("预览成图"));
    QTest::mouseClick(button, Qt::LeftButton);
    PreviewWindow* first = window->preview_window();
    QVERIFY(first != nullptr && first->isVisible());
    QCOMPARE(first->windowTitle(), QString("成图预览"));
    first->hide();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window->preview_window(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(window->findChildren<PreviewWindow*>().size(), 1);
    window->close();
    QVERIFY(!first->isVisible());  // closing the workbench closes the preview
  }
};

CORVANE_REGISTER_QTEST(WindowPolishTest);
#include "window_polish_test.moc"
