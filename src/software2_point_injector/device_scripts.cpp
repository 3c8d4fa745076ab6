// Annotated devices are resolved to a point tag and get the colour script of their device type.
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/annotations.h"
#include "common/element_geometry.h"
#include "common/numbers.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/injection_stages.h"
#include "software2_point_injector/viewer_scripts.h"

namespace corvane {

namespace {

// Ids of the direct children of every group: such children are styled with their group. The views
// point into the drawing, which keeps its ids while the set is in use.
std::unordered_set<std::string_view> group_child_ids(Element* root) {
  std::unordered_set<std::string_view> ids;
  for (const Element* elem : document_order(root)) {
    if (elem->local_name() != "g") continue;
    for (const Element* child : elem->children) {
      if (child->is_set("id")) ids.insert(child->get("id"));
    }
  }
  return ids;
}

// A missing or empty size counts as 0; other text must read as a number.
std::optional<double> size_attr(const Element& elem, std::string_view attr) {
  const std::string& value = elem.get(attr);
  return value.empty() ? std::optional<double>(0.0) : parse_number(value);
}

// A rect of at least 800 x 500 is the display's background: it keeps no script and no jump.
bool is_background_rect(const Element& elem) {
  if (elem.local_name() != "rect") return false;
  const std::optional<double> w = size_attr(elem, "width");
  const std::optional<double> h = size_attr(elem, "height");
  if (!w || !h) return false;  // an unreadable size is no background, without a message
  return *w >= 800 && *h >= 500;
}

bool is_device_candidate(const Element& elem) {
  const bool annotated = elem.is_set(annot::kRawTag) || elem.is_set(annot::kRawScpt) ||
                         elem.is_set(annot::kPopup) || elem.is_set(annot::kDevName) ||
                         elem.is_set(annot::kGbpUdef);
  const bool bar = elem.get(annot::kType) == annot::kTypeBar || contains(elem.get(annot::kIni), "bar(obj)");
  return annotated && !bar && elem.local_name() != "text";
}

}  // namespace

std::string corrected_device_type(std::string_view final_tag, std::string_view type,
                                  std::string_view raw_anim) {
  const size_t dot = final_tag.rfind('.');
  const std::string_view clean = dot == std::string_view::npos ? final_tag : final_tag.substr(dot + 1);
  std::string corrected(type);
  if (ends_with_any(clean, {"ZO",  "AA",  "VO",   "ZS",   "RN",   "XG11", "XA01", "XA11", "GDF", "GDQF",
                            "DK",  "XK",  "ZC",   "ZC1",  "VC",   "VC1",  "AB",   "ZL",   "ZT",  "MD",
                            "AP",  "AF",  "XB01", "XB02", "XB03", "XB04", "XB05", "GK1",  "GK2", "GK",
                            "GX1", "GX2", "GX20", "GX21", "GX14", "GX15", "GX16", "GS01"})) {
    corrected = annot::kAnimSwitch;
  } else if (ends_with_any(clean, {"ZZ", "ZZ1", "MY", "MY1", "RY", "IP", "AI", "PV", "AO", "OP"})) {
    corrected = annot::kAnimModulating;
  }
  if (raw_anim == annot::kAnimSwitch) corrected = annot::kAnimSwitch;
  if (raw_anim == annot::kAnimModulating) corrected = annot::kAnimModulating;
  return corrected;
}

DevicePlan plan_devices(Element* root) {
  DevicePlan plan;
  const std::unordered_set<std::string_view> child_ids = group_child_ids(root);
  // Direct children of a device group, by the index of the group's action: when the group gets a
  // tag its styling strips their annotations, so they are no devices of their own any more.
  std::unordered_map<const Element*, int> group_of_child;
  for (Element* elem : document_order(root)) {
    if (elem->local_name() != "g" && elem->is_set("id") && child_ids.count(elem->get("id")) != 0) continue;
    if (is_background_rect(*elem)) {
      DeviceAction& background = plan.actions.emplace_back();
      background.elem = elem;
      background.background = true;
      continue;
    }
    if (!is_device_candidate(*elem)) continue;
    DeviceAction action;
    action.elem = elem;
    DeviceAnnotations& a = action.annotations;
    a.raw_tag = elem->get(annot::kRawTag);
    a.raw_scpt = elem->get(annot::kRawScpt);
    a.popup = elem->get(annot::kPopup);
    a.dev_name = elem->get(annot::kDevName);
    a.raw_anim = elem->get(annot::kRawAnim);
    a.raw_domain = elem->get(annot::kRawDomain);
    a.gbp_udef = elem->get(annot::kGbpUdef);
    action.id = elem->get("id");
    action.box = read_element_box(*elem);
    if (auto group = group_of_child.find(elem); group != group_of_child.end())
      action.parent_group = group->second;
    const int index = static_cast<int>(plan.actions.size());
    if (elem->local_name() == "g") {
      for (const Element* child : elem->children) group_of_child[child] = index;
    }
    plan.actions.push_back(std::move(action));
  }
  return plan;
}

DeviceCounts resolve_devices(DevicePlan& plan, DcsPointInjector& injector,
                             std::vector<DeviceRecord>* records) {
  DeviceCounts counts;
  std::vector<const DeviceAction*> unresolved;  // planned ahead but not resolved: their plans go
  for (DeviceAction& action : plan.actions) {
    if (action.background) continue;
    if (action.parent_group >= 0 && !plan.actions[static_cast<size_t>(action.parent_group)].tag.empty()) {
      if (action.resolution) unresolved.push_back(&action);
      continue;
    }
    DeviceAnnotations& a = action.annotations;
    // What a loading thread worked out ahead holds for the drawing's domain only.
    const bool prepared = !action.resolution_key.empty() && a.default_domain == injector.current_file_dom;
    a.default_domain = injector.current_file_dom;
    // A corrected device is resolved all the same, so that the caches, and with them every other
    // device's answer, are those of a run without the correction.
    ResolutionTrace trace =
        prepared ? injector.resolve_prepared(action.resolution_key, action.resolution.get(), a)
                 : injector.resolve_sama_traced(a.raw_tag, a.raw_scpt, a.popup, a.dev_name, a.raw_anim,
                                                a.raw_domain, a.gbp_udef, a.default_domain);
    std::optional<AutomaticAnswer> automatic;
    if (const ManualCorrection* correction = find_correction(plan.corrections, action.id)) {
      automatic = AutomaticAnswer{std::move(trace.tag), std::move(trace.stage),
                                  ResolutionConfidence::kMissing, correction->line};
      automatic->confidence = confidence_of(automatic->tag, automatic->stage);
      trace.tag = correction->tag;
      trace.stage = "override";
    }
    if (!trace.tag.empty()) {
      // Motors and any other type show two states, like switches.
      action.modulating = corrected_device_type(trace.tag, trace.type, a.raw_anim) == annot::kAnimModulating;
      action.tag = trace.tag;
      ++(action.modulating ? counts.mod_3state : counts.sw_2state);
      ++counts.valves_injected;
    }
    if (records) {
      DeviceRecord& record = records->emplace_back();
      record.id = std::move(action.id);
      if (automatic) {
        record.confidence =
            trace.tag.empty() ? ResolutionConfidence::kExcluded : ResolutionConfidence::kManual;
      } else {
        record.confidence = confidence_of(trace.tag, trace.stage);
      }
      record.in_pin_map = injector.pin_map_knows(injector.point_name_of(trace.tag));
      record.tag = std::move(trace.tag);
      record.type = std::move(trace.type);
      record.stage = std::move(trace.stage);
      record.modulating_script = action.modulating;
      record.annotations = std::move(a);
      record.box = action.box;
      record.automatic = std::move(automatic);
    }
  }
  injector.publish_answers(unresolved);
  return counts;
}

void apply_devices(const DevicePlan& plan) {
  for (const DeviceAction& action : plan.actions) {
    Element* elem = action.elem;
    if (action.background) {
      for (std::string_view attr : {annot::kRts, annot::kTag, annot::kRawTag, annot::kRawScpt, annot::kPopup,
                                    annot::kDevName, annot::kIni, annot::kOnclick}) {
        elem->remove(attr);
      }
      continue;
    }
    if (action.tag.empty()) continue;
    elem->set(annot::kTag, action.tag);
    elem->set(annot::kRts, action.modulating ? modulating_script(action.tag) : switch_script(action.tag));
    for (std::string_view attr :
         {annot::kIni, annot::kRawTag, annot::kRawScpt, annot::kRawAnim, annot::kPopup, annot::kDevName,
          annot::kMax, annot::kMin, annot::kOnclick, annot::kType, annot::kRawDomain, annot::kGbpUdef}) {
      elem->remove(attr);
    }
    if (elem->local_name() == "g") {
      style_device_group(elem);
    } else {
      style_device_element(elem);
    }
  }
}

}  // namespace corvane
