// Loads qtbase_zh_CN.qm so that message-box buttons and other Qt texts read in Chinese.
#include "dcs_corvane/window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "common/files.h"
#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/window/qt_paths.h"

namespace corvane::window {

bool install_qt_translations(QCoreApplication& app) {
  const QString folders[] = {
      QLibraryInfo::path(QLibraryInfo::TranslationsPath),
      // A program shipped without Qt installed carries the file beside itself.
      path_qstring(program_directory() / "translations"),
  };
  for (const QString& folder : folders) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_", folder) &&
        QCoreApplication::installTranslator(translator)) {
      return true;
    }
    delete translator;
  }
  return false;
}

}  // namespace corvane::window
