// Turning the binding passes' use flags into counts and a list of unbound native objects.
#include "software1_dcs_translator/native_use_report.h"

#include "software1_dcs_translator/binding_passes.h"
#include "software1_dcs_translator/native_drawing.h"

namespace corvane {
namespace {

// Counts one kind and lists its unbound objects; `describe` fills name, script and label.
template <typename Object, typename Describe>
void report_kind(NativeKind kind, const std::vector<Object>& objects, const std::vector<bool>& used,
                 NativeUseReport& report, Describe describe) {
  // The enumerator's value is the array index, so a new kind also needs kNativeKindCount raised,
  // or this writes past the end of counts.
  NativeKindCount& count = report.counts[static_cast<size_t>(kind)];
  count.found = static_cast<int>(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    // Flags pair with objects by index. A flag vector that is empty or too short leaves the
    // remaining objects unbound: three objects with flags {true} give found 3, bound 1 and two
    // list entries.
    if (i < used.size() && used[i]) {
      ++count.bound;
      continue;
    }
    // This reference holds only until the list grows again, so describe must fill the entry
    // without appending to report.unbound.
    UnboundNativeObject& unbound = report.unbound.emplace_back();
    unbound.kind = kind;
    unbound.x = objects[i].cx;
    unbound.y = objects[i].cy;
    describe(objects[i], unbound);
  }
}

}  // namespace

std::string_view native_kind_name(NativeKind kind) {
  switch (kind) {
    case NativeKind::kItem:
      return "item";
    case NativeKind::kButton:
      return "button";
    case NativeKind::kValuePoint:
      return "value_point";
    case NativeKind::kAlarmText:
      return "alarm_text";
    case NativeKind::kBar:
      return "bar";
    // Leaves the switch for the final return, which also answers for a value outside the
    // enumerators.
    case NativeKind::kJumpButton:
      break;
  }
  return "jump_button";
}

NativeUseReport report_native_use(const NativeDrawing& native, const NativeUse& use) {
  NativeUseReport report;
  // Each call appends to the same unbound list, so the order of these calls sets the order of
  // kinds there; the counts do not depend on it.
  report_kind(NativeKind::kItem, native.items, use.items, report,
              [](const NativeItem& o, UnboundNativeObject& u) { u.name = o.tag; });
  report_kind(NativeKind::kButton, native.buttons, use.buttons, report,
              [](const NativeButton& o, UnboundNativeObject& u) {
                // A button without a raw tag is listed under its device name; if both are empty,
                // the name stays empty.
                u.name = o.raw_tag.empty() ? o.dev_name : o.raw_tag;
                u.script = o.raw_scpt;
              });
  report_kind(NativeKind::kValuePoint, native.value_points, use.value_points, report,
              [](const NativeValuePoint& o, UnboundNativeObject& u) { u.name = o.tag; });
  report_kind(NativeKind::kAlarmText, native.alarm_texts, use.alarm_texts, report,
              [](const NativeAlarmText& o, UnboundNativeObject& u) {
                u.name = o.tag;
                u.label = o.label;
              });
  report_kind(NativeKind::kBar, native.bars, use.bars, report,
              [](const NativeBar& o, UnboundNativeObject& u) { u.name = o.tag; });
  report_kind(NativeKind::kJumpButton, native.jump_buttons, use.jump_buttons, report,
              [](const NativeJumpButton& o, UnboundNativeObject& u) { u.name = o.target; });
  return report;
}

}  // namespace corvane
