// Button boxes laid over equipment: their annotations pass to the equipment beneath, then they go.
#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "software2_point_injector/injection_stages.h"

namespace corvane {

namespace {

// Annotations pass from a button to the equipment in this order.
constexpr std::string_view kButtonCopyOrder[] = {"popup",    "dev_name",   "raw_scpt", "raw_tag",
                                                 "raw_anim", "raw_domain", "gbp_udef"};

// A box from (x, y) to (x + w, y + h).
struct Box {
  double x, y, w, h;
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  double area() const { return w * h; }
  double centre_x() const { return x + w / 2; }
  double centre_y() const { return y + h / 2; }
};

// A label in Chinese (not an ACK/PS/... mnemonic) marks an operator button, which stays.
bool has_chinese_label(const Element& button) {
  for (const Element* child : button.children) {
    if (child->local_name() != "text") continue;
    std::string label = child->text;
    for (const Element* grandchild : child->children) label += grandchild->text;
    label = trim_unicode(label);
    if (utf8_to_u32(label).size() < 2) continue;
    if (starts_with_any(label, {"ACK", "PS", "SOF", "BOF", "M", "A", "B", "C"})) continue;
    if (has_cjk_ideograph(label)) return true;
  }
  return false;
}

bool covers(const Box& button, const Box& entry) {
  const double area = entry.area();
  if (!(area > 0) || !(area <= 5.0 * button.area())) return false;
  const double overlap_w =
      std::max(0.0, std::min(button.right(), entry.right()) - std::max(button.x, entry.x));
  const double overlap_h =
      std::max(0.0, std::min(button.bottom(), entry.bottom()) - std::max(button.y, entry.y));
  if (overlap_w * overlap_h / area >= 0.3) return true;
  const double cx = entry.centre_x();
  const double cy = entry.centre_y();
  if (cx >= button.x && cx <= button.right() && cy >= button.y && cy <= button.bottom()) return true;
  const double reach = std::max(35.0, std::min(button.w, button.h));
  const double dx = cx - button.centre_x();
  const double dy = cy - button.centre_y();
  return std::sqrt(dx * dx + dy * dy) <= reach;
}

}  // namespace

std::vector<Element*> match_button_boxes(const std::vector<TopLevelEntry>& table,
                                         const std::vector<const TopLevelEntry*>& equipment) {
  std::vector<Element*> boxes;
  for (const TopLevelEntry& button : table) {
    // Without both coordinates there is no box to test; such a button is passed over.
    if (button.type != "button" || !button.x || !button.y) continue;
    if (has_chinese_label(*button.elem)) {
      const std::string& onclick = button.elem->get("onclick");
      if (!contains(onclick, "ACK") && !contains(onclick, "手操器")) continue;
    }
    const Box button_box{*button.x, *button.y, button.w, button.h};
    bool matched = false;
    for (const TopLevelEntry* entry : equipment) {
      if (!entry->y) continue;  // an entry without y has no box either
      const Box entry_box{*entry->x, *entry->y, entry->w, entry->h};
      if (!covers(button_box, entry_box)) continue;
      matched = true;
      for (std::string_view attr : kButtonCopyOrder) {
        if (button.elem->is_set(attr) && !entry->elem->is_set(attr))
          entry->elem->set(attr, button.elem->get(attr));
      }
    }
    if (matched) boxes.push_back(button.elem);
  }
  return boxes;
}

}  // namespace corvane
