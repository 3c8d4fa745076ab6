// The four viewer scripts that the final SVG carries: alarm, switch, modulating and bar.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// `rts` of an alarm text: red while the point reads 1, grey otherwise.
std::string alarm_script(std::string_view tag);

// `rts` of a switch device or motor: green while the point reads 0, red otherwise.
std::string switch_script(std::string_view tag);

// `rts` of a modulating device: green up to 5.00, magenta below 95.00, red above.
std::string modulating_script(std::string_view tag);

// `ini` of a bar; `tag` may be empty, the range texts are placed as they are.
std::string bar_script(std::string_view tag, std::string_view max, std::string_view min);

}  // namespace corvane
