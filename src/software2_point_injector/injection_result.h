// The counters that process_svg returns for one drawing.
#pragma once

#include <string>

namespace corvane {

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
};

}  // namespace corvane
