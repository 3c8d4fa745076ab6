// Names of the mark classes and kinds.
#include "dcs_corvane/preview/preview_marks.h"

namespace corvane::preview {
namespace {

// Translates between the preview's enums, the report's words and the labels shown, and places a
// mark's outline. Class names and labels are found in kClassNames by enumerator value, and report
// words are searched in the same table, so one row serves both directions. Stages and kinds have
// mappings of their own.
struct ClassNames {
  MarkClass mark_class;
  std::string_view report_name;
  std::string_view label;
};

// Rows must stand in the order of MarkClass, because lookups use the enumerator as the index:
// kGuessed is 2 and row 2 is "guessed". A new class needs its row at the same position, or the
// names shift.
constexpr ClassNames kClassNames[] = {
    {MarkClass::kConfirmed, "confirmed", "已确认"}, {MarkClass::kInferred, "inferred", "推断"},
    {MarkClass::kGuessed, "guessed", "猜测"},       {MarkClass::kMissing, "missing", "未解析"},
    {MarkClass::kManual, "manual", "人工"},         {MarkClass::kExcluded, "excluded", "排除"},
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
    // The match is exact, including case: "Confirmed" gives kUnknown.
    if (names.report_name == name) return names.mark_class;
  }
  return MarkClass::kUnknown;
}

std::string stage_label(std::string_view stage) {
  static constexpr std::pair<std::string_view, std::string_view> kStages[] = {
      {"fast path", "快速路径"},       {"pin map", "引脚映射"},   {"library scan", "逻辑图库扫描"},
      {"script fallback", "脚本推断"}, {"raw tag", "原始测点名"}, {"KKS code", "KKS 编码"},
      {"nothing", "未找到"},           {"override", "人工修正"}};
  // A stage with a detail carries it in brackets after its name; "key" is the one word of it translated.
  const size_t bracket = stage.find(" (");
  // Without a bracket `bracket` is npos, and substr then takes the whole text as the name.
  const std::string_view name = stage.substr(0, bracket);
  for (const auto& [english, chinese] : kStages) {
    if (name != english) continue;
    std::string label(chinese);
    if (bracket == std::string_view::npos) return label;
    std::string detail(stage.substr(bracket));
    // The 6 characters replaced are " (key " with both spaces, so " (key K)" becomes " (键 K)"; any
    // other detail is kept as it is.
    if (detail.starts_with(" (key ")) detail.replace(0, 6, " (键 ");
    return label + detail;
  }
  return std::string(stage);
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
  // SVG's y grows downwards, so raising means subtracting: a baseline at 100 with height 12 gives
  // y = 88, and the outline spans 88 to 100.
  raised.y -= raised.height;
  return raised;
}

}  // namespace corvane::preview
