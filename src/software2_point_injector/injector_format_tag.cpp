// The injector's full-tag rule: the free rule under the injector's unit prefix.
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

std::string DcsPointInjector::format_full_tag(std::string_view tag) const {
  return corvane::format_full_tag(custom_prefix, tag);
}

}  // namespace corvane
