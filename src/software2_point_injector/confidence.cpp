// The confidence class of each resolution stage.
#include "software2_point_injector/confidence.h"

namespace corvane {

std::string_view confidence_name(ResolutionConfidence confidence) {
  switch (confidence) {
    case ResolutionConfidence::kConfirmed:
      return "confirmed";
    case ResolutionConfidence::kInferred:
      return "inferred";
    case ResolutionConfidence::kGuessed:
      return "guessed";
    case ResolutionConfidence::kManual:
      return "manual";
    case ResolutionConfidence::kExcluded:
      return "excluded";
    case ResolutionConfidence::kMissing:
      break;
  }
  return "missing";
}

ResolutionConfidence confidence_of_stage(std::string_view stage) {
  // Stages with a detail carry it in brackets after the stage's name: "pin map (key K)".
  const std::string_view name = stage.substr(0, stage.find(" ("));
  if (name == "fast path" || name == "pin map") return ResolutionConfidence::kConfirmed;
  if (name == "library scan" || name == "script fallback") return ResolutionConfidence::kInferred;
  if (name == "raw tag" || name == "KKS code") return ResolutionConfidence::kGuessed;
  return ResolutionConfidence::kMissing;
}

ResolutionConfidence confidence_of(std::string_view tag, std::string_view stage) {
  return tag.empty() ? ResolutionConfidence::kMissing : confidence_of_stage(stage);
}

}  // namespace corvane
