// Small triangles at the top level lying within reach of an equipment group's box.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "common/text.h"
#include "software2_point_injector/injection_stages.h"

namespace corvane {

namespace {

constexpr double kTriangleReach = 30.0;

// Tagged elements, texts and anything holding text or a closed body shape are never triangles.
bool may_be_triangle(const TopLevelEntry& entry) {
  const Element& elem = *entry.elem;
  if (elem.is_set("raw_tag") || elem.is_set("tag") || entry.tag == "text") return false;
  for (const Element* child : elem.children) {
    const std::string& name = child->local_name();
    if (name == "text" || name == "rect" || name == "ellipse" || name == "circle") return false;
  }
  return true;
}

bool fill_is_none(const Element& elem) {
  return contains(to_lower_unicode(elem.get("style")), "fill:none") ||
         to_lower_unicode(elem.get("fill")) == "none";
}

bool is_triangle(const TopLevelEntry& entry) {
  const Element& elem = *entry.elem;
  if (entry.tag == "path" || entry.tag == "polygon") {
    if (fill_is_none(elem)) return false;
    const std::string& d = elem.get("d");
    if (!d.empty() && (contains(d, "z") || contains(d, "Z")) && std::count(d.begin(), d.end(), 'L') >= 2)
      return true;
    return entry.tag == "polygon" && entry.w > 0 && entry.w <= 26 && entry.h > 0 && entry.h <= 26;
  }
  if (entry.tag == "g" && entry.type == "group" && entry.w > 0 && entry.w <= 20 && entry.h > 0 &&
      entry.h <= 20 && elem.children.size() == 1) {
    const std::string& child = elem.children.front()->local_name();
    return child == "path" || child == "polygon";
  }
  return false;
}

// Distance from a point to the nearest point of a box; 0 inside or on the box.
double distance_to_box(double px, double py, const TopLevelEntry& box) {
  const double left = *box.x;
  const double top = *box.y;
  const double dx = std::max({left - px, 0.0, px - (left + box.w)});
  const double dy = std::max({top - py, 0.0, py - (top + box.h)});
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

std::vector<Element*> find_adjacent_triangles(const std::vector<TopLevelEntry>& table,
                                              const std::vector<Element*>& padlocks,
                                              const std::vector<Element*>& button_boxes,
                                              const std::vector<const TopLevelEntry*>& equip_groups) {
  std::unordered_set<const Element*> excluded(padlocks.begin(), padlocks.end());
  excluded.insert(button_boxes.begin(), button_boxes.end());
  std::vector<Element*> triangles;
  for (const TopLevelEntry& entry : table) {
    if (excluded.count(entry.elem) != 0) continue;
    if (!may_be_triangle(entry) || !is_triangle(entry)) continue;
    // Without both coordinates a triangle has no centre and is passed over.
    if (!entry.x || !entry.y) continue;
    const double cx = *entry.x + entry.w / 2;
    const double cy = *entry.y + entry.h / 2;
    double nearest = 9999.0;
    for (const TopLevelEntry* group : equip_groups) {
      if (!group->y) continue;  // a group without y has no box
      nearest = std::min(nearest, distance_to_box(cx, cy, *group));
    }
    if (nearest <= kTriangleReach) triangles.push_back(entry.elem);
  }
  return triangles;
}

}  // namespace corvane
