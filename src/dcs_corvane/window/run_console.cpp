// Styled appending and the fixed look of the run-log console.
#include "dcs_corvane/window/run_console.h"

#include <QTextCursor>

#include "dcs_corvane/run/run_log.h"
#include "dcs_corvane/window/fonts.h"
#include "dcs_corvane/window/palette.h"

namespace corvane::window {
namespace {

struct StyleLook {
  LogStyle style;
  const char* colour;
  bool bold;  // bold styles carry their own "Consolas" 9 bold font
};

constexpr StyleLook kLooks[] = {
    {LogStyle::kTime, "#94a3b8", false},  {LogStyle::kInfo, "#38bdf8", false},
    {LogStyle::kMatch, "#fbbf24", false}, {LogStyle::kSuccess, "#34d399", true},
    {LogStyle::kClean, "#c084fc", false}, {LogStyle::kError, "#f87171", true},
    {LogStyle::kBanner, "#22d3ee", true},
};

}  // namespace

RunConsole::RunConsole(int max_lines, QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Selectable by keyboard keeps the (white) cursor visible while the user cannot type into the log.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setMaximumBlockCount(max_lines);
  setFont(mono_font(9));
  setFrameShape(QFrame::NoFrame);
  setStyleSheet(QString("QPlainTextEdit { background: %1; border: 1px solid %2; }")
                    .arg(COLOR_CONSOLE_BG, COLOR_CARD_BORDER));
  // The palette text colour draws the cursor; every entry carries its own colour, so it can be white.
  QPalette pal = palette();
  pal.setColor(QPalette::Base, QColor(COLOR_CONSOLE_BG));
  pal.setColor(QPalette::Text, QColor(COLOR_WHITE));
  setPalette(pal);
  QTextCharFormat plain;
  plain.setForeground(QColor(COLOR_CONSOLE_TEXT));
  setCurrentCharFormat(plain);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  init_styles();
}

void RunConsole::init_styles() {
  for (const StyleLook& look : kLooks) {
    QTextCharFormat format;
    format.setForeground(QColor(look.colour));
    if (look.bold) format.setFont(mono_font(9, true), QTextCharFormat::FontPropertiesAll);
    styles_[static_cast<size_t>(look.style)] = format;
  }
}

const QTextCharFormat& RunConsole::style_format(LogStyle style) const {
  return styles_[static_cast<size_t>(style)];
}

void RunConsole::append_entry(const std::string& line) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  cursor.insertText(QString::fromStdString(log_time_stamp()), style_format(LogStyle::kTime));
  cursor.insertText(QString::fromStdString(line) + '\n', style_format(choose_log_style(line)));
  cursor.endEditBlock();
  // The widget's own cursor at the end keeps the newest entry in view.
  QTextCursor end = textCursor();
  end.movePosition(QTextCursor::End);
  setTextCursor(end);
  ensureCursorVisible();
}

QSize RunConsole::sizeHint() const {
  const QSize base = QPlainTextEdit::sizeHint();
  const int frame = 2 * (frameWidth() + static_cast<int>(document()->documentMargin())) + 2;
  return {base.width(), fontMetrics().lineSpacing() * kVisibleLines + frame};
}

}  // namespace corvane::window
