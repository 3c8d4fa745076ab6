// Tag resolution: cache, fast path, sheet references and pin map, then fallbacks to the raw tag and KKS code.
#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/digit_text.h"
#include "software2_point_injector/kks_base.h"
#include "software2_point_injector/resolution_context.h"
#include "software2_point_injector/resolution_memo.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

namespace {

// Each value with its length in front, so that no two different combinations share a key.
std::string cache_key(std::initializer_list<std::string_view> values) {
  std::string key;
  for (std::string_view value : values) {
    key.append(std::to_string(value.size()));
    key.push_back(':');
    key.append(value);
  }
  return key;
}

std::string valid_text(const std::string& text) { return valid_utf8(text) ? text : drop_invalid_utf8(text); }

// A raw tag whose last part ends with a state suffix already names the state point.
bool names_state_point(std::string_view raw_tag) {
  const size_t dot = raw_tag.rfind('.');
  const std::string last = trim_unicode(dot == std::string_view::npos ? raw_tag : raw_tag.substr(dot + 1));
  return ends_with_any(
      last, {"ZO",   "ZO1",  "AA",   "AA1",  "VO",   "VO1",  "ZS",   "ZS1",  "RN",   "RN1",  "ZZ",   "ZZ1",
             "MY",   "MY1",  "XB01", "XB02", "XB03", "XB04", "XB05", "XB06", "XB07", "XB08", "XB09", "XB10",
             "XG11", "XA01", "XA11", "GDF",  "GDQF", "DK",   "XK",   "ZC",   "AB",   "VC",   "GK1",  "GK2",
             "GK",   "GX1",  "GX2",  "GX20", "GX21", "GX14", "GX15", "GX16", "GS01", "ZD",   "ZT",   "ZL"});
}

int digits_int(std::string_view digits) { return std::stoi(digit_value_text(digits)); }

std::string join3(std::string_view a, std::string_view b, std::string_view c) {
  return fmt::format("{} {} {}", a, b, c);
}

// The type a pin-map or fallback answer gets once the drawing's animation kind is applied.
std::string with_anim_override(std::string type, std::string_view raw_anim) {
  if (raw_anim == "switch") return "switch";
  if (raw_anim == "modulating") return "modulating";
  return type;
}

}  // namespace

std::pair<std::string, std::string> DcsPointInjector::resolve_sama(
    const std::string& raw_tag, const std::string& raw_scpt, const std::string& popup,
    const std::string& dev_name, const std::string& raw_anim, const std::string& raw_domain,
    const std::string& gbp_udef, const std::string& default_domain) {
  ResolutionTrace trace =
      resolve_sama_traced(raw_tag, raw_scpt, popup, dev_name, raw_anim, raw_domain, gbp_udef, default_domain);
  return {std::move(trace.tag), std::move(trace.type)};
}

ResolutionTrace DcsPointInjector::resolve_sama_traced(
    const std::string& raw_tag_in, const std::string& raw_scpt_in, const std::string& popup_in,
    const std::string& dev_name_in, const std::string& raw_anim_in, const std::string& raw_domain_in,
    const std::string& gbp_udef_in, const std::string& default_domain_in) {
  const DeviceAnnotations a{raw_tag_in,  raw_scpt_in,   popup_in,    dev_name_in,
                            raw_anim_in, raw_domain_in, gbp_udef_in, default_domain_in};
  std::string key = resolution_key(a);
  // A repeat gets the first answer with the stage that found it, so every device can be judged.
  if (auto hit = sama_cache.find(key); hit != sama_cache.end()) return hit->second;
  return resolve_planned(plan_resolution(std::move(key), a, current_file_dom, false));
}

std::string DcsPointInjector::resolution_key(const DeviceAnnotations& a) const {
  return cache_key({a.raw_tag, a.raw_scpt, a.popup, a.dev_name, a.raw_anim, a.raw_domain, a.gbp_udef,
                    a.default_domain, custom_prefix});
}

