// The stages of the step-2 pass over one drawing, in the order process_svg runs them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/element.h"
#include "software2_point_injector/injection_result.h"
#include "software2_point_injector/manual_corrections.h"
#include "software2_point_injector/top_level_table.h"

namespace corvane {

class DcsPointInjector;
struct ResolutionPlan;

// The seven annotation attributes that devices and buttons carry, in lifting order.
inline constexpr std::string_view kAnnotationAttrs[] = {"raw_tag", "raw_scpt", "raw_anim", "raw_domain",
                                                        "popup",   "dev_name", "gbp_udef"};

// Replaces every id below the root (svg, defs and metadata themselves spared) by its safe form.
void normalize_ids(Element* root);

// The drawing's domain number from the input path, the root's docname or the annotations; "" if none.
std::string find_drawing_domain(std::string_view in_svg_path, const Element* root);

// Removes small yellow and red markers anywhere in the tree (or their small parent groups).
void remove_small_markers(Element* root);

// Top-level padlock icons in table order. Throws CorvaneError on a bad size or arc radius.
std::vector<Element*> find_padlocks(const std::vector<TopLevelEntry>& table, const std::string& source_name);

// Gives each top-level group the annotations it lacks from its first direct child that has them.
void lift_annotations(const std::vector<TopLevelEntry>& table);

// The entries that count as equipment under button boxes and beside triangles.
std::vector<const TopLevelEntry*> build_equipment_table(const std::vector<TopLevelEntry>& table,
                                                        const std::vector<Element*>& padlocks);

// Buttons laid over equipment: passes their annotations down and returns them in table order.
std::vector<Element*> match_button_boxes(const std::vector<TopLevelEntry>& table,
                                         const std::vector<const TopLevelEntry*>& equipment);

// Small triangles within reach of an equipment group, in table order.
std::vector<Element*> find_adjacent_triangles(const std::vector<TopLevelEntry>& table,
                                              const std::vector<Element*>& padlocks,
                                              const std::vector<Element*>& button_boxes,
                                              const std::vector<const TopLevelEntry*>& equip_groups);

// The three detection lists of the clean-up; their sizes are the deletion counters.
struct CleanupLists {
  std::vector<Element*> padlocks;
  std::vector<Element*> button_boxes;
  std::vector<Element*> adjacent_triangles;
};

// Runs the whole clean-up (markers, table, padlocks, lifting, equipment, buttons, triangles,
// removals) on the tree. Throws CorvaneError naming `source_name` on a bad number.
CleanupLists clean_up_display(Element* root, const std::string& source_name);

// Value texts become telemetry or alarm texts; returns the number of telemetry texts. Each text
// made a field or an alarm text is appended to `records` when given. A text that `corrections` names
// takes the correction's tag (one marked as no device loses its tag and is recorded as such).
int format_value_texts(Element* root, const DcsPointInjector& injector,
                       std::vector<ValueTextRecord>* records = nullptr,
                       const DrawingCorrections* corrections = nullptr);

// Bars get their range script; returns the number of bars. Each bar is appended to `records` when given.
// A bar that `corrections` names takes the correction's tag.
int format_bars(Element* root, const DcsPointInjector& injector, std::vector<BarRecord>* records = nullptr,
                const DrawingCorrections* corrections = nullptr);

// Counters of the device stage.
struct DeviceCounts {
  int valves_injected = 0;
  int mod_3state = 0;
  int sw_2state = 0;
};

// One step of the device stage. What decides whether an element is a device, and with which
// annotations it is resolved, is read from the drawing before any device is written, so that the
// reading and the writing can run on other threads than the resolution.
struct DeviceAction {
  Element* elem = nullptr;
  bool background = false;  // a background rect: loses its scripts and annotations, is no device
  // The resolution arguments, as the element carried them (default_domain is the drawing's).
  DeviceAnnotations annotations;
  // The element's id and box, read with the plan for the run report.
  std::string id;
  std::optional<ElementBox> box;
  // The action of the device group whose direct child this is, or -1. A group that gets a tag strips
  // its children's annotations, so such a child is no device of its own then.
  int parent_group = -1;
  // Worked out ahead by a loading thread (empty: not worked out): the resolution cache's key, and the
  // plan of the combination when it was not cached then.
  std::string resolution_key;
  std::shared_ptr<const ResolutionPlan> resolution;
  // Set by the resolution: the point tag ("" leaves the element as it is) and its kind.
  std::string tag;
  bool modulating = false;
};

// The device stage of one drawing, in document order.
struct DevicePlan {
  std::vector<DeviceAction> actions;
  const DrawingCorrections* corrections = nullptr;  // the drawing's corrections, owned by the injector
};

// Reads the device stage off the drawing without changing it; any thread.
DevicePlan plan_devices(Element* root);

// Resolves the plan's devices in order through the injector's caches and counts them. Each device
// resolved is appended to `records` when given (its annotations move there).
DeviceCounts resolve_devices(DevicePlan& plan, DcsPointInjector& injector,
                             std::vector<DeviceRecord>* records = nullptr);

// Writes tags and colour scripts, styles the devices and clears background rects; any thread.
void apply_devices(const DevicePlan& plan);

// Gives a device group the script's grey fill and hands its body shapes that fill.
void style_device_group(Element* group);

// Gives a device other than a group the script's grey fill in its style.
void style_device_element(Element* device);

// The device type after the suffix of the final tag and the element's animation kind have spoken.
std::string corrected_device_type(std::string_view final_tag, std::string_view type,
                                  std::string_view raw_anim);

// Rewrites every jump call To('…') so that its file name is in pinyin.
void convert_jump_calls_to_pinyin(Element* root);

// Removes the attributes that exist only between the two steps.
void strip_intermediate_attributes(Element* root);

}  // namespace corvane
