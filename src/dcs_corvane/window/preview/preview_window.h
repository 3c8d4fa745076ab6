// The "成图预览" window: the drawings of the step-2 output folder, each shown with its devices marked.
#pragma once

#include <QRectF>
#include <QThreadPool>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "dcs_corvane/preview/preview_catalog.h"
#include "dcs_corvane/window/preview/drawing_renderer.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;

namespace corvane::window {

class DrawingCanvas;
class DrawingListPanel;
class MarkDetailsPanel;

// Lists the drawings (left), shows the chosen one in one of its three forms with its marks
// (centre) and the selected mark (right). Folders are read and drawings rendered off the
// user-interface thread.
class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // Reads the folders (again) in the background; the drawing and form shown stay when still there.
  void set_folders(const preview::PreviewFolders& folders);

  // Shows drawing `index` of the catalog, fitted to the window.
  void show_drawing(int index);
  // Shows another form of the current drawing, keeping position and zoom.
  void show_form(preview::DrawingForm form);

  // What is shown now (for the tests and the screenshot tool).
  const preview::PreviewCatalog* catalog() const { return catalog_.get(); }
  int current_drawing() const { return current_; }
  preview::DrawingForm current_form() const { return form_; }
  DrawingCanvas* canvas() const { return canvas_; }
  QString notice() const;

 signals:
  // A catalog was read and listed.
  void catalog_loaded();
  // A drawing (or the message instead of it) is on screen.
  void drawing_shown();

 private:
  QWidget* build_toolbar();
  QWidget* build_legend();
  void apply_catalog(std::shared_ptr<const preview::PreviewCatalog> catalog);
  void on_rendered(const RenderedDrawing& drawing);
  void on_mark_clicked(int index);
  void on_hit_chosen(int drawing, int mark, const QRectF& box);
  void request_render(bool keep_view);
  void update_form_buttons();

  std::shared_ptr<const preview::PreviewCatalog> catalog_;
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
  QLabel* notice_ = nullptr;
  QLabel* caption_ = nullptr;
  QButtonGroup* forms_ = nullptr;
  QCheckBox* show_marks_ = nullptr;
  QThreadPool loader_;  // declared last: destroyed (and waited for) first
};

}  // namespace corvane::window
