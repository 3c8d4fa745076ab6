// Saves a picture of the workbench window for the documentation:
//   dcs-corvane-screenshot OUTPUT.png [--run-step1] [--step2]
// The window starts from the built-in defaults (a fresh settings folder), optionally runs step 1 so
// that its log shows entries, optionally shows the step-2 view, and is grabbed once it has been laid out.
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "dcs_corvane/window/dcs_corvane.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: dcs-corvane-screenshot OUTPUT.png [--run-step1] [--step2]\n");
    return 64;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  bool run_step1 = false;
  bool show_step2 = false;
  for (int i = 2; i < argc; ++i) {
    run_step1 = run_step1 || std::strcmp(argv[i], "--run-step1") == 0;
    show_step2 = show_step2 || std::strcmp(argv[i], "--step2") == 0;
  }

  QTemporaryDir settings_dir;
  corvane::window::DcsCorvane window(settings_dir.path().toStdString());
  // No modal box may stop the picture.
  window.hooks().message_box = [](QWidget*, corvane::window::BoxKind, const QString&, const QString&) {};
  window.show();

  int status = 0;
  QTimer::singleShot(200, &window, [&] {
    if (run_step1) {
      window._start_sw1_batch();
      window.wait_for_run();
    }
    if (show_step2) window._switch_tab("step2");
    QTimer::singleShot(300, &window, [&] {
      if (!window.grab().save(output, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        status = 1;
      }
      app.quit();
    });
  });
  app.exec();
  return status;
}
