// What the preview marks on a drawing: devices, telemetry fields and bars, each with its box and class.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::preview {

// How sure the run was of a device's tag; kUnknown when no run report says it.
enum class MarkClass { kConfirmed, kInferred, kGuessed, kMissing, kUnknown };
inline constexpr size_t kMarkClassCount = 5;

// The class's text name as the run report writes it ("confirmed", ..., "unknown").
std::string_view mark_class_name(MarkClass mark_class);
// The class of a report name; kUnknown for any other text.
MarkClass mark_class_from_name(std::string_view name);
// The class's name as the window shows it ("已确认", ...).
std::string_view mark_class_label(MarkClass mark_class);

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
};

// Where a mark's outline goes. A telemetry field is a text, whose y is its baseline: the glyphs stand
// above it, so the outline is the box raised by its height. Other marks are outlined on their box.
std::optional<MarkBox> outline_box(const Mark& mark);

// Device counts of one drawing, indexed by MarkClass.
using ClassCounts = std::array<int, kMarkClassCount>;

}  // namespace corvane::preview
