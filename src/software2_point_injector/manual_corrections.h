// The tags an engineer set by hand for elements of step-2 drawings, by drawing and element id.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvane {

// One element's correction.
struct ManualCorrection {
  std::string tag;  // the full point tag; "" marks the element as no device (it gets no script)
  int line = 0;     // the line of the correction table it came from

  bool excluded() const { return tag.empty(); }
};

// The corrections of one drawing, by element id.
using DrawingCorrections = std::unordered_map<std::string, ManualCorrection>;

// Every correction of a run. Drawings are named by their step-2 input file name or by the file name of
// their output (which differs under pinyin names); the names ignore case where the platform's do.
class ManualCorrections {
 public:
  // Adds the correction of element `id` of `drawing`. Returns the correction already held for that
  // element when its tag differs (the caller reports the conflict), else nullptr.
  const ManualCorrection* add(std::string_view drawing, const std::string& id, ManualCorrection correction);

  // The corrections of the drawing with input file name `input_name`: those filed under that name, else
  // those filed under its pinyin output name; nullptr when there are none.
  const DrawingCorrections* find(std::string_view input_name) const;

  // Number of elements corrected.
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  std::unordered_map<std::string, DrawingCorrections> drawings_;
  size_t size_ = 0;
};

// Whether `written`, a drawing as a correction table names it, names the drawing with input file name
// `input_name`: that name, or the name of its pinyin output (case ignored where the platform ignores it).
bool names_drawing(std::string_view written, std::string_view input_name);

// The correction of element `id` in `corrections` (which may be null), or nullptr.
const ManualCorrection* find_correction(const DrawingCorrections* corrections, const std::string& id);

}  // namespace corvane
