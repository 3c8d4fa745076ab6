// Reading an element's position and size from its attributes.
#include "common/element_geometry.h"

#include <string_view>

#include "common/numbers.h"

namespace corvane {
namespace {

// An absent or empty size counts as 0; anything else must be a number.
std::optional<double> read_size(const Element& element, std::string_view attr) {
  const std::string& value = element.get(attr);
  if (value.empty()) return 0.0;
  return parse_number(value);
}

}  // namespace

std::optional<ElementPoint> read_element_point(const Element& element) {
  if (!element.is_set("x") || !element.is_set("y")) return std::nullopt;
  const std::optional<double> x = parse_number(element.get("x"));
  const std::optional<double> y = parse_number(element.get("y"));
  if (!x || !y) return std::nullopt;
  return ElementPoint{*x, *y};
}

std::optional<ElementBox> read_element_box(const Element& element) {
  const std::optional<ElementPoint> corner = read_element_point(element);
  if (!corner) return std::nullopt;
  const std::optional<double> w = read_size(element, "width");
  const std::optional<double> h = read_size(element, "height");
  if (!w || !h) return std::nullopt;
  return ElementBox{corner->x, corner->y, *w, *h};
}

}  // namespace corvane
