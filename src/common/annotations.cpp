// The two scripts of the annotation vocabulary: the step-1 bar script and the jump call.
#include "common/annotations.h"

#include "common/text.h"

namespace corvane::annot {

std::string step1_bar_script(std::string_view tag, std::string_view max, std::string_view min) {
  // The tag sits inside a quoted literal: a quote or backslash in it must not end the literal early.
  const std::string quoted_tag = escape_script_literal(tag, '\'');
  std::string script = "obj.tagName='" + quoted_tag + "'; obj.max = ";
  script.append(max).append("; obj.min = ").append(min).append("; obj.low = 0 ; obj.high = ").append(max);
  script.append(" ; obj.lowColor ='#ff0000'; obj.highColor ='#ff0000'; obj.normalColor ='#00ff00';bar(obj);");
  return script;
}

std::string jump_call(std::string_view prefix, std::string_view name) {
  std::string target(prefix);
  target.append(name);
  return "To('" + escape_script_literal(target, '\'') + ".svg')";
}

}  // namespace corvane::annot
