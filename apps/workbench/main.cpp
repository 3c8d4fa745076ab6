// Entry of the workbench: crash handler first, then the main window and the event loop.
#include <QApplication>

#include "common/platform/memory_tuning.h"
#include "dcs_corvane/app/own_files.h"
#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/window/crash_handler.h"
#include "dcs_corvane/window/dcs_corvane.h"
#include "dcs_corvane/window/qt_translations.h"

int main(int argc, char** argv) {
  // In force before anything else is set up; failures are deliberately not caught below, so the
  // handler sees them with the stack where they arose.
  corvane::window::install_global_exception_handler();
  corvane::platform::tune_memory_for_batch_runs();
  QApplication app(argc, argv);
  corvane::window::install_qt_translations(app);
  // The program folder while it can be written, else the per-user folder (as under "Program Files").
  const corvane::OwnFilesFolder own =
      corvane::own_files_folder(corvane::program_directory(), /*create=*/true);
  const corvane::BaseFolderChoice base = corvane::usable_base_folder(/*may_copy=*/true);
  corvane::window::DcsCorvane window(own.dir, base.dir);
  window.show();
  window.announce_own_folders(own, base);
  return app.exec();
}
