// The binding passes of step 1, run by convert_single in this order on one loaded display.
#pragma once

#include <string>
#include <vector>

#include "common/element.h"
#include "software1_dcs_translator/native_drawing.h"

namespace corvane {

// Which native objects a pass bound to an SVG element, one flag per object in native order.
struct NativeUse {
  std::vector<bool> items, buttons, value_points, alarm_texts, bars, jump_buttons;
};

// Marks small padlock and cyan-triangle groups with is_trash_icon; throws on a bad number.
void mark_clutter_icons(Document& doc, const std::string& source_name);

// Makes bar elements bars and binds them to native bars; returns the number of bars.
int bind_bars(Document& doc, const NativeDrawing& native, NativeUse* use = nullptr);

// Binds device elements to native buttons and items (global greedy), then lets untagged groups
// borrow the tag of a nearby tagged path; returns the number of accepted pairs.
int bind_devices(Document& doc, const NativeDrawing& native, NativeUse* use = nullptr);

// Turns numeric placeholder texts into telemetry fields, then tags the remaining texts near
// native alarm texts (the two share one set of taken texts); returns the number of telemetry texts.
int bind_text_fields(Document& doc, const NativeDrawing& native, NativeUse* use = nullptr);

// Rewrites the display's own jump links into jump calls; returns the number of calls written.
int rewrite_jump_links(Document& doc, const std::string& jump_prefix);

// Gives elements on native jump buttons their jump call; returns the number of calls written.
int bind_native_jump_buttons(Document& doc, const NativeDrawing& native, const std::string& jump_prefix,
                             NativeUse* use = nullptr);

}  // namespace corvane
