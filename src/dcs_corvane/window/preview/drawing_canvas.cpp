// Picture, marks, zoom around the cursor, drag to pan and click to select.
#include "dcs_corvane/window/preview/drawing_canvas.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "dcs_corvane/window/preview/mark_style.h"

namespace corvane::window {
namespace {

// Draws one rendered picture with its marks in a graphics scene and turns the wheel, dragging and
// clicking into zoom, pan and a mark index. show_drawing swaps the picture and settles the view;
// set_marks rebuilds the outlines, which set_pending_marks and select_mark then restyle. The mark,
// outline, pending and label vectors share one index, with null where nothing is drawn. A click
// only emits mark_clicked; the highlight moves when select_mark is called. fitted_ decides whether
// a resize fits the drawing again.
constexpr double kMinZoom = 0.02;
constexpr double kMaxZoom = 64.0;
constexpr int kDragThreshold = 4;  // pixels a press may move and still count as a click
constexpr qreal kPictureZ = 0;
constexpr qreal kMarkZ = 1;
constexpr qreal kLabelZ = 3;
constexpr int kMarkIndexKey = 0;  // QGraphicsItem data slot holding a mark's index

QRectF rect_of(const preview::MarkBox& box) { return QRectF(box.x, box.y, box.width, box.height); }

}  // namespace

DrawingCanvas::DrawingCanvas(QWidget* parent) : QGraphicsView(parent) {
  // The view does not own its scene; the parent given here is what deletes it.
  setScene(new QGraphicsScene(this));
  setObjectName("preview_canvas");
  setBackgroundBrush(QColor("#e2e8f0"));
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  setResizeAnchor(QGraphicsView::AnchorViewCenter);
  setDragMode(QGraphicsView::NoDrag);
  // Panning is by dragging; scroll bars that come and go would move the drawing under the cursor.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setRenderHint(QPainter::SmoothPixmapTransform);
  setMouseTracking(true);

  // This item stays for the canvas's whole life, so picture_ is never null; "no drawing" is a null
  // pixmap in it.
  picture_ = scene()->addPixmap(QPixmap());
  picture_->setZValue(kPictureZ);
  picture_->setTransformationMode(Qt::SmoothTransformation);

  // A child of the viewport rather than a scene item, so zoom and pan leave the message where it
  // is.
  message_ = new QLabel(viewport());
  message_->setObjectName("preview_message");
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setStyleSheet("QLabel { color: #b91c1c; background: #fef2f2; padding: 16px; font-size: 13px; }");
  auto* layout = new QVBoxLayout(viewport());
  layout->addWidget(message_);
  message_->hide();
}

void DrawingCanvas::show_drawing(const RenderedDrawing& drawing, bool keep_view) {
  if (!drawing.error.isEmpty()) {
    show_message(drawing.error);
    return;
  }
  // The view is read before the new picture and scene rectangle can shift it. After an error
  // message the pixmap is null, so the next drawing is fitted even with `keep_view`.
  const QTransform kept_transform = transform();
  const QPointF kept_centre = view_centre();
  const QRectF kept_box = view_box_;
  const QPoint kept_scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const bool had_drawing = !picture_->pixmap().isNull();

  message_->hide();
  view_box_ = drawing.view_box;
  // An image of 1600 x 1200 for a view box of 800 x 600 gets the scale 0.5 below, so one scene
  // unit is one user unit whatever the render size.
  picture_->setPixmap(QPixmap::fromImage(drawing.image));
  // The image covers the view box: scale it back to user units.
  picture_->setTransform(QTransform::fromScale(view_box_.width() / drawing.image.width(),
                                               view_box_.height() / drawing.image.height()));
  picture_->setPos(view_box_.topLeft());
  picture_->show();
  // Must follow show(), because the marks are shown only while the picture is visible.
  update_visibility();
  // Fixes the scroll range to the view box, so it has to be set before a scroll position is
  // restored or the drawing is fitted.
  scene()->setSceneRect(view_box_);

  if (keep_view && had_drawing && view_box_ == kept_box) {
    // The same user-unit space: the very same scroll position, so switching back and forth never drifts.
    setTransform(kept_transform);
    // Set after the transform, since setTransform itself moves the scroll position according to
    // the anchor.
    horizontalScrollBar()->setValue(kept_scroll.x());
    verticalScrollBar()->setValue(kept_scroll.y());
  } else if (keep_view && had_drawing) {
    // With another view box the old scroll values would point elsewhere, so the centre is kept
    // instead. fitted_ stays as it was in both kept cases.
    setTransform(kept_transform);
    centerOn(kept_centre);
  } else {
    fit_to_window();
  }
}

void DrawingCanvas::show_message(const QString& text) {
  picture_->setPixmap(QPixmap());
  picture_->hide();
  update_visibility();
  message_->setText(text);
  message_->show();
}

QString DrawingCanvas::message() const { return message_->isVisible() ? message_->text() : QString(); }

void DrawingCanvas::set_marks(const std::vector<preview::Mark>& marks) {
  for (QGraphicsRectItem* item : mark_items_) delete item;
  mark_items_.clear();
  // Runs once mark_items_ is empty, so it removes the old labels without restyling outlines that
  // were just deleted.
  set_pending_marks({});
  marks_ = marks;
  selected_ = -1;
  for (size_t i = 0; i < marks_.size(); ++i) {
    const preview::Mark& mark = marks_[i];
    const std::optional<preview::MarkBox> outline = preview::outline_box(mark);
    if (!outline) {
      // The empty slot keeps the later outlines at the index of their mark.
      mark_items_.push_back(nullptr);
      continue;
    }
    auto* item = scene()->addRect(rect_of(*outline), mark_pen(mark, false));
    item->setZValue(kMarkZ);
    item->setToolTip(mark_description(mark));
    item->setData(kMarkIndexKey, static_cast<int>(i));
    item->setVisible(marks_visible_ && !picture_->pixmap().isNull());
    mark_items_.push_back(item);
  }
}

void DrawingCanvas::set_marks_visible(bool visible) {
  marks_visible_ = visible;
  update_visibility();
}

void DrawingCanvas::update_visibility() {
  const bool shown = marks_visible_ && !picture_->pixmap().isNull() && picture_->isVisible();
  for (QGraphicsRectItem* item : mark_items_) {
    if (item) item->setVisible(shown);
  }
  for (QGraphicsSimpleTextItem* label : pending_labels_) {
    if (label) label->setVisible(shown);
  }
}

void DrawingCanvas::set_pending_marks(const std::vector<bool>& pending) {
  for (QGraphicsSimpleTextItem* label : pending_labels_) delete label;
  pending_labels_.assign(mark_items_.size(), nullptr);
  pending_ = pending;
  // Brings the flags to one per mark: {true} for three marks becomes true, false, false, and
  // surplus flags are cut.
  pending_.resize(mark_items_.size(), false);
  for (size_t i = 0; i < mark_items_.size(); ++i) {
    // Every mark is restyled, not just the pending ones, so a mark that stopped waiting gets its
    // report colour back.
    restyle(static_cast<int>(i));
    if (!pending_[i] || !mark_items_[i]) continue;
    // The label keeps its size on screen at every zoom and stands just above the outline.
    auto* label = scene()->addSimpleText("待重新运行");
    label->setBrush(device_class_colour(preview::MarkClass::kManual));
    label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    // The position is in user units, but the item ignores the view's zoom, so the shift below is
    // in screen pixels: the label's own height upwards.
    label->setPos(mark_items_[i]->rect().topLeft());
    label->setTransform(QTransform::fromTranslate(0, -label->boundingRect().height()));
    label->setZValue(kLabelZ);
    pending_labels_[i] = label;
  }
  update_visibility();
}

bool DrawingCanvas::is_pending(int index) const {
  return index >= 0 && index < static_cast<int>(pending_.size()) && pending_[index];
}

void DrawingCanvas::restyle(int index) {
  if (index < 0 || index >= static_cast<int>(mark_items_.size()) || !mark_items_[index]) return;
  const bool selected = index == selected_;
  QGraphicsRectItem* item = mark_items_[index];
  // A copy, so that marks_ keeps the report's kind and class for when the mark is no longer
  // pending.
  preview::Mark shown = marks_[index];
  if (is_pending(index)) {
    shown.kind = preview::MarkKind::kDevice;  // every corrected element in the manual colour, solid
    shown.mark_class = preview::MarkClass::kManual;
  }
  item->setPen(mark_pen(shown, selected));
  QColor fill = item->pen().color();
  fill.setAlpha(selected ? 60 : 0);
  item->setBrush(fill);
  // A selected outline rises to 2: above the other outlines at 1, below the labels at 3.
  item->setZValue(selected ? kMarkZ + 1 : kMarkZ);
}

// selected_ changes first because restyle compares against it: the old mark then loses its fill
// and the new one gains it. An index out of range, such as 99 with 10 marks, becomes -1, which
// restyle ignores.
void DrawingCanvas::select_mark(int index) {
  const int previous = selected_;
  selected_ = index >= 0 && index < static_cast<int>(marks_.size()) ? index : -1;
  restyle(previous);
  restyle(selected_);
}

QRectF DrawingCanvas::mark_rect(int index) const {
  if (index < 0 || index >= static_cast<int>(mark_items_.size()) || !mark_items_[index]) return {};
  return mark_items_[index]->rect();
}

void DrawingCanvas::fit_to_window() {
  if (view_box_.isEmpty()) return;
  fitInView(view_box_, Qt::KeepAspectRatio);
  fitted_ = true;
}

// The centre is read before the zoom is reset, as the reset moves what lies in the middle.
void DrawingCanvas::actual_size() {
  const QPointF centre = view_centre();
  setTransform(QTransform());
  centerOn(centre);
  fitted_ = false;
}

void DrawingCanvas::centre_on(const QRectF& box) {
  // Small elements are brought up to about a tenth of the window.
  const double wanted =
      0.1 * std::min(viewport()->width(), viewport()->height()) / std::max({box.width(), box.height(), 1.0});
  // In a 1000 x 600 window a box 20 wide wants 0.1 * 600 / 20 = 3, a box 5 wide wants 12 and gets
  // 4. The lower bound of 1.0 on the box size keeps an empty box from dividing by zero.
  if (zoom() < wanted) setTransform(QTransform::fromScale(std::min(wanted, 4.0), std::min(wanted, 4.0)));
  centerOn(box.center());
  fitted_ = false;
}

QPointF DrawingCanvas::view_centre() const { return mapToScene(viewport()->rect().center()); }

void DrawingCanvas::set_zoom(double factor) {
  // The limits apply to the resulting zoom, not to the factor: at 60, a factor of 1.25 would give
  // 75, so the target is 64 and the view is scaled by about 1.07.
  const double target = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
  scale(target / zoom(), target / zoom());
  fitted_ = false;
}

// The power makes steps cancel out: 120 gives 1.25 and -120 gives 0.8, which multiply to 1. A
// touchpad step of 60 gives about 1.12.
void DrawingCanvas::wheelEvent(QWheelEvent* event) {
  if (picture_->pixmap().isNull()) return;
  // 120 units are one notch of an ordinary wheel: 25 % per notch, finer for touchpads.
  set_zoom(std::pow(1.25, event->angleDelta().y() / 120.0));
  event->accept();
}

void DrawingCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QGraphicsView::mousePressEvent(event);
  pressed_ = true;
  dragging_ = false;
  press_pos_ = event->position().toPoint();
  event->accept();
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return QGraphicsView::mouseMoveEvent(event);
  const QPoint pos = event->position().toPoint();
  // The distance is the sum of both axes: 2 right and 1 down is still a click, 2 and 2 starts a
  // drag. Once dragging, small moves count too.
  if (!dragging_ && (pos - press_pos_).manhattanLength() < kDragThreshold) return;
  if (!dragging_) viewport()->setCursor(Qt::ClosedHandCursor);
  dragging_ = true;
  const QPoint delta = pos - press_pos_;
  // The reference point follows the cursor, so each delta covers just the last move.
  press_pos_ = pos;
  // The hidden scroll bars still hold the position. Subtracting makes the drawing follow the hand:
  // 10 pixels to the right lower the value by 10.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
  event->accept();
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QGraphicsView::mouseReleaseEvent(event);
  pressed_ = false;
  // A press that became a drag emits no click, so panning leaves the selection alone.
  if (dragging_) {
    viewport()->unsetCursor();
    dragging_ = false;
  } else {
    emit mark_clicked(mark_at(event->position().toPoint()));
  }
  event->accept();
}

int DrawingCanvas::mark_at(const QPoint& view_pos) const {
  // The smallest box under the cursor wins, so a device inside a larger one can be picked.
  int best = -1;
  double best_area = 0;
  for (QGraphicsItem* item : items(view_pos)) {
    // Only outlines carry an index, which skips the picture and the pending labels and makes the
    // cast to a rectangle item valid.
    if (!item->isVisible() || !item->data(kMarkIndexKey).isValid()) continue;
    const QRectF rect = static_cast<QGraphicsRectItem*>(item)->rect();
    const double area = rect.width() * rect.height();
    // A 20 x 10 box (200) beats a 100 x 50 one (5000) around it. Equal areas keep the first found,
    // which is the topmost.
    if (best < 0 || area < best_area) {
      best = item->data(kMarkIndexKey).toInt();
      best_area = area;
    }
  }
  return best;
}

void DrawingCanvas::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (fitted_) fit_to_window();
}

}  // namespace corvane::window
