// Whether a device is a breaker, a motor or a modulating device, from its annotations and KKS code.
#include "software2_point_injector/device_classification.h"

#include <string>

#include "common/regex.h"
#include "common/text.h"

namespace corvane {

// The search is unanchored and ignores case, so a code inside longer text counts: in 10LAC10AP001
// the pieces 10, LAC, 10, AP and 001 match in turn.
bool is_motor_kks(std::string_view kks_code) {
  static const Regex pattern(R"([0-9J]{1,2}[A-Z]{2,4}[0-9]{1,3}(?:AP|AF|AN|AT)[0-9]{3})", Regex::kCaseless);
  return pattern.search(kks_code).has_value();
}

bool is_valve_kks(std::string_view kks_code) {
  static const Regex pattern(R"([0-9J]{1,2}[A-Z]{2,4}[0-9]{1,3}AA[0-9]{3})", Regex::kCaseless);
  return pattern.search(kks_code).has_value();
}

// Works in two chains: the first gives the breaker flag and a provisional motor flag, the second
// sets the modulating flag and may overrule the motor flag. Branch order is the precedence in
// both.
DeviceClass classify_device(const DeviceClues& c) {
  const std::string popup = to_lower_unicode(c.popup);
  const bool motor_kks = is_motor_kks(c.kks_code);
  const bool valve_kks = is_valve_kks(c.kks_code);
  const bool motor_popup = contains_any(popup, {"马达", "电动机", "ack马达", "mtr"});
  const bool valve_popup =
      contains_any(popup, {"两位门", "ack两位门", "开关门", "快开门", "快关门", "截断门", "门", "阀"});

  DeviceClass out;
  out.is_breaker = contains_any(c.full_info, {"断路器", "开关", "刀闸", "接地刀", "手车", "breaker"}) ||
                   contains_any(c.kks_code, {"GS", "GK"});

  if (out.is_breaker) {
    out.is_motor = false;
  } else if (motor_kks || motor_popup) {
    out.is_motor = true;
  } else if (valve_kks || valve_popup) {
    out.is_motor = false;
  } else {
    // Reached only when neither the KKS code nor the pop-up settled the motor flag. A valve word
    // vetoes a machine word, so text with both 泵 and 电动门 is no motor.
    out.is_motor =
        contains_any(c.full_info, {"泵", "风机", "给煤", "磨煤", "电机", "排粉", "压缩机", "干燥机", "除湿机",
                                   "马达", "mtr"}) &&
        !contains_any(c.full_info, {"电动门", "气动门", "调节门", "调门", "截断门", "截止阀", "闸阀"});
  }

  // Some rules settle the motor flag again: a pop-up or KKS code that names the device's kind
  // outweighs the words found in its other annotations.
  if (out.is_breaker) {
    out.is_modulating = false;
  } else if (c.raw_anim == "modulating") {
    out.is_modulating = true;
    out.is_motor = false;
  } else if (c.raw_anim == "switch") {
    // The motor flag from the first chain stands here, so a motor can carry this annotation and
    // stay a motor.
    out.is_modulating = false;
  } else if (contains_any(popup, {"两位门", "ack两位门", "开关门", "快开门", "快关门", "截断门"})) {
    // Tested before the motor words: a pop-up holding both 马达 and 快开门 was marked a motor above and
    // is cleared here.
    out.is_modulating = false;
    out.is_motor = false;
  } else if (contains_any(popup, {"马达", "电动机", "ack马达"})) {
    out.is_modulating = false;
    out.is_motor = true;
  } else if (contains_any(popup, {"psof", "手操器", "ack手操器", "开度"})) {
    out.is_modulating = true;
    out.is_motor = false;
  } else if (valve_kks) {
    out.is_modulating = false;
    out.is_motor = false;
  } else if (motor_kks) {
    out.is_modulating = false;
    out.is_motor = true;
  } else {
    // The motor flag keeps its earlier value, so a device marked as a motor for 风机 in its combined
    // text, with 调速 in its name, ends up both motor and modulating.
    out.is_modulating =
        contains_any(to_lower_unicode(c.raw_scpt), {"pts", "psof", "手操器"}) ||
        contains_any(to_lower_unicode(c.dev_name), {"调节门", "调节阀", "调门", "开度", "连续", "摆角",
                                                    "减温", "调速", "周界风", "燃尽风", "调压", "调温"}) ||
        contains_any(to_upper_unicode(c.raw_tag), {"ZZ", "MY", "RY", "IP", "AO"});
  }
  return out;
}

}  // namespace corvane
