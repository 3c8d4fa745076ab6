// Starting the runs on a worker thread, refusing a second start, and stopping cleanly on close.
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include "common/files.h"
#include "dcs_corvane/app/worker_count.h"
#include "dcs_corvane/run/batch_runs.h"
#include "dcs_corvane/window/dcs_corvane.h"
#include "dcs_corvane/window/preview/preview_window.h"
#include "dcs_corvane/window/qt_run_view.h"
#include "dcs_corvane/window/run_console.h"

namespace corvane::window {

void DcsCorvane::_log_sw1(const std::string& line) { _log_formatted(sw1_log_, line); }

void DcsCorvane::_log_sw2(const std::string& line) { _log_formatted(sw2_log_, line); }

void DcsCorvane::_log_formatted(RunConsole* console, const std::string& line) { console->append_entry(line); }

void DcsCorvane::_init_terminal_tags(RunConsole* console) { console->init_styles(); }

RunConsole* DcsCorvane::run_log(Step step) const { return step == Step::kStep1 ? sw1_log_ : sw2_log_; }

QProgressBar* DcsCorvane::progress_bar(Step step) const {
  return step == Step::kStep1 ? sw1_pbar_ : sw2_pbar_;
}

bool DcsCorvane::refuse_if_running() {
  if (!running_) return false;
  // Two runs would share the logs, the progress bars and possibly the output files.
  show_box(BoxKind::kWarning, "提示", "已有转换任务正在运行，请等待其完成后再启动新的任务。");
  return true;
}

void DcsCorvane::_start_sw1_batch() {
  if (refuse_if_running()) return;
  _save_config();
  sw1_log_->clear();
  // CORVANE_WORKERS sets the worker threads of both steps, as it does for the command-line tool.
  const int workers = workers_from_environment();
  start_worker([workers](RunView& view) { _run_sw1_batch_thread(view, nullptr, workers); }, false);
}

void DcsCorvane::_start_sw2_batch() {
  if (refuse_if_running()) return;
  _save_config();
  sw2_log_->clear();
  const int workers = workers_from_environment();
  start_worker([workers](RunView& view) { _run_sw2_batch_thread(view, nullptr, workers); }, true);
}

void DcsCorvane::_start_full_pipeline() {
  if (refuse_if_running()) return;
  const bool confirmed = hooks_.ask_question(
      this, "一键全流程启动确认",
      "即将按顺序自动连跑【步骤 1：DCS 原生转图】与【步骤 2：测点穿透直灌】。\n\n是否立即开始？");
  if (!confirmed) return;
  _switch_tab("step1");
  sw1_log_->clear();
  sw2_log_->clear();
  const int workers = workers_from_environment();
  start_worker([workers](RunView& view) { run_full_pipeline_worker(view, workers); }, true);
}

void DcsCorvane::start_worker(std::function<void(RunView&)> body, bool writes_step2) {
  // A finished worker may not have been joined yet.
  if (worker_.joinable()) worker_.join();
  running_ = true;
  set_kpi_value(3, "运行中");
  worker_ = std::thread([this, body = std::move(body), writes_step2] {
    try {
      body(*run_view_);
    } catch (...) {
      // A failure outside the per-file step ends the run where it happened; the window goes on.
    }
    running_ = false;
    // Queued behind everything the run posted; dropped by Qt if the window is gone by then.
    QMetaObject::invokeMethod(
        this, [this, writes_step2] { on_run_ended(writes_step2); }, Qt::QueuedConnection);
  });
}

void DcsCorvane::on_run_ended(bool wrote_step2) {
  if (close_after_run_) {
    close();
    return;
  }
  set_kpi_value(3, "就绪在线");
  if (!wrote_step2) return;
  update_correction_table_line();
  // An open preview shows the new result where the engineer left it.
  if (preview_ && preview_->isVisible()) preview_->reload_keeping_place();
}

void DcsCorvane::set_kpi_value(int index, const QString& text) {
  kpi_values_[static_cast<size_t>(index)]->setText(text);
}

QString DcsCorvane::last_report(Step step) const { return last_reports_[step == Step::kStep1 ? 0 : 1]; }

void DcsCorvane::show_run_record(Step step, const report::RunTotals& totals, const QString& report_page,
                                 const QString& error) {
  if (step == Step::kStep1) {
    set_kpi_value(0, QString::fromStdString(report::bind_rate_text(totals)));
  } else {
    set_kpi_value(1, QString::fromStdString(report::thousands_text(totals.tagged) + " 个"));
    set_kpi_value(2, QString::fromStdString(report::thousands_text(totals.telemetry) + " 点"));
  }
  const size_t slot = step == Step::kStep1 ? 0 : 1;
  if (!report_page.isEmpty()) {
    last_reports_[slot] = report_page;
    report_buttons_[slot]->setEnabled(true);
  }
  if (!error.isEmpty()) show_box(BoxKind::kWarning, "运行报告", "运行报告写入失败：\n" + error);
}

void DcsCorvane::_open_report(Step step) {
  const QString page = last_report(step);
  if (page.isEmpty() || !path_exists(path_from_utf8(page.toStdString()))) {
    show_box(BoxKind::kWarning, "提示", "运行报告尚不存在或已被删除：\n" + page);
    return;
  }
  try {
    hooks_.open_page(page);
  } catch (const std::exception& failure) {
    show_box(BoxKind::kError, "打开失败",
             QString("无法打开运行报告：%1").arg(QString::fromStdString(failure.what())));
  }
}

void DcsCorvane::wait_for_run() {
  while (running_) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (worker_.joinable()) worker_.join();
  // Deliver what the worker queued last (summary, status, box).
  QCoreApplication::processEvents();
}

void DcsCorvane::stop_worker() {
  if (!worker_.joinable()) return;
  // The file being converted is finished; its reports are dropped and the next settings read ends the run.
  // Events keep flowing meanwhile, so a worker waiting on a settings read is never left blocked.
  run_view_->cancel();
  while (running_) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  worker_.join();
}

}  // namespace corvane::window
