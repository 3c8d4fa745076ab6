// The device button's script as the last source of a point name: $W= tokens, paras= lists, point-like words.
#pragma once

#include <optional>

#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {

// A bare point name from the script whose suffix fits the device's class, or nullopt.
std::optional<FallbackTag> script_fallback(const ResolutionContext& ctx);

}  // namespace corvane
