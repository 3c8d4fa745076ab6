// The "成图预览" window: the drawings of the step-2 output folder, each shown with its devices marked.
#pragma once

#include <QRectF>
#include <QThreadPool>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dcs_corvane/preview/open_devices.h"
#include "dcs_corvane/preview/pending_corrections.h"
#include "dcs_corvane/preview/preview_catalog.h"
#include "dcs_corvane/window/preview/drawing_renderer.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace corvane::window {

class CorrectionEditor;
class DrawingCanvas;
class DrawingListPanel;
class MarkDetailsPanel;
class PointCompletion;

// Where the preview's corrections go and how they are read: the step-2 settings of the main window.
struct CorrectionSetup {
  std::filesystem::path table;     // the correction table of the output folder (made by a first save)
  std::string unit_prefix;         // the unit prefix as the settings hold it
  std::filesystem::path sama_dir;  // the library whose points the tag field completes
};

// Lists the drawings (left), shows the chosen one in one of its three forms with its marks
// (centre) and the selected mark (right). Folders are read and drawings rendered off the
// user-interface thread.
class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // Reads the folders and the correction table (again) in the background; the drawing and form shown
  // stay when still there. Without a table file the preview shows but does not correct.
  void set_folders(const preview::PreviewFolders& folders, const CorrectionSetup& corrections = {});
  // Reads everything again after a run and comes back to the same drawing, element and zoom.
  void reload_keeping_place();

  // Corrections of the selected element, written to the table at once ("" for the tag undoes).
  void correct_selected(const QString& tag);
  void exclude_selected();
  void undo_selected();
  // Selects the next (or previous) device that still needs a person, across drawings, and centres on it.
  void step_to_open_device(bool backwards);

  // Shows drawing `index` of the catalog, fitted to the window.
  void show_drawing(int index);
  // Shows another form of the current drawing, keeping position and zoom.
  void show_form(preview::DrawingForm form);

  // What is shown now (for the tests and the screenshot tool).
  const preview::PreviewCatalog* catalog() const { return catalog_.get(); }
  int current_drawing() const { return current_; }
  preview::DrawingForm current_form() const { return form_; }
  DrawingCanvas* canvas() const { return canvas_; }
  CorrectionEditor* editor() const { return editor_; }
  DrawingListPanel* list_panel() const { return list_; }
  const preview::CorrectionTableState& correction_table() const { return table_; }
  const preview::PendingCorrections& pending_corrections() const { return pending_; }
  const std::vector<preview::DrawingProgress>& progress() const { return progress_; }
  QString notice() const;
  // Whether a drawing asked for is still being rendered.
  bool drawing_pending() const { return !pending_path_.isEmpty(); }

 signals:
  // A catalog was read and listed.
  void catalog_loaded();
  // A drawing (or the message instead of it) is on screen.
  void drawing_shown();
  // "应用修正并重新运行步骤 2": the main window runs step 2 and then calls reload_keeping_place().
  void rerun_requested();
  // A correction was written to the table.
  void correction_table_changed();

 private:
  QWidget* build_toolbar();
  QWidget* build_legend();
  // What a reload keeps: the drawing, the selected element and the view.
  struct Place {
    std::string drawing;
    std::string mark_id;
    preview::MarkKind mark_kind = preview::MarkKind::kDevice;
  };

  void apply_catalog(std::shared_ptr<const preview::PreviewCatalog> catalog,
                     preview::CorrectionTableState table);
  void apply_table(preview::CorrectionTableState table);
  void write_correction(const std::string& manual_tag);
  void show_selected_details();
  // Shows on the canvas which marks of the current drawing wait for the next run.
  void refresh_pending_marks();
  void update_work_line();
  void on_rendered(const RenderedDrawing& drawing);
  void on_mark_clicked(int index);
  void on_hit_chosen(int drawing, int mark, const QRectF& box);
  void request_render(bool keep_view);
  void update_form_buttons();

  std::shared_ptr<const preview::PreviewCatalog> catalog_;
  preview::PreviewFolders folders_;
  CorrectionSetup setup_;
  preview::CorrectionTableState table_;
  preview::PendingCorrections pending_;
  std::vector<preview::DrawingProgress> progress_;
  std::vector<preview::DeviceRef> open_order_;
  std::optional<Place> keep_place_;
  int current_ = -1;
  preview::DrawingForm form_ = preview::DrawingForm::kFinal;
  QString pending_path_;
  bool pending_keep_view_ = false;
  std::optional<QRectF> pending_focus_;
  int load_generation_ = 0;

  DrawingRenderer* renderer_ = nullptr;
  DrawingListPanel* list_ = nullptr;
  DrawingCanvas* canvas_ = nullptr;
  MarkDetailsPanel* details_ = nullptr;
  CorrectionEditor* editor_ = nullptr;
  PointCompletion* completion_ = nullptr;
  QLabel* work_line_ = nullptr;
  QPushButton* rerun_ = nullptr;
  QLabel* notice_ = nullptr;
  QLabel* caption_ = nullptr;
  QButtonGroup* forms_ = nullptr;
  QCheckBox* show_marks_ = nullptr;
  QThreadPool loader_;  // declared last: destroyed (and waited for) first
};

}  // namespace corvane::window
