// The tags an engineer set by hand, looked up by drawing and element id.
#include "software2_point_injector/manual_corrections.h"

#include "common/platform/files.h"
#include "common/text.h"
#include "software2_point_injector/tag_rules.h"

namespace corvane {

namespace {

// Both add and the lookups must build their keys here; a name stored under any other spelling
// would not be found again.
std::string drawing_key(std::string_view name) {
  if constexpr (platform::kFileNamesIgnoreCase) return to_lower_unicode(name);
  return std::string(name);
}

}  // namespace

const ManualCorrection* ManualCorrections::add(std::string_view drawing, const std::string& id,
                                               ManualCorrection correction) {
  DrawingCorrections& elements = drawings_[drawing_key(drawing)];
  // try_emplace leaves its argument unmoved when the id already exists, which is why
  // correction.tag can still be compared below.
  auto [it, inserted] = elements.try_emplace(id, std::move(correction));
  if (inserted) {
    ++size_;
    return nullptr;
  }
  // The first correction stays in force either way. A repeat with the same tag passes silently,
  // and the returned pointer refers to the entry held in the map.
  return it->second.tag == correction.tag ? nullptr : &it->second;
}

const DrawingCorrections* ManualCorrections::find(std::string_view input_name) const {
  if (drawings_.empty()) return nullptr;
  if (auto it = drawings_.find(drawing_key(input_name)); it != drawings_.end()) return &it->second;
  // The pinyin name is only a fallback: corrections filed under both names are not merged.
  if (auto it = drawings_.find(drawing_key(to_pinyin_filename(input_name))); it != drawings_.end())
    return &it->second;
  return nullptr;
}

bool names_drawing(std::string_view written, std::string_view input_name) {
  const std::string key = drawing_key(written);
  return key == drawing_key(input_name) || key == drawing_key(to_pinyin_filename(input_name));
}

const ManualCorrection* find_correction(const DrawingCorrections* corrections, const std::string& id) {
  if (corrections == nullptr) return nullptr;
  auto it = corrections->find(id);
  return it == corrections->end() ? nullptr : &it->second;
}

}  // namespace corvane
