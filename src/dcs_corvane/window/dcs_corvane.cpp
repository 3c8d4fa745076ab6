// Start-up of the main window, its settings values, view switching, directory choice and folder opening.
#include "dcs_corvane/window/dcs_corvane.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>

#include "common/files.h"
#include "dcs_corvane/window/palette.h"
#include "dcs_corvane/window/path_fields.h"
#include "dcs_corvane/window/preview/preview_window.h"
#include "dcs_corvane/window/qt_paths.h"
#include "dcs_corvane/window/qt_run_view.h"
#include "dcs_corvane/window/widget_styles.h"
#include "dcs_corvane/window/window_geometry.h"

namespace corvane::window {

DcsCorvane::DcsCorvane(std::filesystem::path settings_dir, std::filesystem::path base, QWidget* parent)
    : QMainWindow(parent),
      settings_dir_(std::move(settings_dir)),
      base_(std::move(base)),
      hooks_(default_window_hooks()),
      text_settings_{{{"sw1_svg_dir", &Settings::sw1_svg_dir, true},
                      {"sw1_gbp_dir", &Settings::sw1_gbp_dir, true},
                      {"sw1_out_dir", &Settings::sw1_out_dir, true},
                      {"sw1_jump_prefix", &Settings::sw1_jump_prefix, false},
                      {"sw2_raw_dir", &Settings::sw2_raw_dir, true},
                      {"sw2_sama_dir", &Settings::sw2_sama_dir, true},
                      {"sw2_out_dir", &Settings::sw2_out_dir, true},
                      {"sw2_prefix", &Settings::sw2_prefix, false}}},
      run_view_(std::make_unique<QtRunView>(*this)) {
  setWindowTitle("DCS Corvane");
  resize(1120, 820);
  // Small enough for a 1366×768 screen and for 1920×1080 at 150 % (1280×720 less the taskbar); the
  // step views scroll when the window is smaller than they would like.
  setMinimumSize(760, 520);
  setStyleSheet(QString("QMainWindow { background: %1; }").arg(COLOR_BG_MAIN));
  set_window_icon();
  // Stored values win key by key; a missing key takes its default, a stored empty text stays empty.
  initial_ = merge_settings(default_settings(base_), _load_config());
  _render_workspace();
  place_on_screen(*this, restore_window_geometry(*this, get_window_state_path(settings_dir_)));
}

DcsCorvane::~DcsCorvane() { stop_worker(); }

void DcsCorvane::set_window_icon() {
  // The unpacked-resource folder and the code folder are both the program folder in this build,
  // so there is one candidate.
  const std::filesystem::path candidates[] = {program_directory() / "dcs_app.ico"};
  for (const std::filesystem::path& candidate : candidates) {
    if (!path_exists(candidate)) continue;
    const QString file = path_qstring(candidate);
    // An icon file that exists but cannot be decoded is skipped, as if it were absent.
    if (!QImageReader(file).canRead()) continue;
    QIcon icon(file);
    if (icon.isNull()) continue;
    setWindowIcon(icon);
    return;
  }
}

nlohmann::ordered_json DcsCorvane::_load_config() const {
  return corvane::_load_config(get_config_path(settings_dir_));
}

void DcsCorvane::_save_config() const {
  report_own_file_problem(corvane::_save_config(get_config_path(settings_dir_), current_values()));
}

void DcsCorvane::report_own_file_problem(const std::string& problem) const {
  QLabel* secondary = lbl_status_sec_;
  if (problem.empty()) {
    // A later save that works clears the mark of an earlier failure.
    if (secondary->text() != kOfflineMode) {
      secondary->setText(kOfflineMode);
      secondary->setToolTip({});
    }
    return;
  }
  const QString text = QString::fromStdString("设置未能保存: " + problem);
  lbl_status_->setText(text);
  // A run's status soon replaces the line above; this mark stays until a save works again.
  secondary->setText("设置未保存");
  secondary->setToolTip(text);
}

void DcsCorvane::announce_own_folders(const OwnFilesFolder& own, const BaseFolderChoice& base) {
  if (!own.writable) {
    report_own_file_problem("文件夹 " + path_to_utf8(own.dir) + " 不可写入，设置与窗口位置不会被保存");
  } else if (!base.problem.empty()) {
    set_status_text(QString::fromStdString(base.problem));
  }
  // Said once: the copy is made on the first start only.
  if (base.copied_now) {
    show_box(BoxKind::kInformation, "提示",
             QString::fromStdString("程序目录不可写入，演示电厂已复制到:\n" + path_to_utf8(base.dir) +
                                    "\n\n各目录的默认值指向这份副本；设置与窗口位置保存在:\n" +
                                    path_to_utf8(own.dir)));
  }
}

DcsCorvane::TextSetting* DcsCorvane::text_setting(std::string_view key) {
  for (TextSetting& setting : text_settings_) {
    if (key == setting.key) return &setting;
  }
  return nullptr;
}

std::string DcsCorvane::TextSetting::value() const {
  // A path is used as the cleaner makes it even while its field is still being edited.
  return (path ? clean_path_field_text(field->text()) : field->text()).toStdString();
}

std::string DcsCorvane::text_value(std::string_view key) const {
  for (const TextSetting& setting : text_settings_) {
    if (key == setting.key) return setting.value();
  }
  return {};
}

void DcsCorvane::set_text_value(std::string_view key, const std::string& value) {
  if (TextSetting* setting = text_setting(key)) setting->field->setText(QString::fromStdString(value));
}

Settings DcsCorvane::current_values() const {
  Settings values;
  for (const TextSetting& setting : text_settings_) values.*setting.member = setting.value();
  values.sw2_use_pinyin = pinyin_box_->isChecked();
  return values;
}

void DcsCorvane::_switch_tab(std::string_view tab_id) {
  if (tab_id == "step1") {
    step2_frame_->hide();
    step1_frame_->show();
    apply_tab_styles(true);
    set_status_text("当前界面: 步骤 1：DCS 原生转图");
    return;
  }
  // Made on every switch, also when step 2 is already shown; the settings file is not touched.
  const std::string step1_out = text_value("sw1_out_dir");
  if (!step1_out.empty()) set_text_value("sw2_raw_dir", step1_out);
  step1_frame_->hide();
  step2_frame_->show();
  apply_tab_styles(false);
  set_status_text("当前界面: 步骤 2：测点穿透与脚本直灌");
}

void DcsCorvane::_choose_dir(std::string_view key) {
  TextSetting* setting = text_setting(key);
  if (setting == nullptr) return;
  const std::string current = setting->field->text().toStdString();
  const std::filesystem::path start =
      !current.empty() && path_exists(path_from_utf8(current)) ? path_from_utf8(current) : base_;
  const QString chosen = hooks_.choose_directory(this, "选择目录", path_qstring(start));
  if (chosen.isEmpty()) return;
  setting->field->setText(clean_path_field_text(chosen));
  _save_config();
}

void DcsCorvane::_open_folder(const QString& path) {
  if (!path.isEmpty() && path_exists(path_from_utf8(path.toStdString()))) {
    try {
      hooks_.open_folder(path);
    } catch (const std::exception& failure) {
      show_box(BoxKind::kError, "打开失败",
               QString("无法打开文件夹：%1").arg(QString::fromStdString(failure.what())));
    }
    return;
  }
  show_box(BoxKind::kWarning, "提示", "文件夹尚不存在或未生成：\n" + path);
}

PreviewWindow* DcsCorvane::preview_window() const { return preview_.data(); }

void DcsCorvane::_open_preview() {
  if (!preview_) {
    preview_ = new PreviewWindow(this);
    // The re-run is the step-2 button's run: same progress, log, report and finishing box.
    connect(preview_, &PreviewWindow::rerun_requested, this, guarded([this] { _start_sw2_batch(); }));
    connect(preview_, &PreviewWindow::correction_table_changed, this,
            guarded([this] { update_correction_table_line(); }));
  }
  // Read again on every opening: a run may have written the folders since.
  preview_->set_folders(
      {path_from_utf8(text_value("sw1_svg_dir")), path_from_utf8(text_value("sw2_raw_dir")),
       path_from_utf8(text_value("sw2_out_dir"))},
      {correction_table_path(), text_value("sw2_prefix"), path_from_utf8(text_value("sw2_sama_dir"))});
  preview_->show();
  preview_->raise();
  preview_->activateWindow();
}

void DcsCorvane::set_status_text(const QString& text) { lbl_status_->setText(text); }

void DcsCorvane::show_box(BoxKind kind, const QString& title, const QString& text) {
  hooks_.message_box(this, kind, title, text);
}

void DcsCorvane::closeEvent(QCloseEvent* event) {
  if (!close_after_run_) {
    // Shown for as long as the window stays; the start-up check has already said when the folder
    // cannot be written at all.
    report_own_file_problem(save_window_geometry(*this, get_window_state_path(settings_dir_)));
    // The preview is a window of its own; left open it would keep the program running.
    if (preview_) preview_->close();
  }
  if (running_) {
    // The drawings in hand are finished first, and the window closes when the run has ended. Waiting for
    // the worker here, inside the event that closes the window, could leave its settings read undelivered
    // for good (events posted while one is being delivered may wait for the outer loop).
    close_after_run_ = true;
    run_view_->cancel();
    event->ignore();
    return;
  }
  stop_worker();
  QMainWindow::closeEvent(event);
}

}  // namespace corvane::window
