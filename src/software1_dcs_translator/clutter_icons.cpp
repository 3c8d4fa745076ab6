// Clutter-icon marking: small padlock and cyan-triangle groups get is_trash_icon.
#include <algorithm>
#include <optional>

#include "common/annotations.h"
#include "common/error.h"
#include "common/numbers.h"
#include "common/regex.h"
#include "common/text.h"
#include "software1_dcs_translator/binding_passes.h"

namespace corvane {
namespace {

// An icon is a small group: more children than this means a real symbol.
constexpr size_t kMaxIconChildren = 3;
// A shackle's arc has a small radius.
constexpr double kMaxShackleRadius = 7.5;

// What the children of one group show.
struct IconParts {
  bool shackle = false;
  bool tiny_rect = false;
  bool cyan_triangle = false;
};

// Names an element in an error: its id when it has one, else its local name.
std::string describe(const Element& element) {
  const std::string& id = element.get("id");
  return id.empty() ? "<" + element.local_name() + ">" : id;
}

[[noreturn]] void fail_number(const std::string& source_name, const Element& group, const Element& child,
                              std::string_view what, const std::string& value) {
  throw CorvaneError(source_name + ": 图标组 " + describe(group) + " 的子元素 " + describe(child) + " 的 " +
                     std::string(what) + "=\"" + value + "\" 不是数字");
}

// A size of a child; absent or empty counts as 0, anything else must be a number.
double child_size(const std::string& source_name, const Element& group, const Element& child,
                  std::string_view attr) {
  const std::string& value = child.get(attr);
  if (value.empty()) return 0;
  const std::optional<double> number = parse_number(value);
  if (!number) fail_number(source_name, group, child, attr, value);
  return *number;
}

bool has_shackle(const std::string& source_name, const Element& group, const Element& child,
                 const std::string& d) {
  bool found = contains_any(d, {"a2", "a 2", "a3", "a 3", "a4", "a 4", "a5", "a 5", "a6", "a 6"});
  // The first arc command's x radius is read even when a substring already matched, so a run
  // that holds no number always fails the drawing. The radius is the first number of the run by the
  // path-data grammar: compact writers put both radii in one run (".6.6" is 0.6 and 0.6).
  static const Regex kFirstArc(R"([aA]\s*([0-9.]+)\s+([0-9.]+))");
  if (const std::optional<RegexMatch> arc = kFirstArc.search(d)) {
    const std::string_view radius_run = arc->group(1);
    const std::optional<ScannedNumber> radius = scan_svg_number(radius_run, 0);
    if (!radius) fail_number(source_name, group, child, "d 中的圆弧半径", std::string(radius_run));
    if (radius->value <= kMaxShackleRadius) found = true;
  }
  return found;
}

bool is_cyan_triangle(const std::string& style, const std::string& d, double w, double h) {
  if (!(0 < w && w <= 25 && 0 < h && h <= 25)) return false;
  if (!contains(style, "rgb(0,255,255)") && !contains(style, "cyan")) return false;
  return std::count(d.begin(), d.end(), 'L') == 2 || contains(d, "z");
}

std::optional<IconParts> inspect_group(const std::string& source_name, const Element& group) {
  if (group.children.size() > kMaxIconChildren) return std::nullopt;
  for (const Element* child : group.children) {
    if (child->local_name() == "text") return std::nullopt;
  }
  IconParts parts;
  for (const Element* child : group.children) {
    const std::string& d = child->get("d");
    const std::string& style = child->get("style");
    const double w = child_size(source_name, group, *child, "width");
    const double h = child_size(source_name, group, *child, "height");
    const std::string& name = child->local_name();
    if ((name == "path" || name == "arc") && has_shackle(source_name, group, *child, d)) parts.shackle = true;
    if (name == "rect" && 0 < w && w <= 16 && 0 < h && h <= 12) parts.tiny_rect = true;
    if ((name == "path" || name == "polygon") && is_cyan_triangle(style, d, w, h)) {
      parts.cyan_triangle = true;
      break;
    }
  }
  return parts;
}

}  // namespace

void mark_clutter_icons(Document& doc, const std::string& source_name) {
  for (Element* element : document_order(doc.root)) {
    if (element->local_name() != "g") continue;
    const std::optional<IconParts> parts = inspect_group(source_name, *element);
    if (!parts) continue;
    if (parts->cyan_triangle || (parts->shackle && parts->tiny_rect)) {
      element->set(annot::kIsTrashIcon, std::string(annot::kTrue));
    }
  }
}

}  // namespace corvane
