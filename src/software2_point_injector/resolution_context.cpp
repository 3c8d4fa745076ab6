// What one resolution works out from a device's annotations before it looks anything up.
#include "software2_point_injector/resolution_context.h"

#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/device_classification.h"
#include "software2_point_injector/digit_text.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

namespace {

// Empty parts still get their separator, so "a", "" and "b" give "a", two blanks and "b". The
// blank keeps a pattern without blanks from matching across two fields.
std::string join_blank(std::initializer_list<std::string_view> parts) {
  std::string out;
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) out.push_back(' ');
    out.append(part);
    first = false;
  }
  return out;
}

// Blank pieces are dropped and the rest trimmed: "A| B||" adds "A" and "B". Items already in out
// stay in front.
void append_items(std::vector<std::string>& out, std::string_view run) {
  for (std::string_view piece : split(run, "|")) {
    std::string item = trim_unicode(piece);
    if (!item.empty()) out.push_back(std::move(item));
  }
}

}  // namespace

// Reads the raw fields and default_domain of ctx, so those must be filled first. An explicit
// domain wins, then one found in the other annotations, then the default, which may itself be
// empty.
std::string resolution_target_domain(const ResolutionContext& ctx) {
  static const Regex digit_run(R"(\d+)", Regex::kUnicode);
  // Only the first digit run counts: "12/5" yields "12", which is then padded.
  if (auto m = digit_run.search(ctx.raw_domain)) return padded_value(m->group(), 3);
  std::string dom =
      extract_target_domain(join_blank({ctx.raw_tag, ctx.raw_scpt, ctx.popup, ctx.dev_name, ctx.gbp_udef}));
  if (dom.empty()) dom = ctx.default_domain;
  return dom;
}

// Takes the text after the marker up to ";", "$", an extra stop or the end. With marker "$S=", the
// script "$S=;$S=A|B;x" has an empty first run, so the search goes on and the second gives "A" and
// "B". A run holding only blanks or bars still ends the search and gives no items.
std::vector<std::string> script_run_items(std::string_view raw_scpt, std::string_view marker,
                                          std::string_view extra_stops) {
  std::vector<std::string> items;
  std::string stops = ";$";
  stops.append(extra_stops);
  // The first marker that is followed by at least one character of the run counts.
  for (size_t at = raw_scpt.find(marker); at != std::string_view::npos; at = raw_scpt.find(marker, at + 1)) {
    const size_t begin = at + marker.size();
    const size_t end = std::min(raw_scpt.find_first_of(stops, begin), raw_scpt.size());
    if (end > begin) {
      append_items(items, raw_scpt.substr(begin, end - begin));
      break;
    }
  }
  return items;
}

// The order is a ranking, since find_kks_code returns the first token that fits: "$S=" items, then
// the device name, then "$W=" items. The latter also stop at "@", so "$W=AB@1" gives "AB".
std::vector<std::string> candidate_tokens(std::string_view raw_scpt, std::string_view dev_name) {
  std::vector<std::string> tokens = script_run_items(raw_scpt, "$S=");
  append_items(tokens, dev_name);
  for (std::string& item : script_run_items(raw_scpt, "$W=", "@")) tokens.push_back(std::move(item));
  return tokens;
}

std::string find_kks_code(const std::vector<std::string>& tokens, std::string_view raw_tag,
                          std::string_view raw_scpt, std::string_view dev_name) {
  static const Regex object_name(R"(^\d{1,3}_\d{1,4})", Regex::kUnicode);
  // Must cover the whole token: "10LAB10AA001" splits into "10", "LAB", "10" and "AA001".
  static const Regex token_shape(R"([0-9J]{1,2}[A-Za-z]{2,4}[0-9]{1,3}[A-Za-z0-9_]{3,20})");
  static const Regex text_shape(R"([0-9J]{1,2}[A-Z]{2,4}[0-9]{1,3}[A-Z]{2}[0-9]{2,4}[A-Z0-9_]*)",
                                Regex::kCaseless);
  for (const std::string& token : tokens) {
    const std::string name = remove_domain_prefix(token);
    // Picture and display file names are skipped, as are names with Chinese characters or starting
    // like "12_345".
    if (ends_with_any(name, {".gbw", ".gbp", ".svg", ".gif", ".bmp", ".jpg"})) continue;
    if (has_cjk_ideograph(name) || object_name.search(name)) continue;
    if (token_shape.full_match(name)) return name;
  }
  const std::string text = join_blank({raw_tag, raw_scpt, dev_name});
  // The fallback searches inside running text, so its pattern is stricter: two letters and two to
  // four digits must follow the middle number. "x 10lab10aa001" gives "10LAB10AA001". A token
  // match above keeps its own case, while this one is upper-cased.
  if (auto m = text_shape.search(text)) return to_upper_ascii(m->group());
  return {};
}

ResolutionContext make_resolution_context(const std::string& raw_tag, const std::string& raw_scpt,
                                          const std::string& popup, const std::string& dev_name,
                                          const std::string& raw_anim, const std::string& raw_domain,
                                          const std::string& gbp_udef, const std::string& default_domain) {
  ResolutionContext ctx;
  ctx.raw_tag = raw_tag;
  ctx.raw_scpt = raw_scpt;
  ctx.popup = popup;
  ctx.dev_name = dev_name;
  ctx.raw_anim = raw_anim;
  ctx.raw_domain = raw_domain;
  ctx.gbp_udef = gbp_udef;
  ctx.default_domain = default_domain;
  // Lower-cased for the classification below; raw_anim is left out here and handed over
  // separately.
  ctx.full_info = to_lower_unicode(join_blank({raw_tag, raw_scpt, popup, dev_name, raw_domain, gbp_udef}));
  // Needs the raw fields assigned above. The KKS code has to follow before classify_device, which
  // takes it as input.
  ctx.target_dom = resolution_target_domain(ctx);
  ctx.kks_code = find_kks_code(candidate_tokens(raw_scpt, dev_name), raw_tag, raw_scpt, dev_name);
  const DeviceClass cls =
      classify_device({ctx.full_info, ctx.kks_code, raw_tag, raw_scpt, popup, dev_name, raw_anim});
  ctx.is_breaker = cls.is_breaker;
  ctx.is_motor = cls.is_motor;
  ctx.is_modulating = cls.is_modulating;
  // Only is_modulating decides the type, so a breaker or motor that is not modulating becomes
  // "switch".
  ctx.resolved_type = ctx.is_modulating ? "modulating" : "switch";
  return ctx;
}

}  // namespace corvane
