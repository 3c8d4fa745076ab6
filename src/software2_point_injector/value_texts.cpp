// Tagged texts become telemetry fields (a number placeholder) or alarm texts (a colour script).
#include "common/annotations.h"
#include "common/element_geometry.h"
#include "common/regex.h"
#include "common/text.h"
#include "software2_point_injector/dcs_point_injector.h"
#include "software2_point_injector/injection_stages.h"
#include "software2_point_injector/viewer_scripts.h"

namespace corvane {

namespace {

// What a value field shows on a display: digits and the marks of a number, units and sign.
bool is_number_like(std::string_view text) {
  // The hyphen is escaped so that it stands for itself and forms no range. The whole text has to
  // fit: "12.5 %" does, "12 MW" does not because of its letters.
  static const Regex pattern(R"([0-9.%\s*?+\-]+)", Regex::kUnicode);
  return !text.empty() && pattern.full_match(text);
}

bool is_lable_like(std::string_view text) { return to_lower_unicode(text) == annot::kLablePlaceholder; }

std::string display_text(const Element& text_elem) {
  // A raw text annotation wins over the element's present content, which is only read when there
  // is none.
  const std::string source = text_elem.is_set(annot::kRawTxt) ? text_elem.get(annot::kRawTxt)
                                                              : trim_unicode(text_content(text_elem));
  return trim_unicode(source);
}

// `shown` has to be worked out before this call, because the raw text it may come from is removed
// here.
void make_alarm_text(Element& elem, const std::string& tag, const std::string& shown) {
  elem.set(annot::kType, std::string(annot::kTypeString));
  elem.set(annot::kRts, alarm_script(tag));
  elem.remove(annot::kRawTxt);
  elem.remove(annot::kIni);
  elem.remove(annot::kDecimal);
  bool has_tspan = false;
  for (Element* child : elem.children) {
    if (child->local_name() != "tspan") continue;
    child->text = shown;
    has_tspan = true;
  }
  // Without a tspan the element itself carries the text, but only if it has none: even a single
  // blank already there is left as it is.
  if (!has_tspan && elem.text.empty()) elem.text = shown;
}

// Unlike an alarm text, a telemetry text keeps its raw text, and a decimal setting that is already
// present is not replaced by the default.
void make_telemetry_text(Element& elem) {
  elem.set(annot::kType, std::string(annot::kTypeString));
  if (!elem.is_set(annot::kDecimal)) elem.set(annot::kDecimal, std::string(annot::kDefaultDecimal));
  elem.set(annot::kFill, std::string(annot::kTelemetryFill));
  elem.remove(annot::kIni);
  elem.remove(annot::kRts);
  elem.text.assign(1, ' ');  // one blank where the value goes
  for (Element* child : elem.children) {
    if (child->local_name() == "tspan") child->text = std::string(annot::kLablePlaceholder);
  }
}

}  // namespace

// Settles the tag of each text first, then rewrites the element as alarm or telemetry. The result
// counts telemetry texts only; alarm texts show up just in `records`, which may be null.
int format_value_texts(Element* root, const DcsPointInjector& injector, std::vector<ValueTextRecord>* records,
                       const DrawingCorrections* corrections) {
  int telemetry = 0;
  for (Element* elem : document_order(root)) {
    if (elem->local_name() != "text") continue;
    const ManualCorrection* correction = find_correction(corrections, elem->get("id"));
    if (!elem->is_set(annot::kTag) && correction == nullptr) {
      elem->remove(annot::kDecimal);
      continue;
    }
    // The automatic tag is worked out even when a correction will replace it, since the record
    // keeps both answers.
    std::string tag = elem->is_set(annot::kTag) ? injector.format_full_tag(elem->get(annot::kTag)) : "";
    std::optional<AutomaticAnswer> automatic;
    if (correction) {
      automatic = AutomaticAnswer{std::move(tag), "", ResolutionConfidence::kMissing, correction->line};
      // The corrected tag is used as written, without passing through format_full_tag. This line
      // must follow the move above, which hands the automatic tag to the record.
      tag = correction->tag;
    }
    // Either format_full_tag rejected the name or the correction names no device. Only the second
    // case has an automatic answer and is therefore recorded.
    if (tag.empty()) {
      elem->remove(annot::kTag);
      elem->remove(annot::kDecimal);
      // A text marked as no device is still listed, so that the report shows what the correction did.
      if (records && automatic)
        records->push_back({elem->get("id"), "", false, read_element_box(*elem), std::move(automatic)});
      continue;
    }
    elem->set(annot::kTag, tag);
    // Read before the element is rewritten, since both rewrites below change its text or
    // annotations.
    const std::string shown = display_text(*elem);
    // An element already typed as alarm text stays one even if it shows "12.5". Otherwise the
    // shown text decides: "12.5" becomes telemetry, a word such as "跳闸" an alarm.
    const bool alarm =
        elem->get(annot::kType) == annot::kTypeAlarmText || (!is_number_like(shown) && !is_lable_like(shown));
    if (alarm) {
      make_alarm_text(*elem, tag, shown);
    } else {
      make_telemetry_text(*elem);
      ++telemetry;
    }
    if (records)
      records->push_back({elem->get("id"), tag, alarm, read_element_box(*elem), std::move(automatic)});
  }
  return telemetry;
}

}  // namespace corvane
