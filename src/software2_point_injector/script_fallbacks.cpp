// The device button's script as the last source of a point name: $W= tokens, paras= lists, point-like words.
#include "software2_point_injector/script_fallbacks.h"

#include <string>

#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/resolution_context.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

namespace {

// The device type a $W= piece stands for, or "" when its suffix fits none of the device's classes.
std::string_view w_token_type(const ResolutionContext& c, std::string_view p) {
  // The device's class decides which suffixes count, and the order matters when several flags are
  // set: a breaker that is also a motor is tested for GK before ZS.
  if (c.is_breaker && ends_with_any(p, {"GK1", "GK", "GX1", "GS01", "GX21", "GX20"})) return "switch";
  if (c.is_modulating && ends_with_any(p, {"ZZ", "ZZ1", "MY", "MY1", "RY", "IP", "AO", "PV"}))
    return "modulating";
  if (c.is_motor && ends_with_any(p, {"ZS", "ZS1", "RN", "RN1", "AP", "AF", "XA01", "XA11"})) return "motor";
  // Breakers reach this test too, since only modulating devices and motors are shut out. XA01 and
  // XA11 therefore mean "motor" for a motor and "switch" here.
  if (!c.is_modulating && !c.is_motor &&
      ends_with_any(p, {"AA", "AA1", "ZO", "ZO1", "XA01", "XA11", "VO", "VO1", "XC01"})) {
    return "switch";
  }
  return {};
}

// Breakers have no suffixes of their own here, but one that is neither modulating nor a motor can
// still match ZO, AA or VO.
std::string_view paras_item_type(const ResolutionContext& c, std::string_view p) {
  if (c.is_motor && ends_with_any(p, {"ZS", "ZS1", "RN", "RN1"})) return "motor";
  if (!c.is_modulating && !c.is_motor && ends_with_any(p, {"ZO", "AA", "VO"})) return "switch";
  return {};
}

// Shorter lists than for $W= pieces: a motor's word ending in ZS1 is refused here.
std::string_view script_word_type(const ResolutionContext& c, std::string_view p) {
  if (c.is_breaker && ends_with_any(p, {"GK1", "GK", "GX1", "GS01"})) return "switch";
  if (c.is_motor && ends_with_any(p, {"ZS", "RN", "AP", "AF"})) return "motor";
  if (c.is_modulating && ends_with_any(p, {"ZZ", "MY", "RY"})) return "modulating";
  if (!c.is_modulating && !c.is_motor && ends_with_any(p, {"ZO", "AA", "VO"})) return "switch";
  return {};
}

}  // namespace

// Three passes over the same script; the first fitting suffix ends the search, so a $W= piece
// beats a paras= item, which beats a loose word.
std::optional<FallbackTag> script_fallback(const ResolutionContext& ctx) {
  // With "@" as an extra stop, "$W=A@B;" yields only A.
  for (const std::string& piece : script_run_items(ctx.raw_scpt, "$W=", "@")) {
    std::string name = remove_domain_prefix(piece);
    std::string_view type = w_token_type(ctx, name);
    if (!type.empty()) return FallbackTag{std::move(name), std::string(type), "script fallback ($W=)"};
  }

  static const Regex paras(R"(paras=([^;$]+))");
  // Every paras= list is tried, whereas $W= is read from its first run only.
  for (const RegexMatch& m : paras.find_all(ctx.raw_scpt)) {
    for (std::string_view item : split(m.group(1), "|")) {
      std::string name = remove_domain_prefix(item);
      std::string_view type = paras_item_type(ctx, name);
      if (!type.empty()) return FallbackTag{std::move(name), std::string(type), "script fallback (paras=)"};
    }
  }

  // Matches 6 to 26 characters, starting at a digit or J even inside a longer word. From
  // "10LAB20AA001ZO" the whole text matches, and its ZO gives "switch" unless the device is
  // modulating or a motor.
  static const Regex word(R"([0-9J][A-Za-z0-9_]{5,25})");
  for (const RegexMatch& m : word.find_all(ctx.raw_scpt)) {
    std::string_view type = script_word_type(ctx, m.group());
    if (!type.empty())
      return FallbackTag{std::string(m.group()), std::string(type), "script fallback (script word)"};
  }
  return std::nullopt;
}

}  // namespace corvane
