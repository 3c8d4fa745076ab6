// What one resolution works out from a device's annotations before it looks anything up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "software2_point_injector/dcs_point_injector.h"

namespace corvane {

// The device's control domain: the digits of `raw_domain`, else one named in the annotations,
// else the drawing's domain.
std::string resolution_target_domain(const ResolutionContext& ctx);

// Point-like pieces of the button script ($S=, then $W=) and the device names, in that order.
std::vector<std::string> candidate_tokens(std::string_view raw_scpt, std::string_view dev_name);

// The items of the first `marker` run of a script ("$S=A|B;" gives A and B), trimmed, empty ones
// left out; the run ends at ";", "$" and at any of `extra_stops`.
std::vector<std::string> script_run_items(std::string_view raw_scpt, std::string_view marker,
                                          std::string_view extra_stops = "");

// The device's KKS code from its tokens, else found in its tag, script and names; or "".
std::string find_kks_code(const std::vector<std::string>& tokens, std::string_view raw_tag,
                          std::string_view raw_scpt, std::string_view dev_name);

// The full context of one resolution; the eight arguments are taken as valid UTF-8.
ResolutionContext make_resolution_context(const std::string& raw_tag, const std::string& raw_scpt,
                                          const std::string& popup, const std::string& dev_name,
                                          const std::string& raw_anim, const std::string& raw_domain,
                                          const std::string& gbp_udef, const std::string& default_domain);

}  // namespace corvane
