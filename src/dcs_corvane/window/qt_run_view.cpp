// Hands the worker's reports to the UI thread with queued invocations, which Qt delivers in posting order.
#include "dcs_corvane/window/qt_run_view.h"

#include <QMetaObject>
#include <QProgressBar>
#include <QThread>

#include "common/files.h"
#include "dcs_corvane/report/output_siblings.h"
#include "dcs_corvane/report/report_writer.h"
#include "dcs_corvane/report/run_report.h"
#include "dcs_corvane/window/dcs_corvane.h"
#include "dcs_corvane/window/qt_paths.h"
#include "dcs_corvane/window/run_console.h"

namespace corvane::window {

// Reports travel one way: each override packs its arguments into a closure, and post() queues it
// for the window's thread without waiting. Only current_settings() waits for an answer. The
// cancelled flag is shared by both threads, so it is tested before queueing and again on delivery,
// since cancel() may fall between the two.
template <class Action>
void QtRunView::post(Action action) {
  if (cancelled()) return;
  // The window as context object selects the thread, and Qt discards the call if the window is
  // destroyed first.
  QMetaObject::invokeMethod(
      &window_,
      [this, action = std::move(action)]() {
        if (!cancelled()) action();
      },
      Qt::QueuedConnection);
}

void QtRunView::log(Step step, const std::string& line) {
  // Captured by value, as the caller's string may be gone when the queued call runs.
  post([this, step, line] { step == Step::kStep1 ? window_._log_sw1(line) : window_._log_sw2(line); });
}

void QtRunView::clear_log(Step step) {
  post([this, step] { window_.run_log(step)->clear(); });
}

void QtRunView::set_progress_maximum(Step step, int maximum) {
  post([this, step, maximum] { window_.progress_bar(step)->setMaximum(maximum); });
}

void QtRunView::set_progress_value(Step step, int value) {
  post([this, step, value] { window_.progress_bar(step)->setValue(value); });
}

void QtRunView::set_status(const std::string& text) {
  post([this, text] { window_.set_status_text(QString::fromStdString(text)); });
}

void QtRunView::show_info(const std::string& title, const std::string& text) {
  post([this, title, text] {
    window_.show_box(BoxKind::kInformation, QString::fromStdString(title), QString::fromStdString(text));
  });
}

void QtRunView::show_error(const std::string& title, const std::string& text) {
  post([this, title, text] {
    window_.show_box(BoxKind::kError, QString::fromStdString(title), QString::fromStdString(text));
  });
}

void QtRunView::switch_tab(Step step) {
  post([this, step] { window_._switch_tab(step == Step::kStep1 ? "step1" : "step2"); });
}

void QtRunView::run_recorded(const report::RunReport& report) {
  QString page;
  QString error;
  // Cleared first, so a failed write cannot leave the previous run's folder in place.
  recorded_folder_.reset();
  try {
    const std::filesystem::path dir =
        report::write_run_report(report, report::default_report_dir(path_from_utf8(report.output_dir)));
    page = path_qstring(dir / "index.html");
    recorded_folder_ = path_to_utf8(dir);
  } catch (const std::exception& failure) {
    // The failure becomes text for the window instead of ending the run.
    error = QString::fromStdString(failure.what());
  }
  // The totals are computed here, so the closure holds no reference to the report.
  post([this, step = report.step, totals = report.totals(), page, error] {
    window_.show_run_record(step, totals, page, error);
  });
}

Settings QtRunView::current_settings() {
  if (cancelled()) throw RunCancelled();
  // A blocking queued call to one's own thread would deadlock, so the window's thread reads
  // directly.
  if (QThread::currentThread() == window_.thread()) return window_.current_values();
  // Blocking keeps the read in order behind every change already queued (a view switch that copies
  // the step-1 output folder, for one). A closing window keeps serving these until the worker ends.
  Settings values;
  // Capturing the local by reference works because this call returns only after the closure has
  // run.
  QMetaObject::invokeMethod(
      &window_, [this, &values] { values = window_.current_values(); }, Qt::BlockingQueuedConnection);
  // A cancel during the wait discards the values just read.
  if (cancelled()) throw RunCancelled();
  return values;
}

}  // namespace corvane::window
