// Device candidates of a display, the scored pairs between them and the native buttons and items,
// and the sibling tag propagation that runs over the same candidates.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/element.h"
#include "software1_dcs_translator/native_drawing.h"
#include "software1_dcs_translator/point_grid.h"

namespace corvane {

// One SVG element that may stand for a device, with its box and centre.
struct DeviceCandidate {
  Element* elem = nullptr;
  std::string_view tname;  // local name: g, rect, ellipse, polygon or path
  double cx = 0;
  double cy = 0;
  double gx = 0;
  double gy = 0;
  double w = 0;
  double h = 0;
};

// One scored pair of a device candidate and a native button or item.
struct MatchCandidate {
  // The same underlying type as `index`, so that the Windows (MS) bit-field layout packs the two as well.
  enum class Kind : uint32_t { kButton, kItem };
  double score = 0;
  uint32_t candidate = 0;         // index into the candidate list
  uint32_t index : 31 = 0;        // index into the native buttons or items
  Kind kind : 1 = Kind::kButton;  // packed beside the index: drawings make hundreds of thousands of pairs
};
static_assert(sizeof(MatchCandidate) == 16);

// Every element that may be a device, in document order (bars and unsuitable sizes left out).
std::vector<DeviceCandidate> collect_device_candidates(Document& doc);

// Whether a native button drives a breaker (its pop-up type or device name says so).
bool is_breaker_button(const NativeButton& button);

// Grids over the centres of the native buttons and items, for the pairing and merge searches.
PointGrid make_button_grid(const NativeDrawing& native);
PointGrid make_item_grid(const NativeDrawing& native);

// All pairs within reach, sorted by score; equal scores keep generation order (candidates in
// document order, for each its buttons and then its items in native order).
std::vector<MatchCandidate> score_device_pairs(const std::vector<DeviceCandidate>& candidates,
                                               const NativeDrawing& native, const PointGrid& button_grid,
                                               const PointGrid& item_grid);

// Gives each untagged group the tag of the first nearby path whose tag has a breaker-feedback suffix.
void propagate_sibling_tags(const std::vector<DeviceCandidate>& candidates);

}  // namespace corvane
