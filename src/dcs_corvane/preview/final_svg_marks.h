// What a final SVG says about itself: its tagged devices, telemetry fields and bars, and its texts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/element.h"
#include "dcs_corvane/preview/preview_marks.h"

namespace corvane::preview {

// A visible text of a drawing, for the search.
struct DrawingText {
  std::string id;
  std::string text;
  std::optional<MarkBox> box;
};

// The marks and texts read from one final SVG.
struct FinalSvgContent {
  std::vector<Mark> marks;  // class kUnknown, stage empty: the drawing does not record them
  std::vector<DrawingText> texts;
};

// Reads the final SVG at `path`. Devices are the non-text elements carrying a point tag and a colour
// script, telemetry fields the texts of type "string" carrying a tag, bars the elements of type "bar".
// Throws CorvaneError naming the file when it cannot be loaded.
FinalSvgContent read_final_svg_content(const std::filesystem::path& path);

// The box of an element as the program's element geometry reads it, in user units.
std::optional<MarkBox> mark_box_of(const Element& element);

}  // namespace corvane::preview
