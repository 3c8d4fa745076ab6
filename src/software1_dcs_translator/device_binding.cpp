// Device binding: the global greedy assignment of scored pairs, with the co-located merge.
#include <limits>
#include <optional>
#include <utility>

#include "common/annotations.h"
#include "common/element_geometry.h"
#include "software1_dcs_translator/binding_passes.h"
#include "software1_dcs_translator/device_candidates.h"

namespace corvane {
namespace {

// A native object closer than this (strictly) to a bound element belongs to the same device.
constexpr double kColocatedReach = 20.0;

// Writes the value when it is non-empty, overwriting any earlier one.
void set_if_non_empty(Element& element, std::string_view attr, const std::string& value) {
  if (!value.empty()) element.set(attr, value);
}

// Writes the value when it is non-empty and the element has none yet.
void set_if_absent(Element& element, std::string_view attr, const std::string& value) {
  if (!value.empty() && !element.is_set(attr)) element.set(attr, value);
}

// The state of one greedy run: which candidates and native objects are taken.
class GreedyAssignment {
 public:
  GreedyAssignment(const std::vector<DeviceCandidate>& candidates, const NativeDrawing& native,
                   const PointGrid& button_grid, const PointGrid& item_grid)
      : candidates_(candidates),
        native_(native),
        button_grid_(button_grid),
        item_grid_(item_grid),
        used_candidates_(candidates.size(), false),
        used_buttons_(native.buttons.size(), false),
        used_items_(native.items.size(), false) {}

  // Accepts the sorted pairs best first and writes their annotations; returns the accepted count.
  int run(const std::vector<MatchCandidate>& pairs) {
    int accepted = 0;
    for (const MatchCandidate& pair : pairs) {
      // The used set keys on the candidate (the element itself), so elements without an id, or
      // sharing one, are told apart.
      if (used_candidates_[pair.candidate]) continue;
      const bool is_button = pair.kind == MatchCandidate::Kind::kButton;
      if (is_button ? used_buttons_[pair.index] : used_items_[pair.index]) continue;
      used_candidates_[pair.candidate] = true;
      const DeviceCandidate& c = candidates_[pair.candidate];
      if (is_button) {
        bind_button_first(c, pair.index);
      } else {
        bind_item_first(c, pair.index);
      }
      ++accepted;
    }
    return accepted;
  }

  // Hands over which buttons and items the run bound.
  void report_use(NativeUse& use) {
    use.buttons = std::move(used_buttons_);
    use.items = std::move(used_items_);
  }

 private:
  void bind_button_first(const DeviceCandidate& c, uint32_t button_index) {
    used_buttons_[button_index] = true;
    const NativeButton& button = native_.buttons[button_index];
    Element& e = *c.elem;
    set_if_non_empty(e, annot::kRawTag, button.raw_tag);
    set_if_non_empty(e, annot::kRawScpt, button.raw_scpt);
    set_if_non_empty(e, annot::kPopup, button.popup);
    set_if_non_empty(e, annot::kDevName, button.dev_name);
    set_if_non_empty(e, annot::kGbpUdef, button.udef);
    set_if_non_empty(e, annot::kRawDomain, button.raw_domain);

    const std::optional<uint32_t> near = nearest_free(
        c, item_grid_, used_items_,
        [this](uint32_t i) {
          return std::pair{native_.items[i].cx, native_.items[i].cy};
        },
        [](uint32_t) { return true; });
    if (!near) return;
    used_items_[*near] = true;
    const NativeItem& item = native_.items[*near];
    set_if_absent(e, annot::kRawTag, item.tag);
    set_if_non_empty(e, annot::kRawAnim, item.raw_anim);
    set_if_absent(e, annot::kGbpUdef, item.udef);
    set_if_absent(e, annot::kRawDomain, item.raw_domain);
  }

  void bind_item_first(const DeviceCandidate& c, uint32_t item_index) {
    used_items_[item_index] = true;
    const NativeItem& item = native_.items[item_index];
    Element& e = *c.elem;
    set_if_non_empty(e, annot::kRawTag, item.tag);
    set_if_non_empty(e, annot::kRawAnim, item.raw_anim);
    set_if_non_empty(e, annot::kGbpUdef, item.udef);
    set_if_non_empty(e, annot::kRawDomain, item.raw_domain);

    // A group never takes a breaker button as its co-located button.
    const bool is_group = c.tname == "g";
    const std::optional<uint32_t> near = nearest_free(
        c, button_grid_, used_buttons_,
        [this](uint32_t i) {
          return std::pair{native_.buttons[i].cx, native_.buttons[i].cy};
        },
        [&](uint32_t i) { return !(is_group && is_breaker_button(native_.buttons[i])); });
    if (!near) return;
    used_buttons_[*near] = true;
    const NativeButton& button = native_.buttons[*near];
    set_if_non_empty(e, annot::kRawScpt, button.raw_scpt);
    set_if_non_empty(e, annot::kPopup, button.popup);
    set_if_non_empty(e, annot::kDevName, button.dev_name);
    set_if_absent(e, annot::kRawTag, button.raw_tag);
    set_if_absent(e, annot::kRawDomain, button.raw_domain);
    // The co-located button's property string is deliberately not written.
  }

  // The free object nearest to the candidate's centre, strictly within the merge reach; of equal
  // distances the one earlier in native order.
  template <typename CentreOf, typename Eligible>
  std::optional<uint32_t> nearest_free(const DeviceCandidate& c, const PointGrid& grid,
                                       const std::vector<bool>& used, CentreOf centre_of, Eligible eligible) {
    grid.candidates_within(c.cx, c.cy, kColocatedReach, near_);
    std::optional<uint32_t> best;
    double best_d = std::numeric_limits<double>::infinity();
    for (uint32_t i : near_) {
      if (used[i] || !eligible(i)) continue;
      const auto [x, y] = centre_of(i);
      const double d = centre_distance(c.cx, c.cy, x, y);
      // The grid returns no particular order, so ties go to the lower index explicitly.
      if (d < kColocatedReach && (!best || d < best_d || (d == best_d && i < *best))) {
        best = i;
        best_d = d;
      }
    }
    return best;
  }

  const std::vector<DeviceCandidate>& candidates_;
  const NativeDrawing& native_;
  const PointGrid& button_grid_;
  const PointGrid& item_grid_;
  std::vector<bool> used_candidates_;
  std::vector<bool> used_buttons_;
  std::vector<bool> used_items_;
  std::vector<uint32_t> near_;
};

}  // namespace

int bind_devices(Document& doc, const NativeDrawing& native, NativeUse* use) {
  const std::vector<DeviceCandidate> candidates = collect_device_candidates(doc);
  int accepted = 0;
  if (!native.buttons.empty() || !native.items.empty()) {
    const PointGrid button_grid = make_button_grid(native);
    const PointGrid item_grid = make_item_grid(native);
    const std::vector<MatchCandidate> pairs = score_device_pairs(candidates, native, button_grid, item_grid);
    GreedyAssignment assignment(candidates, native, button_grid, item_grid);
    accepted = assignment.run(pairs);
    if (use) assignment.report_use(*use);
  } else if (use) {
    use->buttons.clear();
    use->items.clear();
  }
  propagate_sibling_tags(candidates);
  return accepted;
}

}  // namespace corvane
