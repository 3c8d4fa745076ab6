// Small helpers for the binding-pass tests: inline SVG documents, lookups by id, attribute lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/element.h"
#include "common/svg_io.h"

namespace corvane::testing {

// Parses an SVG body wrapped in an svg root in the SVG namespace.
inline Document parse_body(std::string_view body) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  svg.append(body);
  svg.append("</svg>");
  return parse_svg_bytes(svg, "test.svg");
}

// The element with this id; fails the test when there is none.
inline Element* by_id(Document& doc, std::string_view id) {
  for (Element* element : document_order(doc.root)) {
    if (element->get("id") == id) return element;
  }
  ADD_FAILURE() << "no element with id " << id;
  static Element missing;
  return &missing;
}

// The element's attribute names in written order.
inline std::vector<std::string> attribute_names(const Element& element) {
  std::vector<std::string> names;
  for (const Attribute& a : element.attributes) names.push_back(a.name.local);
  return names;
}

}  // namespace corvane::testing
