// What the injector needs of the engineers' corrections and of its pin map to report on a final tag.
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

void DcsPointInjector::set_manual_corrections(std::shared_ptr<const ManualCorrections> corrections) {
  manual_corrections_ = std::move(corrections);
}

std::string_view DcsPointInjector::point_name_of(std::string_view tag) const {
  return corvane::point_name_of(custom_prefix, tag);
}

bool DcsPointInjector::pin_map_knows(std::string_view point_name) const {
  if (point_name.empty()) return false;
  const std::string key = to_upper_unicode(point_name);
  return pin_points_.count(key) != 0 || sama_pin_map.count(key) != 0;
}

}  // namespace corvane
