// Padlock icons at the top level: a group of at most three children with a shackle and a tiny rectangle.
#include <fmt/format.h>

#include "common/error.h"
#include "common/numbers.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/injection_stages.h"

namespace corvane {

namespace {

// A missing or empty size counts as 0; any other text must be a number.
double child_size(const Element& child, std::string_view attr, const std::string& source_name) {
  const std::string& value = child.get(attr);
  if (value.empty()) return 0.0;
  if (std::optional<double> number = parse_number(value)) return *number;
  throw CorvaneError(fmt::format("{}: 锁形图标候选的子元素 <{}> 的属性 {}=\"{}\" 不是数字", source_name,
                                 child.local_name(), attr, value));
}

// Digits of any script become ASCII so that the number reader sees them.
std::string ascii_number_text(std::string_view run) {
  std::string out;
  for (char32_t c : utf8_to_u32(run)) {
    out.push_back(c == U'.' ? '.' : static_cast<char>('0' + decimal_digit_value(c)));
  }
  return out;
}

// The first arc's two radii decide when they can be found; otherwise a list of small-radius forms.
bool is_shackle(const Element& child, const std::string& source_name) {
  const std::string& name = child.local_name();
  if (name != "path" && name != "arc") return false;
  const std::string& d = child.get("d");
  static const Regex arc_radii(R"([aA]\s*([\d.]+)\s+([\d.]+))", Regex::kUnicode);
  const std::string safe = valid_utf8(d) ? d : drop_invalid_utf8(d);
  if (auto m = arc_radii.search(safe)) {
    // The two radii are the first two numbers of the runs by the path-data grammar: compact writers
    // put both in one run (".6.6" is 0.6 and 0.6).
    const std::string runs = ascii_number_text(m->group(1)) + " " + ascii_number_text(m->group(2));
    const std::optional<ScannedNumber> rx = scan_svg_number(runs, 0);
    const std::optional<ScannedNumber> ry = rx ? scan_svg_number(runs, rx->end) : std::nullopt;
    if (!rx || !ry) {
      throw CorvaneError(fmt::format("{}: 锁形图标候选的路径 d=\"{}\" 中的圆弧半径 \"{} {}\" 不是数字",
                                     source_name, d, m->group(1), m->group(2)));
    }
    return rx->value <= 7.5 && ry->value <= 7.5;
  }
  return contains_any(d, {"a2", "a 2", "a3", "a 3", "a4", "a 4", "a5", "a 5", "a6", "a 6"});
}

bool is_tiny_rect(const Element& child, const std::string& source_name) {
  if (child.local_name() != "rect") return false;
  const double w = child_size(child, "width", source_name);
  const double h = child_size(child, "height", source_name);
  return w > 0 && w <= 16 && h > 0 && h <= 12;
}

}  // namespace

std::vector<Element*> find_padlocks(const std::vector<TopLevelEntry>& table, const std::string& source_name) {
  std::vector<Element*> padlocks;
  for (const TopLevelEntry& entry : table) {
    if (entry.tag != "g" || entry.elem->children.size() > 3) continue;
    bool has_text = false;
    for (const Element* child : entry.elem->children) has_text = has_text || child->local_name() == "text";
    if (has_text) continue;
    bool shackle = false;
    bool tiny_rect = false;
    for (const Element* child : entry.elem->children) {
      // Every child's size is read, so a bad number fails the drawing whatever the other children are.
      child_size(*child, "width", source_name);
      child_size(*child, "height", source_name);
      shackle = is_shackle(*child, source_name) || shackle;
      tiny_rect = is_tiny_rect(*child, source_name) || tiny_rect;
    }
    if (shackle && tiny_rect) padlocks.push_back(entry.elem);
  }
  return padlocks;
}

}  // namespace corvane
