// The main window of the workbench: settings fields, the two step views, and the runs they start.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "dcs_corvane/app/own_files.h"
#include "dcs_corvane/app/settings.h"
#include "dcs_corvane/report/run_report.h"
#include "dcs_corvane/run/run_view.h"
#include "dcs_corvane/window/window_hooks.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace corvane::window {

class PreviewWindow;
class QtRunView;
class RunConsole;

// The workbench window. It owns the nine settings values (held by its fields), the widgets and
// at most one background run at a time.
class DcsCorvane : public QMainWindow {
  Q_OBJECT

 public:
  // Loads the settings file from `settings_dir` over the defaults of `base` and builds the workspace.
  explicit DcsCorvane(std::filesystem::path settings_dir, std::filesystem::path base = base_folder(),
                      QWidget* parent = nullptr);
  // Lets a run in progress finish its current file before the widgets go.
  ~DcsCorvane() override;

  // The nine values as the fields and the check box hold them now.
  Settings current_values() const;
  // The dialogs and the folder opener; tests replace them.
  WindowHooks& hooks() { return hooks_; }

  // Reads the settings file: the stored object, or an empty one.
  nlohmann::ordered_json _load_config() const;
  // Writes the nine current values to the settings file; a failure is shown on the status line.
  void _save_config() const;
  // Tells what start-up chose for the program's own files: a folder that cannot be written on the
  // status line, and once, in a box, that the demo plant was copied to a writable place.
  void announce_own_folders(const OwnFilesFolder& own, const BaseFolderChoice& base);

  // Shows the view of `tab_id` ("step1", anything else is step 2); step 2 first takes the step-1 output
  // folder.
  void _switch_tab(std::string_view tab_id);
  // Lets the user pick a directory for the text setting `key`; a choice is saved at once.
  void _choose_dir(std::string_view key);
  // Opens `path` in the system file browser, or tells why it cannot.
  void _open_folder(const QString& path);
  // Opens the step's last run report in the system browser, or tells why it cannot.
  void _open_report(Step step);
  // The page of the step's last run report, empty while none was written.
  QString last_report(Step step) const;
  // Takes what a completed run recorded (on the UI thread): the KPI figures, and the report page
  // written for it (empty when none was) or the failure to write it.
  void show_run_record(Step step, const report::RunTotals& totals, const QString& report_page,
                       const QString& error);
  // Shows the preview window over the current step-2 folders; one per workbench, raised when open.
  void _open_preview();
  // The preview window, or nullptr before the first "预览成图".
  PreviewWindow* preview_window() const;
  // The correction table of the step-2 output folder (where the preview saves corrections).
  std::filesystem::path correction_table_path() const;
  // The step-2 view's line about the correction table, read again from the disk.
  void update_correction_table_line();
  QString correction_table_line() const;
  // "打开修正表": the table in the system's program for CSV files.
  void _open_correction_table();
  // "生成待修正清单": the starting table from the last step-2 report, over an existing table only when the
  // user agrees.
  void _make_starting_table();

  // Saves the settings, clears the step-1 log and runs step 1 on a worker.
  void _start_sw1_batch();
  // Saves the settings, clears the step-2 log and runs step 2 on a worker.
  void _start_sw2_batch();
  // Asks, shows step 1, clears both logs and runs both steps on one worker (no save).
  void _start_full_pipeline();

  // Appends one entry to the step-1 or step-2 run log.
  void _log_sw1(const std::string& line);
  void _log_sw2(const std::string& line);
  // Appends one time-stamped, styled entry to `console`.
  void _log_formatted(RunConsole* console, const std::string& line);
  // Defines the seven run-log styles on `console`.
  void _init_terminal_tags(RunConsole* console);

  // Whether a worker is still running.
  bool run_in_progress() const { return running_.load(); }
  // Processes events until the running worker has ended, then joins it.
  void wait_for_run();

  // Widgets a run changes, by step.
  RunConsole* run_log(Step step) const;
  QProgressBar* progress_bar(Step step) const;
  // Sets the status line.
  void set_status_text(const QString& text);
  // Shows a message box through the hooks.
  void show_box(BoxKind kind, const QString& title, const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The secondary status text while nothing is wrong.
  static constexpr const char* kOfflineMode = "离线运行模式";

  // One text setting and the field bound to it.
  struct TextSetting {
    const char* key;
    std::string Settings::*member;
    bool path;  // a folder: cleaned of quotes and blanks, shown with the platform's separator
    QLineEdit* field = nullptr;
    // The value the runs and the settings file take from the field.
    std::string value() const;
  };

  void set_window_icon();
  // Shows a settings or window file that could not be written ("" when the last write worked).
  void report_own_file_problem(const std::string& problem) const;
  void _render_workspace();
  QWidget* build_header();
  QWidget* build_kpi_bar();
  QWidget* build_tab_bar();
  QWidget* build_status_bar();
  QWidget* _build_step1_view();
  QWidget* _build_step2_view();
  // One directory row of a settings group (label, field, optional "浏览..." button).
  void make_row(QGridLayout* grid, int row, const QString& label, std::string_view key, bool browse,
                const char* colour, const char* hover);
  QWidget* build_button_row(Step step);
  // Sets the text of the KPI card at `index` (0 to 3).
  void set_kpi_value(int index, const QString& text);
  void build_log_block(Step step, QVBoxLayout* view_layout);
  void apply_tab_styles(bool step1_active);

  TextSetting* text_setting(std::string_view key);
  void set_text_value(std::string_view key, const std::string& value);
  std::string text_value(std::string_view key) const;

  // Runs `body` on a new worker thread with the window's run view; `writes_step2` when the run writes
  // step 2's output, which an open preview then reads again.
  void start_worker(std::function<void(RunView&)> body, bool writes_step2);
  void on_run_ended(bool wrote_step2);
  QWidget* build_correction_table_row();
  bool refuse_if_running();
  void stop_worker();

  std::filesystem::path settings_dir_;
  std::filesystem::path base_;
  Settings initial_;
  WindowHooks hooks_;

  std::array<TextSetting, 8> text_settings_;
  QCheckBox* pinyin_box_ = nullptr;
  QVBoxLayout* content_layout_ = nullptr;
  QWidget* step1_frame_ = nullptr;
  QWidget* step2_frame_ = nullptr;
  QPushButton* btn_tab1_ = nullptr;
  QPushButton* btn_tab2_ = nullptr;
  QLabel* lbl_status_ = nullptr;
  QLabel* lbl_status_sec_ = nullptr;  // "离线运行模式", or the mark of a settings file not saved
  RunConsole* sw1_log_ = nullptr;
  RunConsole* sw2_log_ = nullptr;
  QProgressBar* sw1_pbar_ = nullptr;
  QProgressBar* sw2_pbar_ = nullptr;
  std::array<QLabel*, 4> kpi_values_{};
  std::array<QPushButton*, 2> report_buttons_{};  // by step
  std::array<QString, 2> last_reports_;           // index.html of each step's last report
  QLabel* table_line_ = nullptr;
  QPushButton* open_table_ = nullptr;

  QPointer<PreviewWindow> preview_;
  std::unique_ptr<QtRunView> run_view_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  bool close_after_run_ = false;  // the window was closed during a run: it closes once the run has ended
};

}  // namespace corvane::window
