// Text binding: numeric placeholder texts become telemetry fields, other texts near native alarm
// texts are tagged with their point.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/annotations.h"
#include "common/element_geometry.h"
#include "common/regex.h"
#include "common/text.h"
#include "software1_dcs_translator/binding_passes.h"

namespace corvane {
namespace {

// Texts and native points pair up to this distance, bounds included.
constexpr double kTextReach = 45.0;
// An alarm text whose label does not match the display text is pushed back by this much.
constexpr double kNoLabelPenalty = 25.0;

// A text element with its trimmed content and anchor point.
struct TextSpot {
  Element* elem = nullptr;
  std::string content;
  double x = 0;
  double y = 0;
};

// One text paired with one native point, with the score the sort orders by.
struct TextPair {
  double score = 0;
  size_t spot = 0;    // index into the text spots
  size_t native = 0;  // index into the value points or alarm texts
};

std::string trimmed_content(const Element& element) { return trim_unicode(text_content(element)); }

// Digits, ".", "%", "*", "?", "+", "-" and blanks only: the placeholder of a value.
bool is_number_like(const std::string& content) {
  static const Regex kNumberLike(R"(\A[0-9.%\s*?+\-]+\z)", Regex::kUnicode);
  return valid_utf8(content) && kNumberLike.full_match(content);
}

bool is_lable_like(const std::string& content) { return to_lower_ascii(content) == annot::kLablePlaceholder; }

std::vector<Element*> text_elements(Document& doc) {
  std::vector<Element*> texts;
  for (Element* element : document_order(doc.root)) {
    if (element->local_name() == "text") texts.push_back(element);
  }
  return texts;
}

void sort_pairs(std::vector<TextPair>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const TextPair& a, const TextPair& b) { return a.score < b.score; });
}

// Empties the text and leaves one tspan holding the placeholder the viewer fills with the value.
void make_telemetry_text(Element& text, const NativeValuePoint& point, Document& doc) {
  text.set(annot::kTag, point.tag);
  text.set(annot::kType, std::string(annot::kTypeString));
  text.set(annot::kFill, std::string(annot::kTelemetryFill));
  text.set(annot::kDecimal, point.dec.empty() ? std::string(annot::kDefaultDecimal) : point.dec);
  text.text.assign(1, ' ');  // (assigning a literal trips a GCC 12 false -Wrestrict)
  text.children.clear();
  Element* tspan = doc.append_child(&text, QName{std::string(kSvgNamespace), "tspan"});
  tspan->set("id", "tspan" + text.get("id"));
  if (text.is_set("x")) tspan->set("x", text.get("x"));
  if (text.is_set("y")) tspan->set("y", text.get("y"));
  tspan->text = std::string(annot::kLablePlaceholder);
}

int bind_telemetry(Document& doc, const std::vector<Element*>& texts, const NativeDrawing& native,
                   std::unordered_set<const Element*>& taken, std::vector<bool>& used) {
  std::vector<TextSpot> spots;
  std::vector<TextPair> pairs;
  for (Element* element : texts) {
    if (!element->is_set("x") || !element->is_set("y")) continue;
    std::string content = trimmed_content(*element);
    if (has_cjk_ideograph(content)) continue;
    if (!is_number_like(content) && !is_lable_like(content)) continue;
    const std::optional<ElementPoint> at = read_element_point(*element);
    if (!at) continue;
    for (size_t i = 0; i < native.value_points.size(); ++i) {
      const double d = centre_distance(at->x, at->y, native.value_points[i].cx, native.value_points[i].cy);
      if (d <= kTextReach) pairs.push_back({d, spots.size(), i});
    }
    spots.push_back({element, std::move(content), at->x, at->y});
  }
  sort_pairs(pairs);
  used.assign(native.value_points.size(), false);
  int bound = 0;
  for (const TextPair& pair : pairs) {
    Element* text = spots[pair.spot].elem;
    if (taken.count(text) != 0 || used[pair.native]) continue;
    taken.insert(text);
    used[pair.native] = true;
    make_telemetry_text(*text, native.value_points[pair.native], doc);
    ++bound;
  }
  return bound;
}

void bind_alarm_texts(const std::vector<Element*>& texts, const NativeDrawing& native,
                      std::unordered_set<const Element*>& taken, std::vector<bool>& used) {
  std::vector<TextSpot> spots;
  std::vector<TextPair> pairs;
  for (Element* element : texts) {
    if (taken.count(element) != 0) continue;
    if (!element->is_set("x") || !element->is_set("y")) continue;
    std::string content = trimmed_content(*element);
    if (content.empty()) continue;
    const std::optional<ElementPoint> at = read_element_point(*element);
    if (!at) continue;
    for (size_t i = 0; i < native.alarm_texts.size(); ++i) {
      const NativeAlarmText& alarm = native.alarm_texts[i];
      const double d = centre_distance(at->x, at->y, alarm.cx, alarm.cy);
      if (!(d <= kTextReach)) continue;
      const bool label_match =
          !alarm.label.empty() && (contains(content, alarm.label) || contains(alarm.label, content));
      pairs.push_back({label_match ? d : kNoLabelPenalty + d, spots.size(), i});
    }
    spots.push_back({element, std::move(content), at->x, at->y});
  }
  sort_pairs(pairs);
  used.assign(native.alarm_texts.size(), false);
  for (const TextPair& pair : pairs) {
    const TextSpot& spot = spots[pair.spot];
    if (taken.count(spot.elem) != 0 || used[pair.native]) continue;
    taken.insert(spot.elem);
    used[pair.native] = true;
    spot.elem->set(annot::kType, std::string(annot::kTypeAlarmText));
    spot.elem->set(annot::kTag, native.alarm_texts[pair.native].tag);
    spot.elem->set(annot::kRawTxt, spot.content);
  }
}

}  // namespace

int bind_text_fields(Document& doc, const NativeDrawing& native, NativeUse* use) {
  // One set of taken texts for both passes: a telemetry text is never an alarm text.
  std::unordered_set<const Element*> taken;
  std::vector<bool> used_values;
  std::vector<bool> used_alarms;
  const int telemetry = bind_telemetry(doc, text_elements(doc), native, taken, used_values);
  // Listed afresh: the telemetry rewrite drops the children of the texts it takes.
  bind_alarm_texts(text_elements(doc), native, taken, used_alarms);
  if (use) {
    use->value_points = std::move(used_values);
    use->alarm_texts = std::move(used_alarms);
  }
  return telemetry;
}

}  // namespace corvane
