// The clean-up of a drawing before its scripts are written: markers, top-level clutter, removals.
#include <unordered_set>

#include "common/numbers.h"
#include "common/text.h"
#include "software2_point_injector/injection_stages.h"

namespace corvane {

namespace {

// Large means both sides set and one of them, read in this order, above 30.0; a size that does not
// read counts as small, so a marker with a broken size still goes.
bool is_small(const Element& elem) {
  if (!elem.is_set("width") || !elem.is_set("height")) return true;
  const std::optional<double> w = parse_number(elem.get("width"));
  if (!w) return true;
  if (*w > 30.0) return false;
  if (!(*w <= 30.0)) return true;  // nan
  const std::optional<double> h = parse_number(elem.get("height"));
  return !(h && *h > 30.0);
}

// How many children a marker's parent group may have for the whole group to go with it.
int marker_group_limit(const Element& elem) {
  const std::string& style = elem.get("style");
  const std::string& fill = elem.get("fill");
  const std::string& stroke = elem.get("stroke");
  // Every colour looked for holds 245, 225 or 319 within one of the three values (the blanks that
  // join them break any run of digits), and lower-casing leaves digits alone: most elements are
  // ruled out here without building the joined text.
  auto may_hold_marker_colour = [](std::string_view value) {
    return contains(value, "245") || contains(value, "225") || contains(value, "319");
  };
  if (!may_hold_marker_colour(style) && !may_hold_marker_colour(fill) && !may_hold_marker_colour(stroke)) {
    return -1;
  }
  const std::string colours = to_lower_unicode(style + " " + fill + " " + stroke);
  if (contains_any(colours, {"rgb(245,227,25)", "rgb(245, 227, 25)", "#f5e319"})) return 4;
  if (contains_any(colours, {"rgb(225,0,0)", "rgb(225, 0, 0)"})) return 3;
  return -1;
}

// Unlinks every element of `gone` from `parent` in one pass, so that many removals from one large
// parent cost one walk over its children rather than one walk each.
void remove_children(Element* parent, const std::unordered_set<const Element*>& gone) {
  std::erase_if(parent->children, [&gone](const Element* child) { return gone.count(child) != 0; });
}

}  // namespace

void remove_small_markers(Element* root) {
  // Parents and child counts are those of the tree as it was before anything goes. The walk keeps
  // each element's parent and grandparent, as a marked group is unlinked from its own parent.
  struct Visit {
    Element* elem;
    Element* parent;
    Element* grandparent;
  };
  std::vector<Element*> parents;  // of the marked elements, in order of first appearance
  std::unordered_set<const Element*> seen_parents;
  std::unordered_set<const Element*> marked;
  std::vector<Visit> pending{{root, nullptr, nullptr}};
  while (!pending.empty()) {
    const Visit visit = pending.back();
    pending.pop_back();
    for (auto child = visit.elem->children.rbegin(); child != visit.elem->children.rend(); ++child) {
      pending.push_back({*child, visit.elem, visit.parent});
    }
    const int limit = marker_group_limit(*visit.elem);
    if (limit < 0 || !is_small(*visit.elem)) continue;
    Element* target = visit.elem;
    Element* target_parent = visit.parent;
    if (visit.parent != nullptr && visit.parent->local_name() == "g" &&
        static_cast<int>(visit.parent->children.size()) <= limit) {
      target = visit.parent;
      target_parent = visit.grandparent;
    }
    if (!marked.insert(target).second) continue;
    // The root has no parent and stays.
    if (target_parent != nullptr && seen_parents.insert(target_parent).second)
      parents.push_back(target_parent);
  }
  for (Element* parent : parents) remove_children(parent, marked);
}

void lift_annotations(const std::vector<TopLevelEntry>& table) {
  for (const TopLevelEntry& entry : table) {
    if (entry.tag != "g") continue;
    for (std::string_view attr : kAnnotationAttrs) {
      if (entry.elem->is_set(attr)) continue;
      for (const Element* child : entry.elem->children) {
        if (child->is_set(attr)) {
          entry.elem->set(attr, child->get(attr));
          break;
        }
      }
    }
  }
}

std::vector<const TopLevelEntry*> build_equipment_table(const std::vector<TopLevelEntry>& table,
                                                        const std::vector<Element*>& padlocks) {
  const std::unordered_set<const Element*> is_padlock(padlocks.begin(), padlocks.end());
  std::vector<const TopLevelEntry*> equipment;
  for (const TopLevelEntry& entry : table) {
    if (entry.type == "button" || is_padlock.count(entry.elem) != 0) continue;
    if (entry.tag != "g" && entry.tag != "rect" && entry.tag != "path" && entry.tag != "ellipse") continue;
    if (!entry.x || !(entry.w > 0) || !(entry.h > 0)) continue;
    if (entry.w >= 800 && entry.h >= 500) continue;  // background rectangles are no equipment
    equipment.push_back(&entry);
  }
  return equipment;
}

CleanupLists clean_up_display(Element* root, const std::string& source_name) {
  CleanupLists lists;
  if (root == nullptr) return lists;
  remove_small_markers(root);
  const std::vector<TopLevelEntry> table = build_top_level_table(root, source_name);
  lists.padlocks = find_padlocks(table, source_name);
  lift_annotations(table);
  const std::vector<const TopLevelEntry*> equipment = build_equipment_table(table, lists.padlocks);
  std::vector<const TopLevelEntry*> equip_groups;
  for (const TopLevelEntry* entry : equipment) {
    if (entry->type == "group") equip_groups.push_back(entry);
  }
  lists.button_boxes = match_button_boxes(table, equipment);
  lists.adjacent_triangles = find_adjacent_triangles(table, lists.padlocks, lists.button_boxes, equip_groups);
  // An element met in two lists is removed once.
  std::unordered_set<const Element*> gone;
  for (const auto* list : {&lists.padlocks, &lists.button_boxes, &lists.adjacent_triangles}) {
    gone.insert(list->begin(), list->end());
  }
  remove_children(root, gone);
  return lists;
}

}  // namespace corvane
