// The real dialogs and folder opener behind the window's hooks.
#include "dcs_corvane/window/window_hooks.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "common/error.h"

namespace corvane::window {

// Fills all six hooks and returns them by value, so a caller can replace single entries in its own
// copy, as the screenshot tool does with message_box. The dialog hooks block until the user
// answers and report through their result, while the three open hooks report failure by throwing
// CorvaneError, so whoever calls those must be ready to catch.
WindowHooks default_window_hooks() {
  WindowHooks hooks;
  hooks.choose_directory = [](QWidget* parent, const QString& title, const QString& start_dir) {
    return QFileDialog::getExistingDirectory(parent, title, start_dir);
  };
  hooks.message_box = [](QWidget* parent, BoxKind kind, const QString& title, const QString& text) {
    switch (kind) {
      case BoxKind::kInformation:
        QMessageBox::information(parent, title, text);
        break;
      case BoxKind::kWarning:
        QMessageBox::warning(parent, title, text);
        break;
      case BoxKind::kError:
        QMessageBox::critical(parent, title, text);
        break;
    }
  };
  hooks.ask_question = [](QWidget* parent, const QString& title, const QString& text) {
    // No is the default button, so pressing Enter at once declines; a result other than Yes counts
    // as no.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  hooks.open_folder = [](const QString& path) {
    // openUrl reports only success or failure; the path is the most useful detail to show.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
      throw CorvaneError("系统文件浏览器未能打开 " + path.toStdString());
    }
  };
  // fromLocalFile turns the path into a file URL, so spaces or a drive letter are not misread as
  // URL syntax. A true result means the desktop accepted the request, not that the page has
  // appeared.
  hooks.open_page = [](const QString& path) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
      throw CorvaneError("系统浏览器未能打开 " + path.toStdString());
    }
  };
  hooks.open_document = [](const QString& path) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
      throw CorvaneError("系统未能用表格程序打开 " + path.toStdString());
    }
  };
  return hooks;
}

}  // namespace corvane::window
