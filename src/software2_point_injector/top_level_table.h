// The table of the drawing's top-level elements that the clean-up tests read their geometry from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/element.h"

namespace corvane {

// One direct child of the root with its geometry read once.
struct TopLevelEntry {
  Element* elem = nullptr;
  std::string tag;             // local name
  std::string type;            // `type` attribute, "" when missing
  std::optional<double> x, y;  // absent when the attribute is missing
  double w = 0, h = 0;         // 0 when the attribute is missing
};

// The direct children of `root` in order. A present x, y, width or height that is not a number
// throws CorvaneError naming `source_name`, the element and the value.
std::vector<TopLevelEntry> build_top_level_table(Element* root, const std::string& source_name);

}  // namespace corvane
