// An event filter that turns a folder dropped on an entry field into that field's value.
#include "dcs_corvane/window/directory_drop.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "dcs_corvane/window/path_fields.h"

namespace corvane::window {
namespace {

// Lets an entry field take a dropped folder. accept_folder_drops installs the filter on the field,
// and the filter asks dropped_folder on drag enter, drag move and drop, where an empty answer
// means no usable folder. The folder goes to the callback; the filter never sets the field's text
// itself.
class FolderDropFilter : public QObject {
 public:
  FolderDropFilter(QLineEdit* field, std::function<void(const QString&)> on_folder)
      : QObject(field), on_folder_(std::move(on_folder)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (dropped_folder(drag->mimeData()).isEmpty()) {
          drag->ignore();
        } else {
          drag->acceptProposedAction();
        }
        return true;  // the field's own text drop never sees a folder drag
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString folder = dropped_folder(drop->mimeData());
        if (folder.isEmpty()) return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        on_folder_(folder);
        return true;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  std::function<void(const QString&)> on_folder_;
};

}  // namespace

QString dropped_folder(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return {};
  // Only the first URL counts: with two folders dropped together, the second is ignored.
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  // cleanPath works on the text first, so "/data/x/../svg/" becomes "/data/svg"; a plain file
  // gives an empty result.
  return QFileInfo(path).isDir() ? clean_path_field_text(QDir::cleanPath(path)) : QString();
}

void accept_folder_drops(QLineEdit* field, std::function<void(const QString& folder)> on_folder) {
  field->setAcceptDrops(true);
  // The field is the filter's parent and deletes it.
  field->installEventFilter(new FolderDropFilter(field, std::move(on_folder)));
}

}  // namespace corvane::window
