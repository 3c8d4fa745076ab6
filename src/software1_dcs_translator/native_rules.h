// The token rules of native graphic files: tag grammar, point names, property entries and button scripts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::native {

// One opening tag: its name, its attribute text and the offset of its "<" in the text.
struct Tag {
  std::string_view name;
  std::string_view attributes;
  size_t offset = 0;
};

// Every tag of the text, left to right without overlap.
std::vector<Tag> scan_tags(std::string_view text);

// The double-quoted attributes of one tag's attribute text; a later value of a name wins.
class Attributes {
 public:
  // Reads every name="value" of the attribute text (values as written, no entity decoding).
  explicit Attributes(std::string_view attribute_text);
  // The value of `name` (case-sensitive), empty when absent.
  std::string_view get(std::string_view name) const;

 private:
  std::vector<std::pair<std::string_view, std::string_view>> items_;
};

// ASCII letters, digits and "_".
bool is_word_char(char c);

// The name without one leading domain prefix such as "UNIT1.", "com2:" or "#3.".
std::string_view strip_domain_prefix(std::string_view name);
// Whether the upper-case form of the candidate is a word that never names a point (SET, ON, HIDE...).
bool is_reserved_word(std::string_view candidate);
// The first whole-word COM/UNIT/DCS followed by digits, upper-cased; empty when there is none.
std::string domain_word(std::string_view text);

// The point name of a shape or alarm text: an IF(...) operand first, else a run before a point suffix.
std::string point_name_chain(std::string_view udef);
// The first "G<1-3 digits>P<3-4 digits>O[digit]" name; empty when there is none.
std::string_view gpo_name(std::string_view text);
// Whether a shape is only shown and hidden, never animated, so it names no device.
bool hidden_by_filter(std::string_view udef);
// "modulating", "switch" or empty, from the comparisons in the property string.
std::string_view animation_kind(std::string_view udef);

// The point of the GbVar entry without ".AV" and domain prefix; empty when the entry is missing.
std::string variable_point_name(std::string_view udef);
// The number of decimals of the GbFormat entry as text, "2" by default.
std::string format_decimals(std::string_view udef);
// The upper limit of a bar as text (GbHighLimit or GbMaxLimit, whichever stands first), "100" by default.
std::string upper_limit(std::string_view udef);
// The lower limit of a bar as text (GbLowLimit or GbMinLimit, whichever stands first), "0" by default.
std::string lower_limit(std::string_view udef);

// The diagram target of a button (untrimmed); nullopt when the property string names none.
std::optional<std::string_view> diagram_target(std::string_view udef);
// The trimmed InScpt script of a button's property string; empty when there is none.
std::string_view button_script(std::string_view udef);
// The point chosen among the "$W=" alternatives of a script; empty when none qualifies.
std::string write_target_choice(std::string_view script);
// The point name of a button script, domain prefix removed.
std::string button_point_name(std::string_view script);
// The pop-up type ("popup=" value), trimmed.
std::string popup_type(std::string_view script);
// The device name ("$S=" value, else a "|name;" piece), emptied when it is a navigation remnant.
std::string device_name(std::string_view script);

}  // namespace corvane::native
