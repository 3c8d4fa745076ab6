// Rendering drawings off the user-interface thread, with a cache of recent pictures.
#include "dcs_corvane/window/preview/drawing_renderer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace corvane::window {
namespace {

constexpr double kMaxRenderScale = 2.0;      // sharp at twice the drawing's own size
constexpr double kMaxImageSide = 4096.0;     // pixels on the longer side
constexpr int kCacheBudgetKiB = 256 * 1024;  // about eight 1920 x 1080 drawings at twice their size

}  // namespace

RenderedDrawing render_svg_file(const QString& path) {
  RenderedDrawing result;
  result.path = path;
  if (!QFileInfo(path).isFile()) {
    result.error = QString("无法显示图纸：文件不存在\n%1").arg(path);
    return result;
  }
  QSvgRenderer renderer(path);
  const QRectF box = renderer.viewBoxF();
  if (!renderer.isValid()) {
    result.error =
        QString("无法显示图纸：Qt SVG 无法读取此文件（不是有效的 SVG，或含有不支持的内容）\n%1").arg(path);
    return result;
  }
  if (!(box.width() > 0) || !(box.height() > 0)) {
    result.error =
        QString("无法显示图纸：图纸没有可显示的尺寸（viewBox 或 width/height 为空）\n%1").arg(path);
    return result;
  }
  const double scale = std::min(kMaxRenderScale, kMaxImageSide / std::max(box.width(), box.height()));
  const QSize size(std::max(1, qRound(box.width() * scale)), std::max(1, qRound(box.height() * scale)));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    result.error = QString("无法显示图纸：内存不足以绘制 %1 × %2 像素\n%3")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(path);
    return result;
  }
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  result.image = std::move(image);
  result.view_box = box;
  return result;
}

DrawingRenderer::DrawingRenderer(QObject* parent) : QObject(parent), cache_(kCacheBudgetKiB) {
  qRegisterMetaType<RenderedDrawing>();
  pool_.setMaxThreadCount(1);
}

DrawingRenderer::~DrawingRenderer() {
  pool_.clear();
  pool_.waitForDone();
}

QString DrawingRenderer::cache_key(const QString& path) {
  const QFileInfo info(path);
  return QString("%1|%2|%3").arg(path).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

void DrawingRenderer::request(const QString& path) {
  const QString key = cache_key(path);
  if (const RenderedDrawing* cached = cache_.object(key)) {
    emit rendered(*cached);
    return;
  }
  // Only the newest request matters: one not yet started is dropped.
  pool_.clear();
  // The destructor waits for the task, so `this` outlives it; a result queued to a renderer that is
  // gone by then is discarded with the renderer's events.
  pool_.start([this, path, key] {
    RenderedDrawing drawing = render_svg_file(path);
    QMetaObject::invokeMethod(
        this, [this, key, drawing] { finish(key, drawing); }, Qt::QueuedConnection);
  });
}

void DrawingRenderer::finish(const QString& key, const RenderedDrawing& drawing) {
  const int cost = std::max<qsizetype>(1, drawing.image.sizeInBytes() / 1024);
  cache_.insert(key, new RenderedDrawing(drawing), cost);
  emit rendered(drawing);
}

void DrawingRenderer::clear_cache() { cache_.clear(); }

}  // namespace corvane::window
