// Renders drawings with Qt SVG on a worker thread and keeps the recent pictures for instant switching.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QThreadPool>

namespace corvane::window {

// A drawing rendered to a picture, or the reason it could not be.
struct RenderedDrawing {
  QString path;
  QImage image;     // null when `error` is set
  QRectF view_box;  // the drawing's user-unit rectangle that the image covers
  QString error;
};

// Renders the SVG file at `path` at up to twice its size (the longer side at most 4096 pixels).
// Safe to call on any thread.
RenderedDrawing render_svg_file(const QString& path);

// Hands out rendered drawings: from its cache at once, otherwise rendered on its own worker thread.
class DrawingRenderer : public QObject {
  Q_OBJECT

 public:
  explicit DrawingRenderer(QObject* parent = nullptr);
  // Waits for the render under way; its result is dropped.
  ~DrawingRenderer() override;

  // Asks for the drawing at `path`; `rendered` follows, at once when it is cached.
  void request(const QString& path);
  // Forgets every cached picture (the files may have been written again).
  void clear_cache();

 signals:
  void rendered(const corvane::window::RenderedDrawing& drawing);

 private:
  // A cache key that changes when the file is written again.
  static QString cache_key(const QString& path);
  void finish(const QString& key, const RenderedDrawing& drawing);

  QCache<QString, RenderedDrawing> cache_;
  QThreadPool pool_;  // declared last: destroyed (and waited for) first
};

}  // namespace corvane::window

Q_DECLARE_METATYPE(corvane::window::RenderedDrawing)
