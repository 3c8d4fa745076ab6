// Native jump buttons: elements in the navigation bands, or display buttons, that lie on a native
// jump button receive the jump call to that button's display.
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/annotations.h"
#include "common/element_geometry.h"
#include "software1_dcs_translator/binding_passes.h"
#include "software1_dcs_translator/jump_links.h"

namespace corvane {
namespace {

// Navigation bands along the bottom and top of a display (bounds included).
constexpr double kBottomBand = 1030.0;
constexpr double kTopBand = 50.0;
// A button lies on the element when within this distance of its centre, whatever the box test says.
constexpr double kJumpReach = 35.0;

// Elements that already have a meaning of their own keep it.
bool already_bound(const Element& element) {
  return element.is_set(annot::kTag) || element.is_set(annot::kRawTag) ||
         element.get(annot::kType) == annot::kTypeBar || element.is_set(annot::kOnclick);
}

// The first native jump button, in native order, that lies on the element's centre.
const NativeJumpButton* button_on(const NativeDrawing& native, double cx, double cy, const ElementBox& box) {
  const double reach_x = std::max(25.0, box.w / 2 + 5.0);
  const double reach_y = std::max(20.0, box.h / 2 + 5.0);
  for (const NativeJumpButton& button : native.jump_buttons) {
    const bool in_box = std::fabs(cx - button.cx) <= reach_x && std::fabs(cy - button.cy) <= reach_y;
    if (in_box || centre_distance(cx, cy, button.cx, button.cy) <= kJumpReach) return &button;
  }
  return nullptr;
}

}  // namespace

int bind_native_jump_buttons(Document& doc, const NativeDrawing& native, const std::string& jump_prefix,
                             NativeUse* use) {
  const std::string prefix = normalize_jump_prefix(jump_prefix);
  if (use) use->jump_buttons.assign(native.jump_buttons.size(), false);
  int written = 0;
  for (Element* element : document_order(doc.root)) {
    if (already_bound(*element)) continue;
    const std::optional<ElementBox> box = read_element_box(*element);
    if (!box) continue;
    if (element->local_name() == "rect" && box->w >= 800 && box->h >= 500) continue;  // background
    double cx = box->x;
    double cy = box->y;
    if (element->local_name() != "text") {
      if (box->w > 0) cx += box->w / 2;
      if (box->h > 0) cy += box->h / 2;
    }
    const bool in_band = cy >= kBottomBand || cy <= kTopBand;
    if (element->get(annot::kType) != annot::kTypeButton && !in_band) continue;
    if (element->get(annot::kShow) == "1") continue;
    // Jump buttons are never used up: a button group and its frame may both take the same call.
    if (const NativeJumpButton* button = button_on(native, cx, cy, *box)) {
      element->set(annot::kOnclick, annot::jump_call(prefix, button->target));
      if (use) use->jump_buttons[static_cast<size_t>(button - native.jump_buttons.data())] = true;
      ++written;
    }
  }
  return written;
}

}  // namespace corvane
