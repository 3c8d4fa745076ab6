// Qt's own dialog texts in Chinese ("是", "否", "确定"), from Qt's translation files.
#pragma once

class QCoreApplication;

namespace corvane::window {

// Installs Qt's Simplified Chinese translation on `app`, looked up in Qt's translation folder and
// then in a "translations" folder beside the program. Returns whether one was installed; without one
// Qt's texts stay English.
bool install_qt_translations(QCoreApplication& app);

}  // namespace corvane::window
