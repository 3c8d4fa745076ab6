// The drawings that the preview lists: their three forms, marks, device counts and texts, and the search.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dcs_corvane/preview/final_svg_marks.h"
#include "dcs_corvane/preview/preview_marks.h"

namespace corvane::preview {

// The three forms of one drawing.
enum class DrawingForm { kDisplay, kIntermediate, kFinal };
inline constexpr size_t kDrawingFormCount = 3;

// The folders of the three forms: step-1 input, step-2 input, step-2 output.
struct PreviewFolders {
  std::filesystem::path display_dir;
  std::filesystem::path intermediate_dir;
  std::filesystem::path final_dir;
};

// One drawing of the list.
struct PreviewDrawing {
  std::string name;        // the final SVG's file name, or the intermediate one when the drawing failed
  std::string input_name;  // the intermediate SVG's file name (a correction table names drawings by it)
  std::array<std::filesystem::path, kDrawingFormCount> forms;  // an empty path: that form is unknown
  std::vector<Mark> marks;
  std::vector<DrawingText> texts;
  ClassCounts counts{};  // devices by class
  bool failed = false;   // the run failed on this drawing, or its final SVG cannot be read
  // The report names the drawing with no plain file name: none of its forms is known, it has no marks
  // and `error` says "报告中的图纸名不合法: {name}" (`failed` is set too, so that it needs attention).
  bool name_refused = false;
  std::string error;

  const std::filesystem::path& form(DrawingForm which) const { return forms[static_cast<size_t>(which)]; }
  // Whether any device of the drawing is missing a tag.
  bool has_unresolved() const { return counts[static_cast<size_t>(MarkClass::kMissing)] > 0; }
  // Whether the drawing has an unresolved device or failed as a whole (no device of it got a tag).
  bool needs_attention() const { return failed || has_unresolved(); }
};

// Every drawing of the output folder, and where the marks came from.
struct PreviewCatalog {
  std::vector<PreviewDrawing> drawings;
  bool from_report = false;
  std::string notice;  // why there is no report data, or a problem with the folder; empty when all is well
};

// Lists the drawings of `folders.final_dir`. The marks come from the run report beside that folder when it
// can be read, otherwise from each final SVG's own attributes. A form's path is always a file of its folder:
// a drawing the report names with no plain file name is listed, refused, and nothing of it is opened.
// Never throws: problems go into `notice` or into a drawing's `error`.
PreviewCatalog load_preview_catalog(const PreviewFolders& folders);

// Indices of the drawings shown: all, or only those that need attention (a device missing its tag, or
// failed), as the run left them.
std::vector<size_t> visible_drawings(const PreviewCatalog& catalog, bool only_unresolved);

// One place that matches a search.
struct SearchHit {
  size_t drawing = 0;
  std::optional<size_t> mark;  // index into the drawing's marks; none for a plain text
  std::string what;            // "设备", "遥测", "报警", "棒图" or "文字"
  std::string label;           // the matching tag, id or text with the element id
  std::optional<MarkBox> box;
};

// Every mark whose tag or id, and every text whose content or id, contains `query` (any case), in
// drawing order; at most `limit` hits. An empty or blank query finds nothing.
std::vector<SearchHit> search_catalog(const PreviewCatalog& catalog, std::string_view query,
                                      size_t limit = 1000);

}  // namespace corvane::preview
