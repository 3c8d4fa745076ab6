// The final strip of the attributes that exist only between the two steps.
#include <vector>

#include "common/annotations.h"
#include "software2_point_injector/injection_stages.h"

namespace corvane {

void strip_intermediate_attributes(Element* root) {
  for (Element* elem : document_order(root)) {
    std::erase_if(elem->attributes, [](const Attribute& attr) {
      if (!attr.name.ns.empty()) return false;
      const std::string& name = attr.name.local;
      return name.starts_with("raw_") || name.starts_with("gbp_") || name == annot::kPopup ||
             name == annot::kDevName || name == annot::kIsTrashIcon || name == "ini_temp";
    });
  }
}

}  // namespace corvane
