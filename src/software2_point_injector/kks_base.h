// The KKS base of a point name: plant, system and equipment part, e.g. 10HFB10AP101 of 10HFB10AP101ZS.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The KKS base at the very start of `name` (letters in either case, as written), or "".
std::string kks_base(std::string_view name);

}  // namespace corvane
