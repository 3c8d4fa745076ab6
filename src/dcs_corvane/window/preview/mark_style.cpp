// Colours, line styles and the description text of the preview's marks.
#include "dcs_corvane/window/preview/mark_style.h"

#include <QString>

namespace corvane::window {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString text_of(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Keeps a line of the description from ending in nothing when the field is empty.
QString or_dash(const std::string& text) {
  return text.empty() ? QString("—") : QString::fromStdString(text);
}

}  // namespace

// The switch has no default, so a compiler can warn when a new class gets no colour. kUnknown
// leaves the switch and takes the purple at the end.
QColor device_class_colour(preview::MarkClass mark_class) {
  switch (mark_class) {
    case preview::MarkClass::kConfirmed:
      return QColor("#16a34a");
    case preview::MarkClass::kInferred:
      return QColor("#2563eb");
    case preview::MarkClass::kGuessed:
      return QColor("#f59e0b");
    case preview::MarkClass::kMissing:
      return QColor("#dc2626");
    case preview::MarkClass::kManual:
      return QColor("#0d9488");
    case preview::MarkClass::kExcluded:
      return QColor("#6b7280");
    case preview::MarkClass::kUnknown:
      break;
  }
  return QColor("#a855f7");
}

QPen mark_pen(const preview::Mark& mark, bool selected) {
  QPen pen;
  pen.setCosmetic(true);  // the same width on screen at every zoom
  // The width alone sets a selected mark apart; its colour and line style stay those of its kind
  // and class.
  pen.setWidthF(selected ? 4.0 : 2.0);
  switch (mark.kind) {
    case preview::MarkKind::kDevice:
      // The style stays at QPen's default solid line. The legend relies on this: it draws a filled
      // square for a solid pen and a dashed sign for the others.
      pen.setColor(device_class_colour(mark.mark_class));
      break;
    case preview::MarkKind::kValue:
      pen.setColor(QColor("#06b6d4"));
      pen.setStyle(Qt::DashLine);
      break;
    case preview::MarkKind::kAlarm:
      pen.setColor(QColor("#f97316"));
      pen.setStyle(Qt::DashLine);
      break;
    case preview::MarkKind::kBar:
      pen.setColor(QColor("#ec4899"));
      pen.setStyle(Qt::DashDotLine);
      break;
  }
  return pen;
}

QString mark_description(const preview::Mark& mark) {
  QStringList lines;
  // Both values go into one arg call. The class in brackets is added for devices only; for other
  // kinds %2 becomes empty.
  lines << QString("类别：%1%2")
               .arg(text_of(preview::mark_kind_label(mark.kind)),
                    mark.kind == preview::MarkKind::kDevice
                        ? QString("（%1）").arg(text_of(preview::mark_class_label(mark.mark_class)))
                        : QString());
  lines << QString("图元 id：%1").arg(or_dash(mark.id));
  lines << QString("测点：%1").arg(or_dash(mark.tag));
  lines << QString("类型：%1").arg(or_dash(mark.type));
  lines << QString("解析阶段：%1").arg(or_dash(preview::stage_label(mark.stage)));
  lines << QString("脚本：%1").arg(or_dash(mark.script));
  // in_library has three states: unset leaves the line out, so "无" appears only when the value is
  // known to be false.
  if (mark.in_library) lines << QString("逻辑图库中：%1").arg(*mark.in_library ? "有" : "无");
  // An automatic result that is set but empty still gets its line, with a dash for the tag.
  if (mark.auto_tag) lines << QString("自动结果：%1（已被人工修正替换）").arg(or_dash(*mark.auto_tag));
  return lines.join('\n');
}

}  // namespace corvane::window
