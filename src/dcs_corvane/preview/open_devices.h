// The devices that still need a person, in the order an engineer works through them, and each drawing's
// share of them.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "dcs_corvane/preview/pending_corrections.h"
#include "dcs_corvane/preview/preview_catalog.h"

namespace corvane::preview {

// A device of the catalog: drawing index and mark index.
struct DeviceRef {
  size_t drawing = 0;
  size_t mark = 0;
  bool operator==(const DeviceRef&) const = default;
};

// How urgently a device needs a person: 0 no tag, 1 a guess the library does not know, 2 another guess;
// nullopt for a device the run was sure of, a corrected one and any other mark.
std::optional<int> open_tier(const Mark& mark);

// Where a drawing stands: devices still open and, of them, those without a tag. A device corrected in
// the table counts as done before the next run.
struct DrawingProgress {
  int open = 0;
  int unresolved = 0;
  bool failed = false;

  // Whether the drawing is listed under "only drawings with unresolved devices".
  bool needs_attention() const { return failed || unresolved > 0; }
};

// Progress of every drawing of `catalog`.
std::vector<DrawingProgress> drawing_progress(const PreviewCatalog& catalog,
                                              const PendingCorrections& pending);

// Indices of the drawings listed: all, or only those that need attention (`progress` by drawing index).
std::vector<size_t> visible_drawings(const std::vector<DrawingProgress>& progress, bool only_unresolved);

// Every open device by tier, then drawing, then mark order, including those corrected since the run (so
// that stepping on from a device just corrected continues after it).
std::vector<DeviceRef> open_device_order(const PreviewCatalog& catalog);

// The open device after `from` in `order` (before it when `backwards`), skipping corrected ones and
// wrapping at the end; from the start (or the end) when `from` is not in the order. nullopt when every
// device is done.
std::optional<DeviceRef> next_open_device(const std::vector<DeviceRef>& order,
                                          const PendingCorrections& pending, std::optional<DeviceRef> from,
                                          bool backwards);

}  // namespace corvane::preview
