// How far a resolved point tag can be trusted, judged by the resolution stage that found it.
#pragma once

#include <string_view>

namespace corvane {

// Confidence classes, from a tag read off the library to no tag at all.
enum class ResolutionConfidence {
  kConfirmed,  // fast path, pin map: the tag names a state point or a library block's pin
  kInferred,   // library scan, script fallback: the tag was worked out from library text or the script
  kGuessed,    // raw tag, KKS code: the tag is the raw name or a code read from the annotations
  kMissing,    // nothing: the device got no tag
  kManual,     // override: an engineer's correction table gave the tag
  kExcluded,   // override: an engineer's correction table marked the element as no device
};

// The class's text name: "confirmed", "inferred", "guessed", "missing", "manual" or "excluded".
std::string_view confidence_name(ResolutionConfidence confidence);

// The class of a resolution stage as `resolve` names it ("fast path", "pin map (key K)", ...).
// Unknown stage texts count as missing.
ResolutionConfidence confidence_of_stage(std::string_view stage);

// The class of a resolution: missing whenever the tag is empty (a found name can still be refused
// under the unit prefix), else the class of its stage.
ResolutionConfidence confidence_of(std::string_view tag, std::string_view stage);

}  // namespace corvane
