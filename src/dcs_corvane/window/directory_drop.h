// Dropping a folder from the file manager onto a directory field.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QMimeData;

namespace corvane::window {

// Lets `field` take a dropped folder: a drag that carries a local folder is accepted, and on the drop
// `on_folder` is called with that folder's path. Other drags (files, text) are refused.
void accept_folder_drops(QLineEdit* field, std::function<void(const QString& folder)> on_folder);

// The local folder a drag carries (its first URL) with the platform's separator, or "" when it carries
// none.
QString dropped_folder(const QMimeData* data);

}  // namespace corvane::window
