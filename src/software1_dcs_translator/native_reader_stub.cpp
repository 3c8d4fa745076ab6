// Placeholder native reader that finds nothing, until the reader lands.
#include "software1_dcs_translator/native_reader.h"

namespace corvane {

NativeDrawing read_native_graphic_file(const std::string&) { return {}; }
NativeDrawing read_native_graphic_text(std::string_view, const std::string&) { return {}; }

}  // namespace corvane
