// Correcting devices in the preview: what the table on disk holds after a save, an exclusion and an undo
// (other rows, columns and the GBK encoding untouched), marks waiting for the next run, stepping through
// the open devices, a table that cannot be written, and the re-run that comes back to the same place.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "dcs_corvane/corrections/correction_table.h"
#include "dcs_corvane/window/preview/correction_editor.h"
#include "dcs_corvane/window/preview/drawing_canvas.h"
#include "dcs_corvane/window/preview/preview_window.h"
#include "preview_test_support.h"
#include "window_test_support.h"

#if defined(__unix__)
#include <sys/resource.h>

#include <csignal>
#endif

using namespace corvane::window;
using namespace corvane::window::testing;

namespace {

// A GBK table as Excel saves it on a Chinese Windows: Chinese column names, an extra column, a note with a
// comma, and a row without a tag.
const std::string kGbkTable =
    "drawing,id,\xC8\xCB\xB9\xA4\xB2\xE2\xB5\xE3,\xB1\xB8\xD7\xA2,checked_by\r\n"
    "\xB1\xC3\xB7\xBF.svg,fan,,\xCF\xD6\xB3\xA1\xC8\xB7\xC8\xCF,\"li, wang\"\r\n";

// Opened in binary mode because the tests compare byte for byte: text mode on Windows would turn
// "\r\n" into "\n" and hide a changed line ending.
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::filesystem::path kCorrectingDemoPlant =
    std::filesystem::path(CORVANE_SOURCE_DIR) / "examples" / "demo_plant";

// Opens a preview on the plant and returns once its first drawing is on screen. Both spies exist
// before set_folders(), so no signal can be missed. The drawing may already have been shown while
// the catalog was awaited, and wait() only counts new signals, hence the isEmpty() check. A
// timeout only warns; the calling test then fails on its own checks.
std::unique_ptr<PreviewWindow> open_preview(const PreviewPlant& plant, const std::filesystem::path& table,
                                            const std::filesystem::path& library = {}) {
  auto window = std::make_unique<PreviewWindow>();
  QSignalSpy loaded(window.get(), &PreviewWindow::catalog_loaded);
  QSignalSpy shown(window.get(), &PreviewWindow::drawing_shown);
  window->show();
  window->set_folders(plant.folders(), {table, "DCS05.", library});
  if (!loaded.wait(10000)) qWarning("catalog not loaded");
  if (shown.isEmpty() && !shown.wait(10000)) qWarning("drawing not shown");
  return window;
}

// Needs a selected device: selected_mark() is negative when there is none and would index outside
// the marks. The result refers into the catalog, so copy what must outlive a reload.
const corvane::preview::Mark& selected(const PreviewWindow& window) {
  return window.catalog()->drawings[window.current_drawing()].marks[window.canvas()->selected_mark()];
}

// Presses N (or Shift+N) and returns the id of the device selected then.
std::string step(PreviewWindow& window, bool backwards = false) {
  QTest::keyClick(&window, Qt::Key_N, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  // An empty string stands for "nothing selected", which keeps selected() from being called with a
  // negative index.
  return window.canvas()->selected_mark() < 0 ? std::string() : selected(window).id;
}

// Works on the device that is selected, so a step() comes first. setText() replaces the whole
// field and, unlike typed keys, emits no textEdited signal.
void save(PreviewWindow& window, const QString& tag) {
  window.editor()->tag_field()->setText(tag);
  QTest::mouseClick(window.findChild<QPushButton*>("preview_save_correction"), Qt::LeftButton);
}

void click(QWidget& window, const char* name) {
  QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
}

}  // namespace

// Works the preview as a user does: step() selects an open device, save() or a button corrects it,
// and the test then looks at the editor's outcome line, the canvas's pending mark and the table on
// disk. Most tests use a small written plant with a hand-made report, so the classes and their
// order are known beforehand. The last one starts from the main window and a real run of the demo
// plant, to follow a correction through the next run and back into the preview.
class PreviewCorrectingTest : public QObject {
  Q_OBJECT

