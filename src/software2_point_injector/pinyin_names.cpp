// Jump calls whose target file name is written in pinyin.
#include "common/annotations.h"
#include "common/text.h"
#include "software2_point_injector/injection_stages.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

void convert_jump_calls_to_pinyin(Element* root) {
  for (Element* elem : document_order(root)) {
    const std::string& onclick = elem->get(annot::kOnclick);
    if (contains(onclick, "To(")) elem->set(annot::kOnclick, convert_to_call_pinyin(onclick));
  }
}

}  // namespace corvane
