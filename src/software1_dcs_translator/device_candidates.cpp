// Device candidates of a display and the scored pairs between them and the native buttons and items.
#include "software1_dcs_translator/device_candidates.h"

#include <algorithm>

#include "common/annotations.h"
#include "common/element_geometry.h"
#include "common/text.h"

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
  return c.gx - kEnclosureMargin <= px && px <= c.gx + c.w + kEnclosureMargin &&
         c.gy - kEnclosureMargin <= py && py <= c.gy + c.h + kEnclosureMargin;
}

// Shape names as small codes, so the pair loop compares integers rather than strings.
enum class Shape : uint8_t { kG, kRect, kEllipse, kPolygon, kPath, kItemGroup, kLine, kOther };

Shape shape_of(std::string_view name) {
  if (name == "g") return Shape::kG;
  if (name == "rect") return Shape::kRect;
  if (name == "ellipse") return Shape::kEllipse;
  if (name == "polygon") return Shape::kPolygon;
  if (name == "path") return Shape::kPath;
  if (name == "itemGroup") return Shape::kItemGroup;
  if (name == "line") return Shape::kLine;
  return Shape::kOther;
}

double button_score(const DeviceCandidate& c, Shape shape, const NativeButton& button, bool breaker,
                    double d) {
  const bool enclosed = encloses(c, button.cx, button.cy);
  if (breaker) {
    if (shape == Shape::kRect) return d;
    return (enclosed ? 25.0 : 100.0) + d;
  }
  if (shape == Shape::kRect && c.w <= 16 && c.h <= 16) return (enclosed ? 30.0 : 130.0) + d;
  return enclosed ? d : 100.0 + d;
}

// The candidate's name equals the item's tag name, or a group stands for an itemGroup, or a path
// or group for a line.
bool same_kind(Shape candidate, Shape item) {
  if (candidate == item && item != Shape::kOther) return true;
  if (candidate == Shape::kG && item == Shape::kItemGroup) return true;
  return (candidate == Shape::kPath || candidate == Shape::kG) && item == Shape::kLine;
}

double item_score(const DeviceCandidate& c, Shape shape, const NativeItem& item, Shape item_shape, double d) {
  if (same_kind(shape, item_shape)) return d;
  return (encloses(c, item.cx, item.cy) ? 50.0 : 100.0) + d;
}

void add_pair(std::vector<MatchCandidate>& pairs, double score, uint32_t candidate, uint32_t index,
              MatchCandidate::Kind kind) {
  MatchCandidate& pair = pairs.emplace_back();
  pair.score = score;
  pair.candidate = candidate;
  pair.index = index;
  pair.kind = kind;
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
    out.push_back(DeviceCandidate{element, element->local_name(), box->x + w / 2, box->y + h / 2, box->x,
                                  box->y, w, h});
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
  std::vector<bool> breaker(native.buttons.size());
  for (size_t i = 0; i < native.buttons.size(); ++i) breaker[i] = is_breaker_button(native.buttons[i]);
  std::vector<Shape> item_shape(native.items.size());
  for (size_t i = 0; i < native.items.size(); ++i) item_shape[i] = shape_of(native.items[i].type);
  for (uint32_t ci = 0; ci < candidates.size(); ++ci) {
    const DeviceCandidate& c = candidates[ci];
    const Shape shape = shape_of(c.tname);
    const double reach = std::max(kMinReach, 2 * std::max(c.w, c.h));
    button_grid.candidates_within(c.cx, c.cy, reach, near);
    for (uint32_t bi : near) {
      const NativeButton& button = native.buttons[bi];
      const double d = centre_distance(c.cx, c.cy, button.cx, button.cy);
      if (d <= reach)
        add_pair(pairs, button_score(c, shape, button, breaker[bi], d), ci, bi,
                 MatchCandidate::Kind::kButton);
    }
    item_grid.candidates_within(c.cx, c.cy, reach, near);
    for (uint32_t ii : near) {
      const NativeItem& item = native.items[ii];
      const double d = centre_distance(c.cx, c.cy, item.cx, item.cy);
      if (d <= reach)
        add_pair(pairs, item_score(c, shape, item, item_shape[ii], d), ci, ii, MatchCandidate::Kind::kItem);
    }
  }
  // Generation order is (candidate, buttons before items, native index), so sorting on the score and
  // then on that key is exactly the stable sort by score, whatever order the grid returned.
  std::sort(pairs.begin(), pairs.end(), [](const MatchCandidate& a, const MatchCandidate& b) {
    if (a.score != b.score) return a.score < b.score;
    if (a.candidate != b.candidate) return a.candidate < b.candidate;
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.index < b.index;
  });
  return pairs;
}

}  // namespace corvane
