// Reads the geometry of the drawing's top-level elements, failing the drawing on a bad number.
#include "software2_point_injector/top_level_table.h"

#include <fmt/format.h>

#include "common/error.h"
#include "common/numbers.h"

namespace corvane {

namespace {

// A present attribute must be a number; a missing one gives nullopt.
std::optional<double> read_geometry(const Element& elem, std::string_view attr,
                                    const std::string& source_name) {
  const std::string* value = elem.find(attr);
  if (value == nullptr) return std::nullopt;
  std::optional<double> number = parse_number(*value);
  if (!number) {
    const std::string& id = elem.get("id");
    throw CorvaneError(fmt::format("{}: 顶层元素 <{}{}> 的属性 {}=\"{}\" 不是数字", source_name,
                                   elem.local_name(), id.empty() ? "" : fmt::format(" id=\"{}\"", id), attr,
                                   *value));
  }
  return number;
}

}  // namespace

std::vector<TopLevelEntry> build_top_level_table(Element* root, const std::string& source_name) {
  std::vector<TopLevelEntry> table;
  if (root == nullptr) return table;
  table.reserve(root->children.size());
  for (Element* child : root->children) {
    TopLevelEntry entry;
    entry.elem = child;
    entry.tag = child->local_name();
    entry.type = child->get("type");
    entry.x = read_geometry(*child, "x", source_name);
    entry.y = read_geometry(*child, "y", source_name);
    entry.w = read_geometry(*child, "width", source_name).value_or(0.0);
    entry.h = read_geometry(*child, "height", source_name).value_or(0.0);
    table.push_back(std::move(entry));
  }
  return table;
}

}  // namespace corvane
