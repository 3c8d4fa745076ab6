// What became of a display's native objects: per kind how many were found and bound, and the unbound ones.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct NativeDrawing;
struct NativeUse;

// The kinds of native objects that step 1 binds to display elements.
enum class NativeKind { kItem, kButton, kValuePoint, kAlarmText, kBar, kJumpButton };
inline constexpr size_t kNativeKindCount = 6;

// The kind's name in reports: "item", "button", "value_point", "alarm_text", "bar", "jump_button".
std::string_view native_kind_name(NativeKind kind);

// Found and bound objects of one kind.
struct NativeKindCount {
  int found = 0;
  int bound = 0;
};

// A native object that no display element took: the engineer has to place it by hand.
struct UnboundNativeObject {
  NativeKind kind = NativeKind::kItem;
  std::string name;    // point name (jump buttons: the target display)
  std::string script;  // the device button's script, "" for other kinds
  std::string label;   // the alarm text's label, "" for other kinds
  double x = 0;        // centre in native units
  double y = 0;
};

// Counts per kind (indexed by NativeKind) and the unbound objects in kind order, then native order.
struct NativeUseReport {
  std::array<NativeKindCount, kNativeKindCount> counts{};
  std::vector<UnboundNativeObject> unbound;
};

// Builds the report from the native drawing and the flags the binding passes left.
NativeUseReport report_native_use(const NativeDrawing& native, const NativeUse& use);

}  // namespace corvane