 private slots:
  void saveExcludeAndUndoWriteOnlyThoseRowsInTheTablesOwnForm() {
    PreviewPlant plant;
    const std::filesystem::path table = plant.root() / "out-overrides.csv";
    corvane::write_file_atomic(table, kGbkTable);
    auto window = open_preview(plant, table);
    auto* list = window->findChild<QListWidget*>("preview_drawings");
    // The first drawing has two missing devices, valve_d and valve_e, and one guess, valve_c.
    // Confirmed and inferred devices are not counted.
    QVERIFY(list->item(0)->text().contains("待处理 3"));

    QCOMPARE(step(*window), std::string("valve_d"));  // missing first
    save(*window, "10LAB40AA101");
    QVERIFY2(window->editor()->outcome().startsWith("已保存修正"), qPrintable(window->editor()->outcome()));
    // The tag is in the table but not yet in the drawing, so the mark waits for the next run.
    QVERIFY(window->canvas()->is_pending(window->canvas()->selected_mark()));

    QCOMPARE(step(*window), std::string("valve_e"));
    click(*window, "preview_exclude");
    QCOMPARE(step(*window), std::string("valve_c"));  // then the guess
    save(*window, "DCS05.10LAB30AA102");
    // Acts on the selected device, valve_c: its fresh row goes, while the two saved before it
    // stay.
    click(*window, "preview_undo_correction");
    QVERIFY(window->editor()->outcome().startsWith("已撤销修正"));
    QVERIFY(!window->canvas()->is_pending(window->canvas()->selected_mark()));

    // The table keeps its bytes up to the rows added; it reads back as GBK with exactly those rows.
    const std::string bytes = read_bytes(table);
    // The old content must be an exact prefix, including the quoted "li, wang" and the fan row
    // without a tag; rows may only be added behind it.
    QVERIFY(bytes.starts_with(kGbkTable));
    const corvane::CorrectionTable read = corvane::read_correction_table(table);
    QCOMPARE(read.encoding, corvane::TableEncoding::kGbk);
    // The five columns of the original header, so the extra one has survived.
    QCOMPARE(read.header.size(), size_t{5});
    // The fan row is still in the file but has no tag, so it does not count as a correction; only
    // the rows for valve_d and valve_e are read.
    QCOMPARE(read.rows.size(), size_t{2});
    QCOMPARE(read.rows[0].id + "=" + read.rows[0].manual_tag, std::string("valve_d=10LAB40AA101"));
    // An exclusion is stored as a row whose tag is "-", and the tag in the row above is stored as
    // typed, without the "DCS05." prefix.
    QCOMPARE(read.rows[1].id + "=" + read.rows[1].manual_tag, std::string("valve_e=-"));

    // Both missing devices are done: the filter drops the drawing, the list counts one guess left.
    QVERIFY(list->item(0)->text().contains("待处理 1"));
    window->findChild<QCheckBox*>("preview_only_unresolved")->setChecked(true);
    // The pump house has no open device either, which leaves just the drawing that failed. A
    // remaining guess does not keep a drawing in this filter.
    QCOMPARE(list->count(), 1);
    QVERIFY(list->item(0)->text().startsWith("坏图.svg"));
  }

