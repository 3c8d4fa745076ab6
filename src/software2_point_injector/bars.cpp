// Bars get their point tag and range in the viewer's bar script.
#include <utility>

#include "common/annotations.h"
#include "common/element_geometry.h"
#include "common/numbers.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/injection_stages.h"
#include "software2_point_injector/viewer_scripts.h"

namespace corvane {

namespace {

bool is_bar(const Element& elem) {
  return elem.get(annot::kType) == annot::kTypeBar || contains(elem.get(annot::kIni), "bar(obj)") ||
         contains(to_lower_unicode(elem.get("id")), "bar") ||
         (elem.is_set(annot::kRawTag) && elem.local_name() == "rect" && elem.has(annot::kMax));
}

// The raw tag, else the name quoted after tagName= in the script, else the tag attribute.
std::string bar_tag_source(const Element& elem) {
  if (elem.is_set(annot::kRawTag)) return elem.get(annot::kRawTag);
  const std::string& ini = elem.get(annot::kIni);
  if (contains(ini, "tagName=")) {
    static const Regex quoted(R"(tagName=['"]([^'"]+)['"])");
    if (auto m = quoted.search(ini)) return std::string(m->group(1));
  }
  return elem.get(annot::kTag);
}

// A range text stands bare in the script, so text that could end the statement is replaced by the
// default; numbers and plain words (an unresolved name such as abc) stay as they are.
std::string safe_range_text(std::string text, std::string_view fallback) {
  for (char c : text) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '_' || c == '.' || c == '+' || c == '-' || c == ' ';
    if (!plain) return std::string(fallback);
  }
  return text;
}

std::pair<std::string, std::string> bar_range(const Element& elem) {
  const std::string* max_attr = elem.find(annot::kMax);
  const std::string* min_attr = elem.find(annot::kMin);
  std::string max_text =
      max_attr ? safe_range_text(*max_attr, annot::kDefaultBarMax) : std::string(annot::kDefaultBarMax);
  std::string min_text =
      min_attr ? safe_range_text(*min_attr, annot::kDefaultBarMin) : std::string(annot::kDefaultBarMin);
  const std::string& ini = elem.get(annot::kIni);
  // Only the compact form max=… is read from the script; step 1 writes "obj.max = 100" and the
  // attributes carry that range.
  if (contains(ini, "max=")) {
    static const Regex max_value(R"(max\s*=\s*([0-9.\-]+))");
    if (auto m = max_value.search(ini)) max_text = std::string(m->group(1));
  }
  if (contains(ini, "min=")) {
    static const Regex min_value(R"(min\s*=\s*([0-9.\-]+))");
    if (auto m = min_value.search(ini)) min_text = std::string(m->group(1));
  }
  const std::optional<double> max_number = parse_number(max_text);
  const std::optional<double> min_number = parse_number(min_text);
  if (max_number && min_number) {
    if (*max_number < *min_number) {
      std::swap(max_text, min_text);
    } else if (*max_number == *min_number) {
      max_text = annot::kDefaultBarMax;
      min_text = annot::kDefaultBarMin;
    }
  }
  return {max_text, min_text};
}

}  // namespace

int format_bars(Element* root, const DcsPointInjector& injector, std::vector<BarRecord>* records,
                const DrawingCorrections* corrections) {
  int bars = 0;
  for (Element* elem : document_order(root)) {
    if (!is_bar(*elem)) continue;
    std::string tag = injector.format_full_tag(bar_tag_source(*elem));
    std::optional<AutomaticAnswer> automatic;
    if (const ManualCorrection* correction = find_correction(corrections, elem->get("id"))) {
      automatic = AutomaticAnswer{std::move(tag), "", ResolutionConfidence::kMissing, correction->line};
      tag = correction->tag;
    }
    const auto [max_text, min_text] = bar_range(*elem);
    elem->set(annot::kType, std::string(annot::kTypeBar));
    elem->set(annot::kIni, bar_script(tag, max_text, min_text));
    for (std::string_view attr : {annot::kRts, annot::kTag, annot::kRawTag, annot::kMax, annot::kMin,
                                  annot::kRawScpt, annot::kPopup, annot::kDevName}) {
      elem->remove(attr);
    }
    if (records) {
      records->push_back(
          {elem->get("id"), tag, min_text, max_text, read_element_box(*elem), std::move(automatic)});
    }
    ++bars;
  }
  return bars;
}

}  // namespace corvane
