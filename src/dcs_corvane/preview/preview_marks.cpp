// Names of the mark classes and kinds.
#include "dcs_corvane/preview/preview_marks.h"

namespace corvane::preview {
namespace {

struct ClassNames {
  MarkClass mark_class;
  std::string_view report_name;
  std::string_view label;
};

constexpr ClassNames kClassNames[] = {
    {MarkClass::kConfirmed, "confirmed", "已确认"}, {MarkClass::kInferred, "inferred", "推断"},
    {MarkClass::kGuessed, "guessed", "猜测"},       {MarkClass::kMissing, "missing", "未解析"},
    {MarkClass::kUnknown, "unknown", "未知"},
};

}  // namespace

std::string_view mark_class_name(MarkClass mark_class) {
  return kClassNames[static_cast<size_t>(mark_class)].report_name;
}

std::string_view mark_class_label(MarkClass mark_class) {
  return kClassNames[static_cast<size_t>(mark_class)].label;
}

MarkClass mark_class_from_name(std::string_view name) {
  for (const ClassNames& names : kClassNames) {
    if (names.report_name == name) return names.mark_class;
  }
  return MarkClass::kUnknown;
}

std::string_view mark_kind_label(MarkKind kind) {
  switch (kind) {
    case MarkKind::kDevice:
      return "设备";
    case MarkKind::kValue:
      return "遥测";
    case MarkKind::kAlarm:
      return "报警";
    case MarkKind::kBar:
      return "棒图";
  }
  return "";
}

std::optional<MarkBox> outline_box(const Mark& mark) {
  if (!mark.box || (mark.kind != MarkKind::kValue && mark.kind != MarkKind::kAlarm)) return mark.box;
  MarkBox raised = *mark.box;
  raised.y -= raised.height;
  return raised;
}

}  // namespace corvane::preview
