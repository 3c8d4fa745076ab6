// Step 1: one display SVG and its native graphic file in, one intermediate SVG out.
#pragma once

#include <optional>
#include <string>

#include "software1_dcs_translator/native_use_report.h"

namespace corvane {

// Counters of one translated display.
struct TranslationResult {
  std::string file;                   // base name of the output path
  int physical_equipment_tagged = 0;  // accepted device pairs
  int telemetry_lables = 0;           // texts made telemetry fields (spelled so)
  int bars_attached = 0;              // elements made bars
  int nav_buttons_attached = 0;       // jump calls written
  std::string out_path;               // the output path as passed in
  NativeUseReport native_use;         // what became of the native objects (for the run report)
};

// Stateless translator: one instance serves any number of calls from any thread.
class DcsRawTranslator {
 public:
  DcsRawTranslator() = default;

  // Translates one display. `gbp_path` may be absent, empty or name no file (no native objects).
  // Throws CorvaneError with a message naming the file and the cause; writes nothing then.
  TranslationResult convert_single(const std::string& dcs_svg_base_path,
                                   const std::optional<std::string>& gbp_path,
                                   const std::string& out_svg_path,
                                   const std::string& jump_prefix = "") const;
};

}  // namespace corvane
