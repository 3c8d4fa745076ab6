// The counters and the per-element records that process_svg returns for one drawing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/element_geometry.h"
#include "software2_point_injector/confidence.h"

namespace corvane {

// The annotations a device was resolved with, as `resolve` takes them.
struct DeviceAnnotations {
  std::string raw_tag, raw_scpt, popup, dev_name, raw_anim, raw_domain, gbp_udef, default_domain;
};

// What the run found on its own for an element whose tag a correction table replaced.
struct AutomaticAnswer {
  std::string tag;                                                   // "" when the run found none
  std::string stage;                                                 // devices: the stage that found it
  ResolutionConfidence confidence = ResolutionConfidence::kMissing;  // devices: its class
  int line = 0;  // the correction table's line that replaced it
};

// One annotated device element and what its resolution gave it.
struct DeviceRecord {
  std::string id;
  std::string tag;    // final point tag, "" when none was found
  std::string type;   // device type as the resolution gave it: "modulating", "switch" or "motor"
  std::string stage;  // the stage that found the tag, as `resolve` names it
  ResolutionConfidence confidence = ResolutionConfidence::kMissing;
  bool modulating_script = false;  // the three-state script was written (else the two-state one)
  DeviceAnnotations annotations;
  std::optional<ElementBox> box;  // x, y, width and height as the element carries them
  // Whether the tag's point name is known to the SAMA library: set for tagged devices once checked.
  std::optional<bool> in_library;
  bool in_pin_map = false;                   // the pin map knew the point name when it was resolved
  std::optional<AutomaticAnswer> automatic;  // set when a correction gave the tag (stage "override")
};

// One text turned into a telemetry field or an alarm text.
struct ValueTextRecord {
  std::string id;
  std::string tag;
  bool alarm = false;
  std::optional<ElementBox> box;
  std::optional<AutomaticAnswer> automatic;  // set when a correction gave the tag ("" when excluded)
};

// One bar with its range script.
struct BarRecord {
  std::string id;
  std::string tag;  // "" when the bar's point name was refused
  std::string min;
  std::string max;
  std::optional<ElementBox> box;
  std::optional<AutomaticAnswer> automatic;  // set when a correction gave the tag ("" when excluded)
};

// Counters of one injected drawing.
struct InjectionResult {
  std::string file;  // file name of the written final SVG, after any pinyin conversion
  int valves_injected = 0;
  int mod_3state = 0;
  int sw_2state = 0;
  int telemetry_formatted = 0;
  int bars_formatted = 0;
  int deleted_triangles = 0;
  int deleted_padlocks = 0;
  int deleted_button_boxes = 0;
  std::string out_path;  // full path of the written final SVG
  // The root's viewBox, width and height as written ("" when absent), to draw over a picture of it.
  std::string view_box, width, height;
  // What happened to each element, in document order (for the run report).
  std::vector<DeviceRecord> devices;
  std::vector<ValueTextRecord> value_texts;
  std::vector<BarRecord> bars;
};

}  // namespace corvane