  void nextOpenDeviceWalksMissingThenUnknownGuessesThenGuessesAcrossDrawings() {
    PreviewPlant plant;
    // Makes the pump house's fan a guess that the library does not know. It must then come before
    // valve_c, a guess without that mark, although valve_c is on the first drawing.
    auto& fan = plant.report["drawings"][1]["devices"][0];
    fan["class"] = "guessed";
    fan["in_library"] = false;
    // The preview reads the report from disk, so the change has to be written before the window
    // opens.
    plant.write_report();
    auto window = open_preview(plant, plant.root() / "out-overrides.csv");
    QCOMPARE(step(*window), std::string("valve_d"));
    QCOMPARE(step(*window), std::string("valve_e"));
    // Created before the step, because the step is what causes the other drawing to be shown.
    QSignalSpy shown(window.get(), &PreviewWindow::drawing_shown);
    // The selection moves at once, while the drawing itself arrives later; that is why the id is
    // compared before the wait.
    QCOMPARE(step(*window), std::string("fan"));  // on the other drawing, which is shown
    QVERIFY(shown.wait(10000));
    QCOMPARE(window->catalog()->drawings[window->current_drawing()].name, std::string("bengfang.svg"));
    // Back on the first drawing: the walk follows the rank of the devices, not the order of the
    // drawings.
    QCOMPARE(step(*window), std::string("valve_c"));
    QCOMPARE(step(*window), std::string("valve_d"));  // and round again
    // valve_d is the first stop, so going backwards from it wraps round to the last one.
    QCOMPARE(step(*window, /*backwards=*/true), std::string("valve_c"));
    // Typed into the tag field, N is a letter.
    window->editor()->tag_field()->setFocus();
    window->editor()->tag_field()->clear();
    QTest::keyClick(window->editor()->tag_field(), Qt::Key_N);
    // The selection has not moved, so the key did not also reach the window's stepping.
    QCOMPARE(selected(*window).id, std::string("valve_c"));
    QCOMPARE(window->editor()->tag_field()->text(), QString("n"));
  }

