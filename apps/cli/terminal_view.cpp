// Prints the run log, progress and boxes of a batch run on the terminal.
#include "terminal_view.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/platform/console.h"
#include "common/platform/interrupt.h"
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/run/run_log.h"
#include "interrupts.h"

namespace corvane::cli {
namespace {

// ANSI 24-bit colour and weight of each run-log style, matching the window's console.
std::string_view style_escape(LogStyle style) {
  switch (style) {
    case LogStyle::kTime:
      return "\033[38;2;148;163;184m";  // #94a3b8
    case LogStyle::kInfo:
      return "\033[38;2;56;189;248m";  // #38bdf8
    case LogStyle::kMatch:
      return "\033[38;2;251;191;36m";  // #fbbf24
    case LogStyle::kSuccess:
      return "\033[1;38;2;52;211;153m";  // #34d399 bold
    case LogStyle::kClean:
      return "\033[38;2;192;132;252m";  // #c084fc
    case LogStyle::kError:
      return "\033[1;38;2;248;113;113m";  // #f87171 bold
    case LogStyle::kBanner:
      return "\033[1;38;2;34;211;238m";  // #22d3ee bold
  }
  return "";
}

constexpr std::string_view kReset = "\033[0m";
constexpr int kBarWidth = 30;

}  // namespace

TerminalView::TerminalView(Settings settings, std::FILE* out, std::FILE* err)
    : settings_(std::move(settings)),
      out_(out),
      err_(err),
      colour_(platform::enable_colours(out)),
      // The bar redraws itself with escape sequences, so it needs a terminal that understands them.
      bar_enabled_(platform::enable_colours(err)) {
  note_output_folder(path_from_utf8(settings_.sw1_out_dir));
  note_output_folder(path_from_utf8(settings_.sw2_out_dir));
}

TerminalView::~TerminalView() { erase_bar(); }

void TerminalView::log(Step, const std::string& line) {
  erase_bar();
  const std::string stamp = log_time_stamp();
  if (colour_) {
    fmt::print(out_, "{}{}{}{}{}{}\n", style_escape(LogStyle::kTime), stamp, kReset,
               style_escape(choose_log_style(line)), line, kReset);
  } else {
    fmt::print(out_, "{}{}\n", stamp, line);
  }
  std::fflush(out_);
  draw_bar();
}

void TerminalView::clear_log(Step) {
  // A terminal keeps its scroll-back; every run starts with its banner line anyway.
}

void TerminalView::set_progress_maximum(Step, int maximum) {
  maximum_ = maximum;
  draw_bar();
}

void TerminalView::set_progress_value(Step, int value) {
  value_ = value;
  draw_bar();
}

void TerminalView::set_status(const std::string& text) { status_ = text; }

void TerminalView::show_info(const std::string& title, const std::string& text) {
  erase_bar();
  fmt::print(out_, "\n【{}】\n{}\n", title, text);
  std::fflush(out_);
}

void TerminalView::show_error(const std::string& title, const std::string& text) {
  erase_bar();
  fmt::print(err_, "\n【{}】\n{}\n", title, text);
  std::fflush(err_);
}

void TerminalView::switch_tab(Step step) {
  // As the window's tab does: showing step 2 takes the step-1 output folder as its input.
  if (step == Step::kStep2 && !settings_.sw1_out_dir.empty()) settings_.sw2_raw_dir = settings_.sw1_out_dir;
}

Settings TerminalView::current_settings() {
  // The runs read the settings before each drawing: where an interrupt stops them, as the window's close
  // does.
  if (platform::interrupt_requested()) throw RunStopped("interrupted");
  return settings_;
}

void TerminalView::run_recorded(const report::RunReport& report) {
  recorded_folder_ = on_recorded_ ? on_recorded_(report) : std::nullopt;
}

void TerminalView::erase_bar() {
  if (!bar_shown_) return;
  fmt::print(err_, "\r\033[K");
  std::fflush(err_);
  bar_shown_ = false;
}

void TerminalView::draw_bar() {
  // A finished bar is not redrawn, so the summary lines are not followed by a stale bar.
  if (!bar_enabled_ || maximum_ <= 0 || value_ >= maximum_) {
    erase_bar();
    return;
  }
  const int filled = value_ * kBarWidth / maximum_;
  std::string bar;
  for (int i = 0; i < kBarWidth; ++i) bar += i < filled ? "█" : "░";
  fmt::print(err_, "\r\033[K[{}] {}/{}", bar, value_, maximum_);
  std::fflush(err_);
  bar_shown_ = true;
}

}  // namespace corvane::cli
