// What the injector needs of the engineers' corrections and of its pin map to report on a final tag.
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {

void DcsPointInjector::set_manual_corrections(std::shared_ptr<const ManualCorrections> corrections) {
  manual_corrections_ = std::move(corrections);
}

std::string_view DcsPointInjector::point_name_of(std::string_view tag) const {
  if (!custom_prefix.empty() && tag.starts_with(custom_prefix)) tag.remove_prefix(custom_prefix.size());
  return tag;
}

bool DcsPointInjector::pin_map_knows(std::string_view point_name) const {
  if (point_name.empty()) return false;
  const std::string key = to_upper_unicode(point_name);
  return pin_points_.count(key) != 0 || sama_pin_map.count(key) != 0;
}

}  // namespace corvane