ResolutionPlan DcsPointInjector::plan_resolution(std::string key, const DeviceAnnotations& a,
                                                 const std::string& scan_dom, bool ahead) const {
  ResolutionPlan plan;
  plan.cache_key = std::move(key);
  plan.scan_dom = scan_dom;
  // The text rules below are Unicode-aware; annotations read from SVG are valid UTF-8 already,
  // anything else loses its undecodable bytes here.
  plan.ctx = make_resolution_context(valid_text(a.raw_tag), valid_text(a.raw_scpt), valid_text(a.popup),
                                     valid_text(a.dev_name), valid_text(a.raw_anim), valid_text(a.raw_domain),
                                     valid_text(a.gbp_udef), valid_text(a.default_domain));
  const ResolutionContext& ctx = plan.ctx;
  const std::string& raw_tag = ctx.raw_tag;

  if (!raw_tag.empty() && names_state_point(raw_tag)) {
    plan.fast_path = ResolutionTrace{format_full_tag(raw_tag), ctx.resolved_type, "fast path"};
    return plan;
  }

  // Sheets the annotations refer to are read into the pin map before it is consulted.
  static const Regex g_ref(R"(G(\d{1,3})P(\d{3,4}))", Regex::kCaseless | Regex::kUnicode);
  static const Regex a_ref(R"(A(\d{1,3})[PZ](\d{3,4}))", Regex::kCaseless | Regex::kUnicode);
  static const Regex set_ref(R"(set=(\d{3,5}))", Regex::kCaseless | Regex::kUnicode);
  for (const std::string* text : {&ctx.raw_tag, &ctx.raw_scpt, &ctx.dev_name, &ctx.gbp_udef}) {
    if (text->empty()) continue;
    if (auto m = g_ref.search(*text)) {
      plan.sheets.emplace_back(digits_int(m->group(1)), digits_int(m->group(2)), ctx.target_dom);
    }
    if (auto m = a_ref.search(*text)) {
      plan.sheets.emplace_back(digits_int(m->group(1)), digits_int(m->group(2)), ctx.target_dom);
    }
    if (auto m = set_ref.search(*text)) {
      const std::string digits = ascii_digits(m->group(1));
      const size_t drop_len = digits.size() - 3;  // 0, 1 or 2 digits before the sheet
      const int drop = drop_len == 0 ? 1 : std::stoi(digits.substr(0, drop_len));
      plan.sheets.emplace_back(drop, std::stoi(digits.substr(drop_len)), ctx.target_dom);
    }
  }

  // Pin-map keys: the raw tag, the G..P..O and A..P/Z references, then the KKS code and its base.
  std::vector<std::string>& keys = plan.pin_keys;
  const bool dom_is_number = is_digit_text(ctx.target_dom);
  const std::string n = dom_is_number ? digit_value_text(ctx.target_dom) : std::string();
  auto add_with_domain = [&](const std::string& name) {
    if (!ctx.target_dom.empty()) {
      keys.push_back(ctx.target_dom + "_" + name);
      if (dom_is_number) {
        keys.push_back("COM" + n + ":" + name);
        keys.push_back("UNIT" + n + ":" + name);
      }
    }
    keys.push_back(name);
  };
  if (!raw_tag.empty()) add_with_domain(to_upper_unicode(remove_domain_prefix(raw_tag)));
  static const Regex o_point(R"(G[0-9]{1,3}P[0-9]{3,4}O[0-9]?)", Regex::kCaseless);
  static const Regex a_point(R"(A[0-9]{1,3}[PZ][0-9]{3,4})", Regex::kCaseless);
  const std::string ref_text = join3(raw_tag, ctx.raw_scpt, ctx.gbp_udef);
  if (auto m = o_point.search(ref_text)) add_with_domain(to_upper_ascii(m->group()));
  if (auto m = a_point.search(ref_text)) add_with_domain(to_upper_ascii(m->group()));
  if (!ctx.kks_code.empty()) {
    keys.push_back(to_upper_ascii(ctx.kks_code));
    const std::string base = kks_base(ctx.kks_code);
    if (!base.empty()) keys.push_back(to_upper_ascii(base));
  }

  if (!ahead) return plan;
  // The sheets are parsed here, on this thread; the resolution merges them in its order. When one of
  // them registers a key of this device, the pin map will hold that key when the device's turn comes
  // (the sheets are merged before the lookup and keys never leave the pin map): the fallbacks are then
  // not needed. Otherwise whether the pin map answers depends on the sheets parsed before, so the
  // fallbacks' answer is worked out in case.
  bool pin_map_answers = false;
  for (const SheetTriple& triple : plan.sheets) {
    const std::shared_ptr<const ParsedSheet> parsed = parse_sheet_ahead(triple);
    if (!parsed || pin_map_answers) continue;
    for (const ParsedSheetFile& file : parsed->files) {
      for (const ParsedBlock& block : file.blocks) {
        for (const ParsedBlock::Key& k : block.keys) {
          pin_map_answers = pin_map_answers || std::find(keys.begin(), keys.end(), k.key) != keys.end();
        }
      }
    }
  }
  if (!pin_map_answers) plan.without_pin_map = answer_without_pin_map(ctx, scan_dom);
  return plan;
}

ResolutionTrace DcsPointInjector::answer_without_pin_map(const ResolutionContext& ctx,
                                                         const std::string& file_dom) const {
  const std::string& raw_tag = ctx.raw_tag;
  std::string bare;
  std::string type = ctx.resolved_type;
  std::string stage = "nothing";
  if (auto found = find_fallback_tag(ctx, file_dom)) {
    bare = found->tag;
    type = found->type;
    stage = found->stage;
  }
  if (bare.empty() && !raw_tag.empty()) {
    std::string rest = remove_domain_prefix(raw_tag, /*extended=*/true);
    // Names such as 0123_X (drawing objects) and computer names are not points.
    if (!rest.empty() && !starts_with_any(to_upper_unicode(rest), {"00", "01", "DESKTOP", "WIN"})) {
      bare = std::move(rest);
      stage = "raw tag";
    }
  }
  if (bare.empty() && !ctx.kks_code.empty()) {
    bare = ctx.kks_code;
    stage = "KKS code";
  }
  return {bare.empty() ? std::string() : format_full_tag(bare), with_anim_override(type, ctx.raw_anim),
          stage};
}

