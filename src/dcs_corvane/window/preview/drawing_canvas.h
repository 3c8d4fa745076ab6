// The view of one drawing: its picture in user units, the marks over it, zoom, pan and click-select.
#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <vector>

#include "dcs_corvane/preview/preview_marks.h"
#include "dcs_corvane/window/preview/drawing_renderer.h"

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLabel;

namespace corvane::window {

// Shows a rendered drawing with scene coordinates equal to the drawing's user units, so a mark's
// box is drawn where the element is. Wheel zooms around the cursor, dragging pans, a click selects.
class DrawingCanvas : public QGraphicsView {
  Q_OBJECT

 public:
  explicit DrawingCanvas(QWidget* parent = nullptr);

  // Shows `drawing` (or its error). With `keep_view` the zoom and the centre stay as they are;
  // otherwise the drawing is fitted to the window.
  void show_drawing(const RenderedDrawing& drawing, bool keep_view);
  // Shows a message instead of a drawing.
  void show_message(const QString& text);
  // The message shown, or "" while a drawing is shown.
  QString message() const;

  // Replaces the marks; their indices are those of `marks`.
  void set_marks(const std::vector<preview::Mark>& marks);
  void set_marks_visible(bool visible);
  // Marks whose correction waits for the next run: outlined in the manual colour with "待重新运行".
  // `pending[i]` belongs to mark i; a shorter vector leaves the rest as they are in the report.
  void set_pending_marks(const std::vector<bool>& pending);
  bool is_pending(int index) const;
  // Highlights one mark (-1: none).
  void select_mark(int index);
  int selected_mark() const { return selected_; }
  // The rectangle drawn for mark `index` in user units (its outline box); empty when it has no box.
  QRectF mark_rect(int index) const;

  // Fits the whole drawing into the window.
  void fit_to_window();
  // One user unit per screen pixel, keeping the centre.
  void actual_size();
  // Centres the view on `box` and zooms in when it is small on screen.
  void centre_on(const QRectF& box);
  // Screen pixels per user unit.
  double zoom() const { return transform().m11(); }
  // The user-unit point at the centre of the window.
  QPointF view_centre() const;

 signals:
  // A click on the drawing: the topmost mark under it, or -1.
  void mark_clicked(int index);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void set_zoom(double factor);
  int mark_at(const QPoint& view_pos) const;
  void restyle(int index);
  void update_visibility();

  QGraphicsPixmapItem* picture_ = nullptr;
  std::vector<QGraphicsRectItem*> mark_items_;  // null where a mark has no box
  std::vector<preview::Mark> marks_;
  std::vector<bool> pending_;                             // by mark index
  std::vector<QGraphicsSimpleTextItem*> pending_labels_;  // null where a mark is not pending
  QLabel* message_ = nullptr;
  QRectF view_box_;
  int selected_ = -1;
  bool fitted_ = true;  // refit on resize until the user zooms
  bool marks_visible_ = true;
  QPoint press_pos_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace corvane::window
