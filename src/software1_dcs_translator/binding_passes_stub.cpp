// Placeholder passes that bind nothing, until the binding passes land.
#include "software1_dcs_translator/binding_passes.h"

namespace corvane {

void mark_clutter_icons(Document&, const std::string&) {}
int bind_bars(Document&, const NativeDrawing&) { return 0; }
int bind_devices(Document&, const NativeDrawing&) { return 0; }
int bind_text_fields(Document&, const NativeDrawing&) { return 0; }
int rewrite_jump_links(Document&, const std::string&) { return 0; }
int bind_native_jump_buttons(Document&, const NativeDrawing&, const std::string&) { return 0; }

}  // namespace corvane
