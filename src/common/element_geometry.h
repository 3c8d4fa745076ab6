// Reading an element's position and size, and the distance between centres used by every pairing pass.
#pragma once

#include <cmath>
#include <optional>

#include "common/element.h"

namespace corvane {

// An element's top-left corner and size in display units.
struct ElementBox {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// x, y, width and height when x and y are present and all four read as numbers (width and height
// count as 0 when absent or empty); nullopt otherwise, so the pass skips the element.
std::optional<ElementBox> read_element_box(const Element& element);

// A point given by x and y alone (a text's anchor); nullopt when either is absent or not a number.
struct ElementPoint {
  double x = 0;
  double y = 0;
};
std::optional<ElementPoint> read_element_point(const Element& element);

// Euclidean distance between two points.
inline double centre_distance(double ax, double ay, double bx, double by) {
  const double dx = ax - bx;
  const double dy = ay - by;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace corvane
