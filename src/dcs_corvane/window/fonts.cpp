// Builds the interface and monospace fonts; naming the fallbacks keeps Chinese glyphs readable
// where the Windows families are missing.
#include "dcs_corvane/window/fonts.h"

#include <QStringList>

namespace corvane::window {
namespace {

QFont make_font(const QStringList& families, int point_size, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setPointSize(point_size);
  font.setBold(bold);
  return font;
}

}  // namespace

QFont ui_font(int point_size, bool bold) {
  static const QStringList families{"Microsoft YaHei", "WenQuanYi Micro Hei"};
  return make_font(families, point_size, bold);
}

QFont mono_font(int point_size, bool bold) {
  static const QStringList families{"Consolas", "DejaVu Sans Mono"};
  QFont font = make_font(families, point_size, bold);
  font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace corvane::window
