// The left side of the preview: the drawings with their device counts, the filter and the search.
#pragma once

#include <QRectF>
#include <QWidget>
#include <memory>
#include <vector>

#include "dcs_corvane/preview/open_devices.h"
#include "dcs_corvane/preview/preview_catalog.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace corvane::window {

// Lists the catalog's drawings (red dot: a device is missing its tag), filters them, and searches
// tags, ids and texts across every drawing.
class DrawingListPanel : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingListPanel(QWidget* parent = nullptr);

  // Shows `catalog` with each drawing's progress; the drawing named `keep_name` stays selected when it
  // is still there.
  void set_catalog(std::shared_ptr<const preview::PreviewCatalog> catalog, const std::string& keep_name,
                   std::vector<preview::DrawingProgress> progress);
  // New counts of open devices (after a correction); the list and its filter follow.
  void set_progress(std::vector<preview::DrawingProgress> progress);
  // Selects drawing `index` in the list (showing it even when the filter hides it).
  void select_drawing(size_t index);

 signals:
  // The user picked a drawing.
  void drawing_chosen(int drawing);
  // The user picked a search hit: the drawing, the mark (-1 for a plain text) and the box (empty when
  // unknown).
  void hit_chosen(int drawing, int mark, const QRectF& box);

 private:
  void refill_list(int keep_drawing);
  void run_search();
  QListWidgetItem* item_for(size_t index) const;

  std::shared_ptr<const preview::PreviewCatalog> catalog_;
  std::vector<preview::DrawingProgress> progress_;  // by drawing index, one for each drawing of catalog_
  std::vector<preview::SearchHit> hits_;
  QCheckBox* only_unresolved_ = nullptr;
  QListWidget* drawings_ = nullptr;
  QLineEdit* search_ = nullptr;
  QListWidget* results_ = nullptr;
};

}  // namespace corvane::window
