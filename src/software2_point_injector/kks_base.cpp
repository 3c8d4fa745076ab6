// The KKS base of a point name: plant, system and equipment part, e.g. 10HFB10AP101 of 10HFB10AP101ZS.
#include "software2_point_injector/kks_base.h"

#include "common/regex.h"

namespace corvane {

std::string kks_base(std::string_view name) {
  // ASCII classes only: without Unicode mode no other script's letter can slip in.
  static const Regex pattern(R"(^[0-9J]{1,2}[A-Z]{2,4}[0-9]{1,3}(?:AP|AF|AN|AT|AA)[0-9]{3})",
                             Regex::kCaseless);
  auto m = pattern.search(name);
  return m ? std::string(m->group()) : std::string();
}

}  // namespace corvane
