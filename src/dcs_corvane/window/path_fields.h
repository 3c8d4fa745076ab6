// Path fields of the step views: what is typed, pasted, chosen or dropped becomes a clean native path.
#pragma once

#include <QString>

class QLineEdit;

namespace corvane::window {

// clean_path_text for the window's texts: no surrounding blanks or quotes, the platform's separator.
QString clean_path_field_text(const QString& text);

// Cleans `field` when its editing ends, and at once when a quoted path is pasted or typed into it
// (Explorer's "复制为路径"), so that the field shows the path the runs will use.
void clean_path_field_on_edit(QLineEdit* field);

}  // namespace corvane::window