ResolutionTrace DcsPointInjector::resolve_planned(const ResolutionPlan& plan) {
  if (auto hit = sama_cache.find(plan.cache_key); hit != sama_cache.end()) return hit->second;
  return resolve_uncached(plan);
}

ResolutionTrace DcsPointInjector::resolve_uncached(const ResolutionPlan& plan) {
  if (plan.fast_path) return remember(plan.cache_key, *plan.fast_path);
  for (const auto& [drop, sheet, target_dom] : plan.sheets) parse_sama_sheet_blocks(drop, sheet, target_dom);
  for (const std::string& k : plan.pin_keys) {
    auto it = sama_pin_map.find(k);
    if (it == sama_pin_map.end()) continue;
    return remember(plan.cache_key, {format_full_tag(it->second->pin),
                                     with_anim_override(it->second->ptype, plan.ctx.raw_anim),
                                     fmt::format("pin map (key {})", k)});
  }
  // The library scan prefers the files of the drawing under way.
  if (plan.without_pin_map && plan.scan_dom == current_file_dom)
    return remember(plan.cache_key, *plan.without_pin_map);
  return remember(plan.cache_key, answer_without_pin_map(plan.ctx, current_file_dom));
}

ResolutionTrace DcsPointInjector::resolve_prepared(const std::string& key, const ResolutionPlan* plan,
                                                   const DeviceAnnotations& a) {
  if (auto hit = sama_cache.find(key); hit != sama_cache.end()) return hit->second;
  if (plan) return resolve_uncached(*plan);
  return resolve_uncached(plan_resolution(key, a, current_file_dom, false));
}

const ResolutionTrace& DcsPointInjector::remember(std::string key, ResolutionTrace trace) {
  // Only this thread reads or changes the cache; loading threads see its keys once published.
  auto [it, inserted] = sama_cache.emplace(std::move(key), std::move(trace));
  if (inserted) unpublished_.push_back(it->first);
  return it->second;
}

void DcsPointInjector::plan_device_resolutions(DevicePlan& plan, const std::string& drawing_dom) const {
  std::vector<std::shared_ptr<OnceValue<ResolutionPlan>>> slots(plan.actions.size());
  for (DeviceAction& action : plan.actions) {
    if (action.background) continue;
    action.annotations.default_domain = drawing_dom;
    action.resolution_key = resolution_key(action.annotations);
  }
  {
    // One lock per drawing; the plans themselves are worked out outside it. Devices of this drawing or
    // of other drawings in flight that share a combination share its plan.
    std::lock_guard lock(ahead_->plans_mutex);
    for (size_t i = 0; i < plan.actions.size(); ++i) {
      const std::string& key = plan.actions[i].resolution_key;
      if (key.empty() || ahead_->answered.count(key) != 0) continue;
      std::shared_ptr<OnceValue<ResolutionPlan>>& entry = ahead_->plans[key];
      if (!entry) entry = std::make_shared<OnceValue<ResolutionPlan>>();
      slots[i] = entry;
    }
  }
  for (size_t i = 0; i < plan.actions.size(); ++i) {
    if (!slots[i]) continue;
    DeviceAction& action = plan.actions[i];
    const ResolutionPlan& planned = slots[i]->get(
        [&] { return plan_resolution(action.resolution_key, action.annotations, drawing_dom, true); });
    action.resolution = std::shared_ptr<const ResolutionPlan>(std::move(slots[i]), &planned);
  }
}

void DcsPointInjector::publish_answers(const std::vector<const DeviceAction*>& unresolved) {
  std::lock_guard lock(ahead_->plans_mutex);
  for (std::string_view key : unpublished_) {
    ahead_->answered.insert(key);
    ahead_->plans.erase(std::string(key));
  }
  unpublished_.clear();
  for (const DeviceAction* action : unresolved) {
    if (ahead_->answered.count(action->resolution_key) == 0) ahead_->plans.erase(action->resolution_key);
  }
}

std::vector<const DeviceAction*> DcsPointInjector::planned_actions(const DevicePlan& plan) {
  std::vector<const DeviceAction*> out;
  for (const DeviceAction& action : plan.actions) {
    if (action.resolution) out.push_back(&action);
  }
  return out;
}

std::vector<std::shared_ptr<const void>> DcsPointInjector::take_spent() { return std::exchange(spent_, {}); }

}  // namespace corvane
