// Device styling: the colour script changes the fill, so devices and their body shapes show a grey fill.
#include "common/annotations.h"
#include "common/text.h"
#include "software2_point_injector/injection_stages.h"

namespace corvane {

namespace {

// The style's declarations, trimmed, without empty ones and without fill and fill-opacity.
std::vector<std::string> style_without_fill(std::string_view style) {
  std::vector<std::string> pieces;
  for (std::string_view piece : split(style, ";")) {
    std::string trimmed = trim_unicode(piece);
    if (trimmed.empty()) continue;
    // The colon is part of each prefix, so fill-rule survives: fill:none; fill-rule:evenodd;
    // stroke:#000 keeps its last two declarations.
    if (starts_with_any(to_lower_unicode(trimmed), {"fill:", "fill-opacity:"})) continue;
    pieces.push_back(std::move(trimmed));
  }
  return pieces;
}

// An empty list gives an empty string, not a lone semicolon; stroke:#000 and fill:#999999 give
// "stroke:#000; fill:#999999;".
std::string join_style(const std::vector<std::string>& pieces) {
  std::string style;
  for (const std::string& piece : pieces) {
    if (!style.empty()) style += "; ";
    style += piece;
  }
  if (!style.empty()) style += ";";
  return style;
}

// Shapes that paint an area (closed or arc paths, filled shapes) take the group's fill.
bool is_body_shape(const Element& child, std::string_view old_type) {
  const std::string& name = child.local_name();
  if (name == "ellipse" || name == "circle" || name == "rect" || old_type == "arc") return true;
  // Lower-casing lets one test catch absolute and relative commands alike. An open line such as M0
  // 0 L9 0 fails it and counts only through a fill other than none.
  const std::string d = to_lower_unicode(child.get("d"));
  if (contains(d, " a") || contains(d, "z")) return true;
  const std::string& style = child.get("style");
  if (contains(style, "fill:") && !contains(style, "fill:none")) return true;
  return child.is_set("fill") && child.get("fill") != "none";
}

// Text needs its own black, or it would inherit the group's fill and change colour with it. Any
// mention of fill in the style leaves the text as it is.
void style_text_child(Element& child) {
  const std::string& style = child.get("style");
  if (contains(style, "fill")) return;
  if (style.empty()) {
    child.set("style", "fill:#000000;fill-opacity:1;");
    return;
  }
  // Trailing semicolons are cut first, so font-size:12px;; becomes
  // font-size:12px;fill:#000000;fill-opacity:1; with no empty declaration between.
  const size_t end = style.find_last_not_of(';');
  child.set("style",
            style.substr(0, end == std::string::npos ? 0 : end + 1) + ";fill:#000000;fill-opacity:1;");
}

}  // namespace

void style_device_group(Element* group) {
  // This replaces the whole style, so the group's earlier declarations, stroke included, are
  // dropped.
  group->set("style", "fill:#999999;");
  for (Element* child : group->children) {
    // Copied before the loop below removes the attribute, because is_body_shape still needs it to
    // recognise an arc.
    const std::string old_type = child->get(annot::kType);
    for (std::string_view attr :
         {annot::kTag, annot::kRts, annot::kIni, annot::kRawTag, annot::kRawScpt, annot::kRawAnim,
          annot::kPopup, annot::kDevName, annot::kType, annot::kRawDomain, annot::kGbpUdef}) {
      child->remove(attr);
    }
    if (child->local_name() == "text") {
      style_text_child(*child);
      continue;
    }
    if (!is_body_shape(*child, old_type)) continue;
    // Without a fill of its own the shape inherits the group's, so a colour change on the group
    // reaches it.
    child->remove("fill");
    child->remove("fill-opacity");
    if (child->is_set("style")) child->set("style", join_style(style_without_fill(child->get("style"))));
  }
}

void style_device_element(Element* device) {
  device->remove("fill");
  device->remove("fill-opacity");
  std::vector<std::string> pieces = style_without_fill(device->get("style"));
  // Unlike a group, a single element keeps its other declarations: fill:none;stroke:#000 becomes
  // stroke:#000; fill:#999999;
  pieces.emplace_back("fill:#999999");
  device->set("style", join_style(pieces));
}

}  // namespace corvane
