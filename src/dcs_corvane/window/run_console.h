// The run-log console: a dark scrolling text view with the seven named entry styles.
#pragma once

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <array>
#include <string>

#include "dcs_corvane/run/run_view.h"

namespace corvane::window {

// A read-only console that takes time-stamped, styled entries at its end and keeps the newest lines.
class RunConsole : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Oldest lines are dropped beyond this count, so a huge run cannot exhaust memory.
  static constexpr int kMaxLines = 50000;
  // Requested height in text lines.
  static constexpr int kVisibleLines = 13;

  // `max_lines` bounds the kept lines (the default is the window's bound).
  explicit RunConsole(int max_lines = kMaxLines, QWidget* parent = nullptr);

  // Defines the seven styles (colour and font) on this console.
  void init_styles();
  // Appends "[HH:MM:SS] " in style `time`, then `line` and a line break in the style its keywords choose.
  void append_entry(const std::string& line);
  // The character format of a style, as the entries use it.
  const QTextCharFormat& style_format(LogStyle style) const;

  QSize sizeHint() const override;

 private:
  std::array<QTextCharFormat, 7> styles_;
};

}  // namespace corvane::window
