// Bar binding: bar elements become bars, bound one by one in document order to the nearest free native bar.
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "common/annotations.h"
#include "common/element_geometry.h"
#include "common/text.h"
#include "software1_dcs_translator/binding_passes.h"

namespace corvane {
namespace {

// A native bar binds only when strictly closer than this.
constexpr double kBarReach = 25.0;

// The display already calls the element a bar.
bool is_pre_marked_bar(const Element& element) {
  return element.get(annot::kType) == annot::kTypeBar || contains(element.get(annot::kIni), "bar(obj)") ||
         contains(to_lower_ascii(element.get("id")), "bar");
}

// The nearest free native bar strictly within reach; of equal distances the earlier one.
std::optional<size_t> nearest_free_bar(const NativeDrawing& native, const std::vector<bool>& used, double cx,
                                       double cy) {
  std::optional<size_t> best;
  double best_d = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < native.bars.size(); ++i) {
    if (used[i]) continue;
    const double d = centre_distance(cx, cy, native.bars[i].cx, native.bars[i].cy);
    if (d < kBarReach && (!best || d < best_d)) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

}  // namespace

int bind_bars(Document& doc, const NativeDrawing& native, NativeUse* use) {
  std::vector<bool> used(native.bars.size(), false);
  size_t free_bars = native.bars.size();
  int bars = 0;
  for (Element* element : document_order(doc.root)) {
    const bool pre_marked = is_pre_marked_bar(*element);
    // Once every native bar is taken only pre-marked elements can still become bars.
    if (free_bars == 0 && !pre_marked) continue;
    const std::optional<ElementBox> box = read_element_box(*element);
    if (!box) continue;
    const std::optional<size_t> found =
        nearest_free_bar(native, used, box->x + box->w / 2, box->y + box->h / 2);
    if (!found && !pre_marked) continue;
    // The type mark is what keeps this element out of device binding later.
    element->set(annot::kType, std::string(annot::kTypeBar));
    if (found) {
      used[*found] = true;
      --free_bars;
      const NativeBar& bar = native.bars[*found];
      const std::string max = bar.max.empty() ? std::string(annot::kDefaultBarMax) : bar.max;
      const std::string min = bar.min.empty() ? std::string(annot::kDefaultBarMin) : bar.min;
      element->set(annot::kRawTag, bar.tag);
      element->set(annot::kMax, max);
      element->set(annot::kMin, min);
      element->set(annot::kIni, annot::step1_bar_script(bar.tag, max, min));
    }
    ++bars;
  }
  if (use) use->bars = std::move(used);
  return bars;
}

}  // namespace corvane
