// Cleans the path fields of the step views through the one path cleaner of the program.
#include "dcs_corvane/window/path_fields.h"

#include <QLineEdit>

#include "common/path_text.h"

namespace corvane::window {
namespace {

void clean_field(QLineEdit* field) {
  const QString cleaned = clean_path_field_text(field->text());
  if (cleaned != field->text()) field->setText(cleaned);
}

}  // namespace

QString clean_path_field_text(const QString& text) {
  return QString::fromStdString(clean_path_text(text.toStdString()));
}

void clean_path_field_on_edit(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::editingFinished, field, [field] { clean_field(field); });
  // Blanks are left alone while typing (a folder name may hold one); a closing quote cannot be part of
  // a Windows path, so a quoted text is a pasted path, cleaned at once.
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith('"') && trimmed.endsWith('"')) clean_field(field);
  });
}

}  // namespace corvane::window
