// Reading a native graphic file (.gbp/.gbw, GBK) into a NativeDrawing.
#pragma once

#include <string>
#include <string_view>

#include "software1_dcs_translator/native_drawing.h"

namespace corvane {

// Reads the file at `path`; an empty path or a missing file gives an empty drawing.
// Throws CorvaneError when a read coordinate is not a number.
NativeDrawing read_native_graphic_file(const std::string& path);

// The same on text already decoded to UTF-8 (`source_name` names it in messages).
NativeDrawing read_native_graphic_text(std::string_view utf8_text, const std::string& source_name);

}  // namespace corvane
