// Entry of the workbench: crash handler first, then the main window and the event loop.
#include <QApplication>

#include "common/platform/memory_tuning.h"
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
  corvane::window::DcsCorvane window(corvane::program_directory());
  window.show();
  return app.exec();
}
