// Saves a picture of the workbench window, or of the preview window, for the documentation:
//   dcs-corvane-screenshot OUTPUT.png [--run-step1] [--step2]
//   dcs-corvane-screenshot OUTPUT.png --preview [DRAWING]
//   dcs-corvane-screenshot OUTPUT.png --correcting [DRAWING]
//   dcs-corvane-screenshot OUTPUT.txt --locate OBJECT_NAME...
//   dcs-corvane-screenshot --uncaught-failure
// The window starts from the built-in defaults (a fresh settings folder), optionally runs step 1 so
// that its log shows entries, optionally shows the step-2 view, and is grabbed once it has been laid out.
// With --preview it runs the full pipeline over the defaults, opens the preview and grabs it showing
// DRAWING (a final SVG name), or else the drawing whose devices fall into the most classes.
// With --correcting it does the same, selects the first device that needs a person, types part of a
// point code into the "人工测点" field and grabs the preview with the completion list open.
// With --locate it writes where the centre of each named widget lies on the screen ("x y", a line each)
// when the window opens as a first start places it, so that a script can click it in the real program
// (into a file: under Wine a program's console output need not reach the calling shell). A widget of the
// step-2 view is located with that view shown, as a run leaves it.
// With --uncaught-failure it installs the window's crash handler and throws, so that a script can check the
// crash log a program built like the window writes beside itself (with QT_QPA_PLATFORM=minimal, no box).
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/files.h"
#include "dcs_corvane/window/crash_handler.h"
#include "dcs_corvane/window/dcs_corvane.h"
#include "dcs_corvane/window/preview/correction_editor.h"
#include "dcs_corvane/window/preview/drawing_canvas.h"
#include "dcs_corvane/window/preview/preview_window.h"
#include "dcs_corvane/window/qt_translations.h"

namespace {

using corvane::window::PreviewWindow;

// Runs `start`, then processes events until `signal` of `preview` arrives or `ms` have passed.
template <class Signal, class Start>
bool wait_for(PreviewWindow* preview, Signal signal, int ms, Start start) {
  QEventLoop loop;
  bool arrived = false;
  const auto connection = QObject::connect(preview, signal, &loop, [&] {
    arrived = true;
    loop.quit();
  });
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  start();
  if (!arrived) loop.exec();
  QObject::disconnect(connection);
  return arrived;
}

// The drawing named `wanted`, or the one whose devices show the most classes (ties: more devices).
int drawing_to_show(const corvane::preview::PreviewCatalog& catalog, const std::string& wanted) {
  int best = catalog.drawings.empty() ? -1 : 0;
  size_t best_classes = 0;
  size_t best_marks = 0;
  for (size_t i = 0; i < catalog.drawings.size(); ++i) {
    const auto& drawing = catalog.drawings[i];
    if (!wanted.empty()) {
      if (drawing.name == wanted) return static_cast<int>(i);
      continue;
    }
    std::set<corvane::preview::MarkClass> classes;
    for (const auto& mark : drawing.marks) {
      if (mark.kind == corvane::preview::MarkKind::kDevice) classes.insert(mark.mark_class);
    }
    if (classes.size() > best_classes ||
        (classes.size() == best_classes && drawing.marks.size() > best_marks)) {
      best = static_cast<int>(i);
      best_classes = classes.size();
      best_marks = drawing.marks.size();
    }
  }
  return best;
}

// Runs the pipeline, opens the preview on the chosen drawing and returns the preview window.
corvane::window::PreviewWindow* open_preview(corvane::window::DcsCorvane& window, const std::string& wanted) {
  window.hooks().ask_question = [](QWidget*, const QString&, const QString&) { return true; };
  window._start_full_pipeline();
  window.wait_for_run();
  window._switch_tab("step2");
  window._open_preview();
  PreviewWindow* preview = window.preview_window();
  // The catalog is read in the background; wait for it, then for the chosen drawing's picture.
  if (preview->catalog() == nullptr) wait_for(preview, &PreviewWindow::catalog_loaded, 30000, [] {});
  if (preview->catalog() == nullptr || preview->catalog()->drawings.empty()) return preview;
  const int index = drawing_to_show(*preview->catalog(), wanted);
  wait_for(preview, &PreviewWindow::drawing_shown, 30000, [&] { preview->show_drawing(index); });
  // Select the first device with a box, as a click would, so the side panel shows what a click gives.
  const auto& marks = preview->catalog()->drawings[index].marks;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i].kind == corvane::preview::MarkKind::kDevice && marks[i].box) {
      emit preview->canvas()->mark_clicked(static_cast<int>(i));
      break;
    }
  }
  return preview;
}

