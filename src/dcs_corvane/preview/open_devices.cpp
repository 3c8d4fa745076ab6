// Stepping from one open device to the next across drawings.
#include "dcs_corvane/preview/open_devices.h"

#include <algorithm>
#include <tuple>

namespace corvane::preview {

// Turns the run's classes into a work list. open_tier ranks one mark from its class alone,
// drawing_progress counts the ranked marks that have no pending correction, and open_device_order
// lists them by rank. next_open_device walks that list and asks PendingCorrections at each step,
// so corrected devices are skipped while stepping and not when the order is built. Devices are
// addressed by drawing and mark index, so the order, the progress and the pending corrections must
// come from the same catalog.
std::optional<int> open_tier(const Mark& mark) {
  if (mark.kind != MarkKind::kDevice) return std::nullopt;
  if (mark.mark_class == MarkClass::kMissing) return 0;
  if (mark.mark_class != MarkClass::kGuessed) return std::nullopt;
  // An explicit false gives 1; true and an absent answer both give 2.
  return mark.in_library == false ? 1 : 2;
}

std::vector<DrawingProgress> drawing_progress(const PreviewCatalog& catalog,
                                              const PendingCorrections& pending) {
  std::vector<DrawingProgress> progress(catalog.drawings.size());
  for (size_t d = 0; d < catalog.drawings.size(); ++d) {
    const PreviewDrawing& drawing = catalog.drawings[d];
    progress[d].failed = drawing.failed;
    for (size_t m = 0; m < drawing.marks.size(); ++m) {
      const std::optional<int> tier = open_tier(drawing.marks[m]);
      // `!tier` tests for an empty optional, so tier 0 passes and is counted.
      if (!tier || pending.find(d, m)) continue;
      ++progress[d].open;
      if (*tier == 0) ++progress[d].unresolved;
    }
  }
  return progress;
}

std::vector<size_t> visible_drawings(const std::vector<DrawingProgress>& progress, bool only_unresolved) {
  std::vector<size_t> shown;
  for (size_t i = 0; i < progress.size(); ++i) {
    if (!only_unresolved || progress[i].needs_attention()) shown.push_back(i);
  }
  return shown;
}

std::vector<DeviceRef> open_device_order(const PreviewCatalog& catalog) {
  std::vector<std::tuple<int, size_t, size_t>> keyed;
  for (size_t d = 0; d < catalog.drawings.size(); ++d) {
    const std::vector<Mark>& marks = catalog.drawings[d].marks;
    for (size_t m = 0; m < marks.size(); ++m) {
      if (const std::optional<int> tier = open_tier(marks[m])) keyed.emplace_back(*tier, d, m);
    }
  }
  // Tuples compare the tier first: a missing tag in drawing 5 comes before a guess in drawing 0.
  std::sort(keyed.begin(), keyed.end());
  std::vector<DeviceRef> order;
  order.reserve(keyed.size());
  for (const auto& [tier, drawing, mark] : keyed) order.push_back({drawing, mark});
  return order;
}

std::optional<DeviceRef> next_open_device(const std::vector<DeviceRef>& order,
                                          const PendingCorrections& pending, std::optional<DeviceRef> from,
                                          bool backwards) {
  const size_t n = order.size();
  if (n == 0) return std::nullopt;
  const auto at = from ? std::find(order.begin(), order.end(), *from) : order.end();
  // Not in the order: the first step lands on the first (or last) entry.
  size_t position = at == order.end() ? (backwards ? 0 : n - 1) : static_cast<size_t>(at - order.begin());
  // n steps visit each entry once, `from` last, so the result is `from` itself when it is the only
  // one still open.
  for (size_t step = 0; step < n; ++step) {
    // Adding n keeps the unsigned index from dropping below 0. With n = 4 and no start, forward
    // goes from 3 to (3 + 1) % 4 = 0, backwards from 0 to (0 + 3) % 4 = 3.
    position = backwards ? (position + n - 1) % n : (position + 1) % n;
    const DeviceRef& candidate = order[position];
    if (!pending.find(candidate.drawing, candidate.mark)) return candidate;
  }
  return std::nullopt;
}

}  // namespace corvane::preview
