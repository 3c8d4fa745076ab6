// Device candidates of a display and the scored pairs between them and the native buttons and items.
#include "software1_dcs_translator/device_candidates.h"

#include <algorithm>

#include "common/annotations.h"
#include "common/text.h"
#include "software1_dcs_translator/element_geometry.h"

namespace corvane {
namespace {

// The reach never drops below this, so the grids use it as their cell side.
constexpr double kMinReach = 80.0;
// Enclosure widens the candidate's box by this much on every side.
constexpr double kEnclosureMargin = 5.0;

bool is_device_shape(std::string_view name) {
  return name == "g" || name == "rect" || name == "ellipse" || name == "polygon" || name == "path";
}

// The element is already a bar (bar binding marked it, or the display did).
bool is_bar(const Element& element) {
  return element.get(annot::kType) == annot::kTypeBar || contains(element.get(annot::kIni), "bar(obj)");
}

bool encloses(const DeviceCandidate& c, double px, double py) {
  return c.gx - kEnclosureMargin <= px && px <= c.gx + c.w + kEnclosureMargin && c.gy - kEnclosureMargin <= py &&
         py <= c.gy + c.h + kEnclosureMargin;
}

double button_score(const DeviceCandidate& c, const NativeButton& button, double d) {
  const bool enclosed = encloses(c, button.cx, button.cy);
  if (is_breaker_button(button)) {
    if (c.tname == "rect") return d;
    return (enclosed ? 25.0 : 100.0) + d;
  }
  if (c.tname == "rect" && c.w <= 16 && c.h <= 16) return (enclosed ? 30.0 : 130.0) + d;
  return enclosed ? d : 100.0 + d;
}

bool same_kind(std::string_view tname, const std::string& item_type) {
  if (tname == item_type) return true;
  if (tname == "g" && item_type == "itemGroup") return true;
  return (tname == "path" || tname == "g") && item_type == "line";
}

double item_score(const DeviceCandidate& c, const NativeItem& item, double d) {
  if (same_kind(c.tname, item.type)) return d;
  return (encloses(c, item.cx, item.cy) ? 50.0 : 100.0) + d;
}

}  // namespace

std::vector<DeviceCandidate> collect_device_candidates(Document& doc) {
  std::vector<DeviceCandidate> out;
  for (Element* element : document_order(doc.root)) {
    // An element made a bar carries its own bar marks, so bars need no separate id list here.
    if (is_bar(*element)) continue;
    if (!is_device_shape(element->local_name())) continue;
    const std::optional<ElementBox> box = read_element_box(*element);
    if (!box) continue;
    const double w = box->w;
    const double h = box->h;
    // Device paths are small symbols; long lines and frames drawn as paths are no devices.
    if (element->local_name() == "path" && !(4.0 <= w && w <= 80.0 && 4.0 <= h && h <= 80.0)) continue;
    if (w >= 800 && h >= 500) continue;
    if (w < 4.0 || h < 4.0) continue;
    out.push_back(DeviceCandidate{element, element->local_name(), box->x + w / 2, box->y + h / 2, box->x, box->y, w, h});
  }
  return out;
}

bool is_breaker_button(const NativeButton& button) {
  return contains(button.popup, "ACK") || contains(button.dev_name, "断路器");
}

PointGrid make_button_grid(const NativeDrawing& native) {
  std::vector<std::pair<double, double>> points;
  points.reserve(native.buttons.size());
  for (const NativeButton& b : native.buttons) points.emplace_back(b.cx, b.cy);
  return PointGrid(points, kMinReach);
}

PointGrid make_item_grid(const NativeDrawing& native) {
  std::vector<std::pair<double, double>> points;
  points.reserve(native.items.size());
  for (const NativeItem& item : native.items) points.emplace_back(item.cx, item.cy);
  return PointGrid(points, kMinReach);
}

std::vector<MatchCandidate> score_device_pairs(const std::vector<DeviceCandidate>& candidates,
                                               const NativeDrawing& native, const PointGrid& button_grid,
                                               const PointGrid& item_grid) {
  std::vector<MatchCandidate> pairs;
  std::vector<uint32_t> near;
  for (uint32_t ci = 0; ci < candidates.size(); ++ci) {
    const DeviceCandidate& c = candidates[ci];
    const double reach = std::max(kMinReach, 2 * std::max(c.w, c.h));
    button_grid.candidates_within(c.cx, c.cy, reach, near);
    for (uint32_t bi : near) {
      const NativeButton& button = native.buttons[bi];
      const double d = centre_distance(c.cx, c.cy, button.cx, button.cy);
      if (d <= reach) pairs.push_back({button_score(c, button, d), ci, MatchCandidate::Kind::kButton, bi});
    }
    item_grid.candidates_within(c.cx, c.cy, reach, near);
    for (uint32_t ii : near) {
      const NativeItem& item = native.items[ii];
      const double d = centre_distance(c.cx, c.cy, item.cx, item.cy);
      if (d <= reach) pairs.push_back({item_score(c, item, d), ci, MatchCandidate::Kind::kItem, ii});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const MatchCandidate& a, const MatchCandidate& b) { return a.score < b.score; });
  return pairs;
}

}  // namespace corvane