// Processes events until `done` holds or `ms` have passed.
template <class Done>
bool wait_until(Done done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Selects the first open device and types part of a point code, so that the completion list opens.
void start_correcting(PreviewWindow* preview) {
  preview->activateWindow();
  emit preview->canvas()->mark_clicked(-1);  // from no selection, N goes to the first open device
  preview->step_to_open_device(false);
  wait_until([] { return false; }, 500);  // the drawing is shown and centred on the device
  QLineEdit* field = preview->editor()->tag_field();
  field->setFocus();
  field->setText("LAB2");
  emit field->textEdited(field->text());  // as typing does
  if (!wait_until([&] { return preview->editor()->completer()->popup()->isVisible(); }, 20000))
    std::fprintf(stderr, "the completion list did not open\n");
}

// The preview with its completion list painted where it stands on the screen (a grab of the window
// alone leaves out the pop-up, which is a window of its own).
QPixmap grab_with_popup(PreviewWindow* preview) {
  QPixmap picture = preview->grab();
  QAbstractItemView* popup = preview->editor()->completer()->popup();
  if (popup->isVisible()) {
    QPainter painter(&picture);
    painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - preview->mapToGlobal(QPoint(0, 0)), popup->grab());
  }
  return picture;
}

// The screen position of the named widget's centre ("x y"), with the step-2 view shown if the widget
// is not on the view shown; empty if there is no such widget.
QString widget_centre(corvane::window::DcsCorvane& window, const char* object_name) {
  QWidget* widget = window.findChild<QWidget*>(QString::fromUtf8(object_name));
  if (widget == nullptr) return {};
  if (!widget->isVisible()) {
    window._switch_tab("step2");
    QApplication::processEvents();
  }
  const QPoint centre = widget->mapToGlobal(widget->rect().center());
  return QStringLiteral("%1 %2\n").arg(centre.x()).arg(centre.y());
}

// Opens the window as a first start does and writes the screen position of each named widget's centre.
int locate_widgets(const QString& output, const std::vector<const char*>& object_names) {
  QTemporaryDir settings_dir;
  corvane::window::DcsCorvane window(corvane::path_from_utf8(settings_dir.path().toStdString()));
  window.show();
  int status = 1;
  QTimer::singleShot(500, &window, [&] {
    QString lines;
    for (const char* name : object_names) {
      const QString line = widget_centre(window, name);
      if (line.isEmpty()) {
        std::fprintf(stderr, "no widget named %s\n", name);
        QApplication::quit();
        return;
      }
      lines += line;
    }
    QFile file(output);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(lines.toUtf8()) > 0) {
      status = 0;
    } else {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
    }
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--uncaught-failure") == 0) {
    corvane::window::install_global_exception_handler();
    throw std::runtime_error("界面构建失败（崩溃日志检查）");
  }
  QApplication app(argc, argv);
  corvane::window::install_qt_translations(app);
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: dcs-corvane-screenshot OUTPUT.png [--run-step1] [--step2]\n"
                 "       dcs-corvane-screenshot OUTPUT.png --preview [DRAWING]\n"
                 "       dcs-corvane-screenshot OUTPUT.png --correcting [DRAWING]\n"
                 "       dcs-corvane-screenshot OUTPUT.txt --locate OBJECT_NAME...\n"
                 "       dcs-corvane-screenshot --uncaught-failure\n");
    return 64;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  if (argc >= 4 && std::strcmp(argv[2], "--locate") == 0) {
    return locate_widgets(output, std::vector<const char*>(argv + 3, argv + argc));
  }
  bool run_step1 = false;
  bool show_step2 = false;
  bool preview = false;
  bool correcting = false;
  std::string wanted_drawing;
  for (int i = 2; i < argc; ++i) {
    run_step1 = run_step1 || std::strcmp(argv[i], "--run-step1") == 0;
    show_step2 = show_step2 || std::strcmp(argv[i], "--step2") == 0;
    if (std::strcmp(argv[i], "--preview") == 0 || std::strcmp(argv[i], "--correcting") == 0) {
      preview = true;
      correcting = std::strcmp(argv[i], "--correcting") == 0;
      if (i + 1 < argc && argv[i + 1][0] != '-') wanted_drawing = argv[++i];
    }
  }

  QTemporaryDir settings_dir;
  corvane::window::DcsCorvane window(corvane::path_from_utf8(settings_dir.path().toStdString()));
  // No modal box may stop the picture.
  window.hooks().message_box = [](QWidget*, corvane::window::BoxKind, const QString&, const QString&) {};
  window.show();

  int status = 0;
  QTimer::singleShot(200, &window, [&] {
    QWidget* target = &window;
    if (preview) {
      target = open_preview(window, wanted_drawing);
      if (correcting) start_correcting(static_cast<PreviewWindow*>(target));
    } else {
      if (run_step1) {
        window._start_sw1_batch();
        window.wait_for_run();
      }
      if (show_step2) window._switch_tab("step2");
    }
    QTimer::singleShot(300, &window, [&, target] {
      const QPixmap picture =
          correcting ? grab_with_popup(static_cast<PreviewWindow*>(target)) : target->grab();
      if (!picture.save(output, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        status = 1;
      }
      app.quit();
    });
  });
  app.exec();
  return status;
}
