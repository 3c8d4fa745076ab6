// The preview window: the drawing list and its counts, filter, search, overlay boxes, the three forms,
// drawings that cannot be rendered, and selecting a mark.
#include "dcs_corvane/window/preview/preview_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "common/element_geometry.h"
#include "common/files.h"
#include "common/svg_io.h"
#include "dcs_corvane/window/preview/drawing_canvas.h"
#include "preview_test_support.h"
#include "window_test_support.h"

using namespace corvane::window;
using namespace corvane::window::testing;
using corvane::preview::DrawingForm;

namespace {

// A shown preview over `plant` with its catalog read and its first drawing on screen.
std::unique_ptr<PreviewWindow> open_preview(const PreviewPlant& plant) {
  auto window = std::make_unique<PreviewWindow>();
  // Both spies are connected before the folders are set, so neither signal can slip by unseen. The
  // wait on the next step counts on catalog_loaded arriving from the event loop, after set_folders
  // has returned.
  QSignalSpy loaded(window.get(), &PreviewWindow::catalog_loaded);
  QSignalSpy shown(window.get(), &PreviewWindow::drawing_shown);
  window->show();
  window->set_folders(plant.folders());
  // A timeout is just logged here: QVERIFY expands to a plain return, which does not compile in a
  // function that returns a pointer. The test then fails at its own checks.
  if (!loaded.wait(10000)) qWarning("catalog not loaded");
  // QSignalSpy::wait waits for a further emission. The first drawing may already have been shown
  // while the catalog wait ran, and waiting again would then run into the timeout, hence the
  // isEmpty test first.
  if (shown.isEmpty() && !shown.wait(10000)) qWarning("drawing not shown");
  return window;
}

// Row texts from top to bottom, so comparing them with an expected list checks the order and the
// number of rows as well.
QStringList list_texts(QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
  return texts;
}

// Looks a drawing up by its catalog name, since the position depends on how the catalog was built:
// boiler.svg comes first with a report and second without one. The catalog must be loaded. An
// unknown name gives -1, which callers pass on unchecked.
int drawing_index(const PreviewWindow& window, const std::string& name) {
  const auto& drawings = window.catalog()->drawings;
  for (size_t i = 0; i < drawings.size(); ++i) {
    if (drawings[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Shows `index` and waits until it is on screen.
void show_and_wait(PreviewWindow& window, int index) {
  // The spy must exist before the request, and isEmpty covers a signal emitted inside show_drawing
  // itself. A failed QVERIFY leaves this helper but not the calling test, which runs on although
  // it is already marked as failed.
  QSignalSpy shown(&window, &PreviewWindow::drawing_shown);
  window.show_drawing(index);
  if (shown.isEmpty()) QVERIFY(shown.wait(10000));
}

// Works like show_and_wait, with drawing_shown also announcing a change of form.
void show_form_and_wait(PreviewWindow& window, DrawingForm form) {
  QSignalSpy shown(&window, &PreviewWindow::drawing_shown);
  window.show_form(form);
  if (shown.isEmpty()) QVERIFY(shown.wait(10000));
}

// The outline drawn over an element whose box is `box`: texts (telemetry fields) are raised by their height,
// since a text's y is its baseline.
QRectF outline_of(const corvane::preview::Mark& mark, QRectF box) {
  // For example, a value text with its baseline at y = 100 and a height of 12 has a box from 100
  // to 112; its outline must run from 88 to 100. Devices and bars keep their box as it is.
  const bool text =
      mark.kind == corvane::preview::MarkKind::kValue || mark.kind == corvane::preview::MarkKind::kAlarm;
  return text ? box.translated(0, -box.height()) : box;
}

// Boxes of the final SVG's elements by id, as the program's element geometry reads them.
std::map<std::string, QRectF> geometry_by_id(const std::filesystem::path& svg) {
  // Gives the expected boxes independently of the report and the canvas. Elements without a
  // readable box get no entry, so at() throws for their ids; where an id occurs twice, the later
  // element in document order wins.
  std::map<std::string, QRectF> boxes;
  const corvane::Document document = corvane::safe_parse_svg(svg);
  for (const corvane::Element* element :
       corvane::document_order(static_cast<const corvane::Element*>(document.root))) {
    if (const auto box = corvane::read_element_box(*element))
      boxes[element->get("id")] = QRectF(box->x, box->y, box->w, box->h);
  }
  return boxes;
}

}  // namespace

// Each test builds its own PreviewPlant, so changed files or a changed report do not reach the
// next one. The plant is declared before the window and thus destroyed after it, which keeps the
// folders on disk as long as the window lives.
class PreviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void listShowsEveryDrawingWithItsCountsByClass() {
    PreviewPlant plant;
    auto window = open_preview(plant);
    QCOMPARE(window->windowTitle(), QString("成图预览"));
    QVERIFY(window->notice().isEmpty());
    auto* list = window->findChild<QListWidget*>("preview_drawings");
    const QStringList texts = list_texts(list);
    QCOMPARE(texts.size(), 3);
    // The pending count 待处理 is appended for this drawing but missing from the bengfang.svg row
    // below, which has nothing pending.
    QCOMPARE(texts[0], QString("boiler.svg\n确认 1 · 推断 1 · 猜测 1 · 未解析 2 · 待处理 3"));
    QCOMPARE(texts[1], QString("bengfang.svg\n确认 1 · 推断 0 · 猜测 0 · 未解析 0"));
    QCOMPARE(texts[2], QString("坏图.svg\n失败：XML 格式错误 (第 3 行)"));
    // A red dot marks the drawings that need a look; the clean one has none.
    const auto has_red_dot = [&](int row) {
      // Samples the centre of the 12 by 12 icon. A row without an icon yields a null image, whose
      // pixel colour is invalid and so differs from the red.
      const QImage dot = list->item(row)->icon().pixmap(12, 12).toImage();
      return dot.pixelColor(6, 6) == QColor("#dc2626");
    };
    QVERIFY(has_red_dot(0));
    QVERIFY(!has_red_dot(1));
    QVERIFY(has_red_dot(2));

    // The failed drawing has no final SVG: the view says why.
    show_and_wait(*window, 2);
    QCOMPARE(list->currentRow(), 2);  // the list follows a drawing shown from outside it
    QVERIFY(window->canvas()->message().contains("步骤 2 未能生成此图纸"));
    QVERIFY(window->canvas()->message().contains("XML 格式错误"));
  }

  // Starts from a drawing and a form that are not the ones a fresh window opens with; otherwise a
  // window that fell back to its defaults would pass too.
  void readingTheFoldersAgainKeepsTheDrawingAndFormShown() {
    PreviewPlant plant;
    auto window = open_preview(plant);
    const int pump_house = drawing_index(*window, "bengfang.svg");
    show_and_wait(*window, pump_house);
    show_form_and_wait(*window, DrawingForm::kIntermediate);

    // A new spy, so that the emission awaited below comes from the second reading and not from the
    // steps above.
    QSignalSpy shown(window.get(), &PreviewWindow::drawing_shown);
    window->set_folders(plant.folders());
    QVERIFY(shown.wait(10000));
    QCOMPARE(window->current_drawing(), pump_house);
    QCOMPARE(window->current_form(), DrawingForm::kIntermediate);
    // Read through currentItem, so the list selection has to survive the second reading along with
    // the drawing.
    QCOMPARE(window->findChild<QListWidget*>("preview_drawings")->currentItem()->text(),
             QString("bengfang.svg\n确认 1 · 推断 0 · 猜测 0 · 未解析 0"));
    QVERIFY(window->canvas()->message().isEmpty());
  }

  // The list is read right after the box is toggled, without running the event loop, so the filter
  // has to act within setChecked.
  void filterKeepsOnlyDrawingsWithUnresolvedDevices() {
    PreviewPlant plant;
    auto window = open_preview(plant);
    auto* list = window->findChild<QListWidget*>("preview_drawings");
    auto* filter = window->findChild<QCheckBox*>("preview_only_unresolved");
    QCOMPARE(filter->text(), QString("只看有未解析设备的图纸"));
    filter->setChecked(true);
    // bengfang.svg drops out with its 未解析 0. The failed drawing stays although it has no counts at
    // all.
    QCOMPARE(list->count(), 2);
    QVERIFY(list->item(0)->text().startsWith("boiler.svg"));
    QVERIFY(list->item(1)->text().startsWith("坏图.svg"));
    filter->setChecked(false);
    QCOMPARE(list->count(), 3);
  }

  // Results are read straight after setText, so the search has to be done by the time that call
  // returns.
  void searchListsEveryMatchAcrossDrawingsAndShowsIt() {
    PreviewPlant plant;
    auto window = open_preview(plant);
    auto* search = window->findChild<QLineEdit*>("preview_search");
    auto* results = window->findChild<QListWidget*>("preview_results");

    // The query is a lower-case prefix shared by two tags, one ending in ZS and one in XB01, so it
    // checks case folding and partial matching together.
    search->setText("dcs05.10lac10ap001");  // any case; a device and an alarm text of boiler.svg
    QCOMPARE(list_texts(results), QStringList({"boiler.svg  [设备]  DCS05.10LAC10AP001ZS  (pump_a)",
                                               "boiler.svg  [报警]  DCS05.10LAC10AP001XB01  (trip)"}));
    search->setText("HFC10");  // only in the pinyin-named drawing
    QCOMPARE(list_texts(results), QStringList({"bengfang.svg  [设备]  DCS05.20HFC10AN001ZS  (fan)"}));
    search->setText("给水泵");  // a text of the drawing
    QCOMPARE(results->count(), 2);
    // With no tag to show, the id takes its place and the bracketed id at the end of the row is
    // left out.
    search->setText("valve_d");  // an element id; the device has no tag
    QCOMPARE(list_texts(results), QStringList({"boiler.svg  [设备]  valve_d"}));
    // Blanks alone count as an empty query: they must clear the results instead of matching texts
    // that contain spaces.
    search->setText("   ");
    QCOMPARE(results->count(), 0);

    // Picking a hit in another drawing shows that drawing with the element selected.
    search->setText("HFC10");
    // Created after the typing, so the signal that it records comes from picking the row.
    QSignalSpy shown(window.get(), &PreviewWindow::drawing_shown);
    results->setCurrentRow(0);
    QVERIFY(shown.wait(10000));
    QCOMPARE(window->current_drawing(), drawing_index(*window, "bengfang.svg"));
    // 0 is the index of the fan among the marks of bengfang.svg, not the row of the hit; -1 would
    // mean that nothing is selected.
    QCOMPARE(window->canvas()->selected_mark(), 0);
    QVERIFY(window->findChild<QPlainTextEdit*>("preview_details")
                ->toPlainText()
                .contains("DCS05.20HFC10AN001ZS"));
  }

  // Compares the rectangles held by the canvas with boxes read directly from the final SVG, first
  // for marks taken from the report and then for marks found without it.
  void overlayBoxesAreTheElementGeometryWithAndWithoutReport() {
    PreviewPlant plant;
    const auto geometry = geometry_by_id(plant.final_svg("boiler.svg"));
    {
      auto window = open_preview(plant);
      // Index 0 is boiler.svg because the catalog follows the order of the report here.
      const auto& marks = window->catalog()->drawings[0].marks;
      // Eight marks: the six that are also found without a report, listed further down, plus
      // valve_d and valve_e.
      QCOMPARE(marks.size(), size_t{8});
      for (size_t i = 0; i < marks.size(); ++i) {
        const QRectF drawn = window->canvas()->mark_rect(static_cast<int>(i));
        // Tested by id before the geometry is consulted. The mark stays in the list, and so keeps
        // its index, even though there is nothing to outline.
        if (marks[i].id == "valve_e") {
          QVERIFY(drawn.isNull());  // the report has no box for it
        } else {
          QCOMPARE(drawn, outline_of(marks[i], geometry.at(marks[i].id)));
        }
      }
    }
    // Without a report the marks come from the final SVG itself, class unknown, and the window says so.
    plant.remove_report();
    // A second window reads the folders afresh; the first one was closed at the end of the block
    // above, before the report was removed.
    auto window = open_preview(plant);
    QVERIFY(window->notice().contains("未找到运行报告"));
    QVERIFY(window->notice().contains("设备类别未知"));
    const int boiler = drawing_index(*window, "boiler.svg");
    show_and_wait(*window, boiler);
    const auto& marks = window->catalog()->drawings[boiler].marks;
    QStringList seen;
    for (size_t i = 0; i < marks.size(); ++i) {
      // Id, type and tag are joined into one string per mark, so a single comparison below covers
      // all three and the order of the marks.
      seen << QString("%1:%2:%3")
                  .arg(QString::fromStdString(marks[i].id), QString::fromStdString(marks[i].type),
                       QString::fromStdString(marks[i].tag));
      QCOMPARE(marks[i].mark_class, corvane::preview::MarkClass::kUnknown);
      QCOMPARE(window->canvas()->mark_rect(static_cast<int>(i)),
               outline_of(marks[i], geometry.at(marks[i].id)));
    }
    QCOMPARE(seen,
             QStringList({"pump_a:switch:DCS05.10LAC10AP001ZS", "valve_b:modulating:DCS05.10LAB20AA101XC01",
                          "valve_c:switch:DCS05.10LAB30AA101", "flow:value:DCS05.10LAB10CF101",
                          "trip:alarm:DCS05.10LAC10AP001XB01", "level_bar:bar:DCS05.10LAB10CL101"}));
    // The device count leaves out values, alarms and bars: of the six marks of boiler.svg, two
    // switches and one modulating valve give 3.
    QCOMPARE(list_texts(window->findChild<QListWidget*>("preview_drawings")),
             QStringList({"bengfang.svg\n设备 1（类别未知）", "boiler.svg\n设备 3（类别未知）"}));
  }

  // Zooms and scrolls away from the fitted view first, so that a form change which fitted the
  // drawing again would be noticed.
  void switchingFormsKeepsPositionAndZoom() {
    PreviewPlant plant;
    plant.remove_report();  // the pinyin-named final SVG is matched to its intermediate by name
    auto window = open_preview(plant);
    const int pump_house = drawing_index(*window, "bengfang.svg");
    show_and_wait(*window, pump_house);
    QCOMPARE(corvane::path_to_utf8(
                 window->catalog()->drawings[pump_house].form(DrawingForm::kIntermediate).filename()),
             std::string("泵房.svg"));
    show_and_wait(*window, drawing_index(*window, "boiler.svg"));

    DrawingCanvas* canvas = window->canvas();
    // Qt reports 120 units of wheel angle for one notch, so 360 stands for three.
    QWheelEvent wheel(QPointF(100, 80), canvas->viewport()->mapToGlobal(QPointF(100, 80)), QPoint(),
                      QPoint(0, 360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const double before = canvas->zoom();
    QCoreApplication::sendEvent(canvas->viewport(), &wheel);
    // Three steps of 1.25 multiply to about 1.953, just above the 1.9 asked for; two steps would
    // give 1.5625 and fail.
    QVERIFY(canvas->zoom() > before * 1.9);  // three notches of 25 %
    canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->value() + 30);
    const double zoom = canvas->zoom();
    const QPointF centre = canvas->view_centre();

    // The window opens on the final form, so starting with the intermediate one makes every round
    // a real change, and the last round returns to the start.
    for (DrawingForm form : {DrawingForm::kIntermediate, DrawingForm::kDisplay, DrawingForm::kFinal}) {
      show_form_and_wait(*window, form);
      QCOMPARE(window->current_form(), form);
      QVERIFY(canvas->message().isEmpty());
      QCOMPARE(canvas->zoom(), zoom);
      // The position gets a tolerance because scroll bars hold whole pixels, so the centre may
      // shift by a fraction. The horizontal and vertical shifts together must stay below one
      // drawing unit.
      QVERIFY2((canvas->view_centre() - centre).manhattanLength() < 1.0,
               qPrintable(QString("%1,%2 vs %3,%4")
                              .arg(canvas->view_centre().x())
                              .arg(canvas->view_centre().y())
                              .arg(centre.x())
                              .arg(centre.y())));
    }
    // The buttons: 1:1 is one user unit per pixel; fitting shows the whole drawing again.
    QTest::mouseClick(window->findChild<QPushButton*>("preview_actual_size"), Qt::LeftButton);
    QCOMPARE(canvas->zoom(), 1.0);
    QTest::mouseClick(window->findChild<QPushButton*>("preview_fit"), Qt::LeftButton);
    // The visible part of the scene in drawing units. mapToScene returns a polygon, hence the
    // bounding rectangle.
    const QRectF visible = canvas->mapToScene(canvas->viewport()->rect()).boundingRect();
    // The area that must be visible runs from 1 to 399 across and 1 to 299 down, which leaves a
    // unit of slack at the edges for rounding.
    QVERIFY2(visible.contains(QRectF(1, 1, 398, 298)), qPrintable(QString("%1 %2 %3 %4 zoom %5")
                                                                      .arg(visible.x())
                                                                      .arg(visible.y())
                                                                      .arg(visible.width())
                                                                      .arg(visible.height())
                                                                      .arg(canvas->zoom())));
  }

  // Both files are changed before the window opens, so its first reading already meets them. The
  // report still names boiler.svg, which keeps the drawing in the list.
  void drawingQtCannotRenderShowsAMessage() {
    PreviewPlant plant;
    write_text(plant.final_svg("boiler.svg"), "<svg this is not XML");
    std::filesystem::remove(plant.root() / "display" / "boiler.svg");
    auto window = open_preview(plant);
    // The wait also needs drawing_shown to be emitted for a drawing that cannot be rendered;
    // otherwise it would time out here.
    show_and_wait(*window, drawing_index(*window, "boiler.svg"));
    QVERIFY2(window->canvas()->message().startsWith("无法显示图纸"), qPrintable(window->canvas()->message()));
    // The form whose file is missing cannot be chosen; the others still render.
    QVERIFY(!window->findChild<QAbstractButton*>("preview_form_display")->isEnabled());
    // Moving to a readable form must also clear the message left by the broken one.
    show_form_and_wait(*window, DrawingForm::kIntermediate);
    QVERIFY(window->canvas()->message().isEmpty());
  }

  void aDrawingTheReportNamesOutsideItsFolderIsListedWithTheCauseAndNeverShown() {
    PreviewPlant plant;
    // Beside the plant's folders: where the report's "../绝密.svg" would lead from any of them.
    write_text(plant.root() / corvane::path_from_utf8("绝密.svg"),
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><text>外部机密</text></svg>");
    // Entry 1 is the one for bengfang.svg. Both names are changed, so neither field offers a valid
    // name to fall back on.
    plant.report["drawings"][1]["output"] = "../绝密.svg";
    plant.report["drawings"][1]["file"] = "../绝密.svg";
    plant.write_report();
    auto window = open_preview(plant);
    auto* list = window->findChild<QListWidget*>("preview_drawings");
    // The entry keeps its row, with the name as the report gives it and the cause on the second
    // line.
    QCOMPARE(list_texts(list)[1], QString("../绝密.svg\n报告中的图纸名不合法: ../绝密.svg"));
    show_and_wait(*window, 1);
    QCOMPARE(window->canvas()->message(), QString("报告中的图纸名不合法: ../绝密.svg"));
    for (const char* form : {"preview_form_display", "preview_form_intermediate", "preview_form_final"})
      QVERIFY(!window->findChild<QAbstractButton*>(form)->isEnabled());
    // This text occurs in the file beside the folders, so a hit would show that the file had been
    // read.
    window->findChild<QLineEdit*>("preview_search")->setText("外部机密");
    QCOMPARE(window->findChild<QListWidget*>("preview_results")->count(), 0);
    // The others are shown as before.
    show_and_wait(*window, drawing_index(*window, "boiler.svg"));
    QVERIFY(window->canvas()->message().isEmpty());
  }

  void clickSelectsAMarkAndCopiesItsDetails() {
    PreviewPlant plant;
    auto window = open_preview(plant);
    DrawingCanvas* canvas = window->canvas();
    // The point is given in drawing units and mapped to the viewport, so the click lands on the
    // valve whatever zoom the fitted view has.
    const QPoint valve = canvas->mapFromScene(QPointF(115, 40));  // inside valve_b
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, valve);
    // valve_b is the second mark of boiler.svg, after pump_a.
    QCOMPARE(canvas->selected_mark(), 1);
    const QString details = window->findChild<QPlainTextEdit*>("preview_details")->toPlainText();
    QCOMPARE(details,
             QString("类别：设备（推断）\n图元 id：valve_b\n测点：DCS05.10LAB20AA101XC01\n类型：modulating\n"
                     "解析阶段：逻辑图库扫描 (10LAB20AA101)\n脚本：var elt=$(id);"));
    // The button has to put exactly the text of the details box on the clipboard.
    QTest::mouseClick(window->findChild<QPushButton*>("preview_copy"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), details);

    // A drag pans and selects nothing new; a click on bare drawing clears the selection.
    QTest::mouseClick(window->findChild<QPushButton*>("preview_actual_size"), Qt::LeftButton);
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // A move has no button of its own, hence NoButton, but lists the left one as held; that is how
    // Qt describes a drag. The 30 pixels from x = 50 to x = 20 have to count as a pan and not as a
    // click.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 50), canvas->viewport()->mapToGlobal(QPointF(20, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas->viewport(), &move);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    // Still valve_b: the release at the end of a drag must neither select nor clear.
    QCOMPARE(canvas->selected_mark(), 1);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier,
                      canvas->mapFromScene(QPointF(390, 290)));
    QCOMPARE(canvas->selected_mark(), -1);
  }
};

// The class with its Q_OBJECT macro lives in this source file, so the moc output has to be
// included after it; without that include its meta-object would be undefined at link time.
CORVANE_REGISTER_QTEST(PreviewWindowTest);
#include "preview_window_test.moc"
