// The window's dialogs and its folder opener, held as replaceable functions so tests can stand in for them.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace corvane::window {

// The three kinds of message box the window shows.
enum class BoxKind { kInformation, kWarning, kError };

// The window's dialog seams; each defaults to the real dialog.
struct WindowHooks {
  // Modal directory chooser starting in `start_dir`; an empty result means cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& start_dir)> choose_directory;
  // Modal message box.
  std::function<void(QWidget* parent, BoxKind kind, const QString& title, const QString& text)> message_box;
  // Modal yes/no question; true only for yes.
  std::function<bool(QWidget* parent, const QString& title, const QString& text)> ask_question;
  // Opens a folder in the system file browser; throws std::exception with the cause on failure.
  std::function<void(const QString& path)> open_folder;
  // Opens a local page (the run report) in the system browser; throws std::exception on failure.
  std::function<void(const QString& path)> open_page;
  // Opens a document (the correction table) in the system's program for its type; throws on failure.
  std::function<void(const QString& path)> open_document;
};

// The hooks backed by QFileDialog, QMessageBox and QDesktopServices.
WindowHooks default_window_hooks();

}  // namespace corvane::window