  void theTagFieldCompletesFromTheLibrarysPointsByAnyPart() {
    PreviewPlant plant;
    auto window = open_preview(plant, plant.root() / "out-overrides.csv", kCorrectingDemoPlant / "project");
    // A widget gets the keyboard focus only in an active window, and the keys below are typed into
    // the focused field.
    window->activateWindow();
    QCOMPARE(step(*window), std::string("valve_d"));
    QLineEdit* field = window->editor()->tag_field();
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, "lab2");  // a part from the middle of a code, any case
    // The completer's own model, not its filtered view, so every row in it is checked. It is
    // filled some time after typing, hence the polling.
    QAbstractItemModel* model = window->editor()->completer()->model();
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0, 10000);
    QStringList offered;
    for (int row = 0; row < model->rowCount(); ++row) offered << model->index(row, 0).data().toString();
    QVERIFY2(!offered.filter(QRegularExpression("^10LAB20AA101")).isEmpty(), qPrintable(offered.join(' ')));
    // Typed in lower case but found in upper case, and no point without the typed part may be
    // offered.
    for (const QString& point : offered) QVERIFY(point.contains("LAB2"));
  }

  void aTableThatCannotBeWrittenIsSaidAndKeptAsItWas() {
#if defined(__unix__)
    PreviewPlant plant;
    const std::filesystem::path table = plant.root() / "out-overrides.csv";
    corvane::write_file_atomic(table, kGbkTable);
    auto window = open_preview(plant, table);
    QCOMPARE(step(*window), std::string("valve_d"));
    // A write that the system refuses (here: beyond the file size limit, which holds for root too).
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit fails with an error; by default the signal
    // would end the whole test program.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // 16 bytes is less than the table's header line alone, so the table cannot be written again in
    // full. The hard limit stays as it was, so the soft one can be raised again without special
    // rights.
    const rlimit tiny{16, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tiny);
    save(*window, "10LAB40AA101");
    // The limit holds for the whole process, so it is lifted before any check can return early.
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY2(window->editor()->outcome().startsWith("修正未保存："), qPrintable(window->editor()->outcome()));
    // A failed save leaves the old table whole, neither cut short nor half written.
    QCOMPARE(read_bytes(table), kGbkTable);
    QVERIFY(!window->canvas()->is_pending(window->canvas()->selected_mark()));
#else
    QSKIP("the file size limit is a POSIX means");
#endif
  }

  void rerunFromThePreviewAppliesTheCorrectionAndComesBackToTheSamePlace() {
    const std::filesystem::path& demo = kCorrectingDemoPlant;
    const auto text_of = [](const std::filesystem::path& p) {
      return QString::fromStdString(corvane::path_to_utf8(p));
    };
    WindowFixture fixture;
    auto main = fixture.open();
    field(*main, "sw1_svg_dir")->setText(text_of(demo / "svg"));
    field(*main, "sw1_gbp_dir")->setText(text_of(demo / "project"));
    field(*main, "sw1_out_dir")->setText(text_of(fixture.base_dir() / "1"));
    // Step 2 reads the folder that step 1 writes.
    field(*main, "sw2_raw_dir")->setText(text_of(fixture.base_dir() / "1"));
    field(*main, "sw2_sama_dir")->setText(text_of(demo / "project"));
    field(*main, "sw2_out_dir")->setText(text_of(fixture.base_dir() / "2"));
    field(*main, "sw2_prefix")->setText("DCS05.");
    main->_start_full_pipeline();
    main->wait_for_run();
    main->update_correction_table_line();
    QCOMPARE(main->correction_table_line(), QString("人工修正表: 无"));

    main->_open_preview();
    PreviewWindow* preview = main->preview_window();
    QSignalSpy loaded(preview, &PreviewWindow::catalog_loaded);
    // The spy is attached after the preview was opened, so this relies on the catalog arriving
    // through the event loop and not during the call above.
    QVERIFY(loaded.wait(10000));
    const std::string id = step(*preview);
    QVERIFY(!id.empty());
    // Kept as a name because the catalog is read anew after the run; a name still identifies the
    // drawing if its index changes.
    const std::string drawing = preview->catalog()->drawings[preview->current_drawing()].name;
    QTRY_VERIFY_WITH_TIMEOUT(!preview->drawing_pending(), 10000);  // on screen, centred on the device
    // Taken once the drawing is on screen, so it is the settled value that the reload must bring
    // back.
    const double zoom = preview->canvas()->zoom();
    save(*preview, "10ZZZ99AA001");
    // No refresh is called here, unlike before the preview was opened: saving itself must update
    // the line. The table lies beside the output folder, "2" giving "2-overrides.csv".
    QCOMPARE(main->correction_table_line(),
             QString("人工修正表: %1（1 条）").arg(text_of(fixture.base_dir() / "2-overrides.csv")));

    // A fresh spy, so the first load is not taken for the reload.
    QSignalSpy reloaded(preview, &PreviewWindow::catalog_loaded);
    click(*preview, "preview_rerun");
    QVERIFY(main->run_in_progress());
    main->wait_for_run();
    // The reload may already have happened inside wait_for_run(); waiting then would look for a
    // second one that does not come.
    if (reloaded.isEmpty()) QVERIFY(reloaded.wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!preview->drawing_pending(), 10000);
    QCOMPARE(preview->catalog()->drawings[preview->current_drawing()].name, drawing);
    QCOMPARE(selected(*preview).id, id);
    QCOMPARE(selected(*preview).mark_class, corvane::preview::MarkClass::kManual);
    // Typed without the prefix, the tag comes back from the run with "DCS05." in front.
    QCOMPARE(selected(*preview).tag, std::string("DCS05.10ZZZ99AA001"));
    QVERIFY(!preview->canvas()->is_pending(preview->canvas()->selected_mark()));
    QCOMPARE(preview->canvas()->zoom(), zoom);

    // The report says what the correction changed.
    const auto report = nlohmann::json::parse(read_text(fixture.base_dir() / "2-report" / "report.json"));
    bool listed = false;
    // The demo run may list other changes as well, so one entry with this id and the new tag is
    // enough.
    for (const auto& change : report["changes"]["changed"])
      listed = listed || (change["id"] == id && change["new_tag"] == "DCS05.10ZZZ99AA001");
    QVERIFY(listed);
  }
};

CORVANE_REGISTER_QTEST(PreviewCorrectingTest);

#include "preview_correcting_test.moc"
