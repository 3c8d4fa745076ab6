// Sibling tag propagation: an untagged group borrows the tag of a nearby breaker-feedback path.
#include "common/annotations.h"
#include "common/element_geometry.h"
#include "common/text.h"
#include "software1_dcs_translator/device_candidates.h"

namespace corvane {
namespace {

// Inclusive limit between the group's centre and the path's centre.
constexpr double kSiblingReach = 35.0;

bool is_feedback_path(const DeviceCandidate& c) {
  if (c.tname != "path") return false;
  const std::string& tag = c.elem->get(annot::kRawTag);
  return !tag.empty() && ends_with_any(tag, {"GK1", "GK", "GX1", "GS01"});
}

}  // namespace

void propagate_sibling_tags(const std::vector<DeviceCandidate>& candidates) {
  // Only paths give and only groups receive, so the givers can be listed once up front.
  std::vector<const DeviceCandidate*> givers;
  for (const DeviceCandidate& c : candidates) {
    if (is_feedback_path(c)) givers.push_back(&c);
  }
  if (givers.empty()) return;
  for (const DeviceCandidate& group : candidates) {
    if (group.tname != "g" || group.elem->is_set(annot::kRawTag)) continue;
    for (const DeviceCandidate* path : givers) {
      if (!(centre_distance(group.cx, group.cy, path->cx, path->cy) <= kSiblingReach)) continue;
      group.elem->set(annot::kRawTag, path->elem->get(annot::kRawTag));
      const std::string& anim = path->elem->get(annot::kRawAnim);
      if (!anim.empty()) group.elem->set(annot::kRawAnim, anim);
      break;
    }
  }
}

}  // namespace corvane
