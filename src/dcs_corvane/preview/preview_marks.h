// What the preview marks on a drawing: devices, telemetry fields and bars, each with its box and class.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::preview {

// How sure the run was of a device's tag (manual and excluded: an engineer's correction decided);
// kUnknown when no run report says it.
enum class MarkClass { kConfirmed, kInferred, kGuessed, kMissing, kManual, kExcluded, kUnknown };
inline constexpr size_t kMarkClassCount = 7;

// The class's text name as the run report writes it ("confirmed", ..., "unknown").
std::string_view mark_class_name(MarkClass mark_class);
// The class of a report name; kUnknown for any other text.
MarkClass mark_class_from_name(std::string_view name);
// The class's name as the window shows it ("已确认", ...).
std::string_view mark_class_label(MarkClass mark_class);

// A resolution stage as the window shows it: "pin map (key K)" -> "引脚映射 (键 K)"; unknown text as it is.
std::string stage_label(std::string_view stage);

// What kind of element a mark outlines.
enum class MarkKind { kDevice, kValue, kAlarm, kBar };

// The kind's name as the window shows it ("设备", "遥测", "报警", "棒图").
std::string_view mark_kind_label(MarkKind kind);

// An element's box in the final SVG's user units.
struct MarkBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const MarkBox&) const = default;
};

// One marked element of a drawing.
struct Mark {
  MarkKind kind = MarkKind::kDevice;
  MarkClass mark_class = MarkClass::kUnknown;  // devices only; the others stay kUnknown
  std::string id;
  std::string tag;
  std::string type;    // device type, or "value"/"alarm" for telemetry, "bar" for bars
  std::string stage;   // the resolution stage that found the tag; empty when unknown
  std::string script;  // the element's script
  std::optional<MarkBox> box;
  std::optional<bool> in_library;  // whether the library knows the tag's point name, when the report says
  std::optional<std::string> auto_tag;  // set when a correction gave the tag: what the run found on its own
  std::string domain;  // the drawing's domain number as the run found it for this device; "" when unknown
};

// Where a mark's outline goes. A telemetry field is a text, whose y is its baseline: the glyphs stand
// above it, so the outline is the box raised by its height. Other marks are outlined on their box.
std::optional<MarkBox> outline_box(const Mark& mark);

// Device counts of one drawing, indexed by MarkClass.
using ClassCounts = std::array<int, kMarkClassCount>;

}  // namespace corvane::preview
