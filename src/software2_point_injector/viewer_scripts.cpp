// The viewer scripts, character for character as the viewer expects them.
#include "software2_point_injector/viewer_scripts.h"

#include <fmt/format.h>

#include "common/text.h"

namespace corvane {

// Every tag is escaped for the literal it stands in, so a quote or backslash in a drawing or
// library name can never end the literal early and add script; ordinary tags are unchanged.

std::string alarm_script(std::string_view tag) {
  return fmt::format(
      R"(var elt=$(id); if(RTValue("{}")==1) CA(elt,"fill","#ff0000"); else CA(elt,"fill","#808080");)",
      escape_script_literal(tag, '"'));
}

std::string switch_script(std::string_view tag) {
  return fmt::format(
      R"(var elt=$(id);  if(RTValue("{}") ==0.000000) CA(elt,"fill","#00ff00"); else CA(elt,"fill","#ff0000");)",
      escape_script_literal(tag, '"'));
}

std::string modulating_script(std::string_view tag) {
  std::string script = "var tagA = '";
  script += escape_script_literal(tag, '\'');
  script +=
      "'; var elt=$(id); if(RTValue(tagA)<=5.00){ CA(elt,'fill','#00ff00'); } "
      "else if(RTValue(tagA)<95.00){ CA(elt,'fill','#ff00ff'); } else{ CA(elt,'fill','#ff0000'); }";
  return script;
}

std::string bar_script(std::string_view tag, std::string_view max, std::string_view min) {
  return fmt::format(
      "obj.tagName='{0}'; obj.max = {1}; obj.min = {2}; obj.low = {2} ; obj.high = {1} ; "
      "obj.lowColor ='#ff0000'; obj.highColor ='#ff0000'; obj.normalColor ='#00ff00';bar(obj);",
      escape_script_literal(tag, '\''), max, min);
}

}  // namespace corvane
