// Reading a native graphic file: decoding, the five object scans and the centres of the objects kept.
#include "software1_dcs_translator/native_reader.h"

#include <filesystem>
#include <system_error>

#include "common/error.h"
#include "common/files.h"
#include "common/gbk.h"
#include "common/numbers.h"
#include "common/platform/files.h"
#include "common/text.h"
#include "software1_dcs_translator/native_rules.h"

namespace corvane {
namespace {

using native::Attributes;
using native::Tag;

struct Centre {
  double x = 0;
  double y = 0;
};

// What a coordinate failure needs to name the object: the file, its text (for the line) and the tag.
struct ObjectContext {
  // Borrowed, like the views below: scan builds a fresh context for each visit, so a visitor must
  // not keep one after it returns.
  const std::string& source_name;
  // Must be the very text the tags were scanned from, because the tag's offset is used as an index
  // into it.
  std::string_view text;
  const Tag& tag;
  size_t ordinal;  // 1-based among the tags of the same name
};

// The limit counts bytes, not characters. With 59 ASCII bytes followed by a three-byte character,
// byte 60 is a continuation byte, so the cut steps back to 59 and the whole character is left out.
std::string shorten_for_message(std::string_view value) {
  constexpr size_t kLimit = 60;
  if (value.size() <= kLimit) return std::string(value);
  size_t cut = kLimit;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
  return std::string(value.substr(0, cut)) + "...";
}

// A missing attribute and an empty one both arrive as "" and count as 0. Text that is not a number
// throws, which abandons the whole drawing and not just this object.
double read_coordinate(std::string_view value, std::string_view attribute, const ObjectContext& object) {
  if (value.empty()) return 0;
  if (const std::optional<double> number = parse_number(value)) return *number;
  size_t line = 1;
  for (size_t i = 0; i < object.tag.offset; ++i) line += object.text[i] == '\n' ? 1 : 0;
  throw CorvaneError(object.source_name + ": 第 " + std::to_string(line) + " 行的 <" +
                     std::string(object.tag.name) + "> 对象（第 " + std::to_string(object.ordinal) + " 个 " +
                     std::string(object.tag.name) + "）的坐标 " + std::string(attribute) + "=\"" +
                     shorten_for_message(value) + "\" 不是数字");
}

// x plus the middle of x1..x2 when both are given, else x; y likewise.
double read_axis(const Attributes& attributes, const char* base, const char* low, const char* high,
                 const ObjectContext& object) {
  // Read before the range is looked at, so a bad base value is reported ahead of a bad end.
  const double origin = read_coordinate(attributes.get(base), base, object);
  const std::string_view from = attributes.get(low);
  const std::string_view to = attributes.get(high);
  // A lone end is ignored without being parsed, so a malformed x1 with no x2 raises no error.
  if (from.empty() || to.empty()) return origin;
  const double a = read_coordinate(from, low, object);
  const double b = read_coordinate(to, high, object);
  // The ends are offsets from the origin: x=100, x1=-20 and x2=40 give 100 + 10 = 110. Without x
  // the origin is 0 and the result is the plain middle.
  return origin + (a + b) / 2;
}

Centre read_centre(const Attributes& attributes, const ObjectContext& object) {
  const double x = read_axis(attributes, "x", "x1", "x2", object);
  const double y = read_axis(attributes, "y", "y1", "y2", object);
  return {x, y};
}

bool is_shape_tag(std::string_view name) {
  return name == "itemGroup" || name == "rect" || name == "ellipse" || name == "polygon" || name == "line" ||
         name == "path";
}

// One scan over the tags: calls `visit` for every tag that `wanted` accepts, with its attributes and ordinal.
template <typename Wanted, typename Visit>
void scan(const std::vector<Tag>& tags, const std::string& source_name, std::string_view text, Wanted wanted,
          Visit visit) {
  std::vector<std::pair<std::string_view, size_t>> ordinals;  // per tag name; only six names ever occur
  for (const Tag& tag : tags) {
    if (!wanted(tag.name)) continue;
    // Stays 0 when the name has not been met yet, since stored counts start at 1. The tags rect,
    // line, rect get 1, 1, 2.
    size_t ordinal = 0;
    for (auto& [name, count] : ordinals) {
      if (name == tag.name) ordinal = ++count;
    }
    if (ordinal == 0) ordinals.emplace_back(tag.name, ordinal = 1);
    const Attributes attributes(tag.attributes);
    // The tag was counted before the visitor may drop it, so the ordinal in a message is its
    // position among all tags of that name in the text.
    visit(attributes, ObjectContext{source_name, text, tag, ordinal});
  }
}

void read_items(const std::vector<Tag>& tags, const std::string& source, std::string_view text,
                NativeDrawing& out) {
  scan(tags, source, text, is_shape_tag, [&](const Attributes& attributes, const ObjectContext& object) {
    const std::string_view udef = attributes.get("udefpros");
    // Shapes dropped here never have their coordinates read, so a bad number on them goes
    // unreported.
    if (udef.empty() || native::hidden_by_filter(udef)) return;
    std::string tag = native::point_name_chain(udef);
    const std::string_view anim = native::animation_kind(udef);
    // A fallback for names such as G12P345O1, which can stand without the IF operand or point
    // suffix that the chain looks for.
    if (tag.empty()) tag = std::string(native::gpo_name(udef));
    // Read even when the shape is then dropped: a bad coordinate on any visible shape fails the drawing.
    const Centre centre = read_centre(attributes, object);
    // Taken from the whole property string because the name has already lost its prefix:
    // "IF(UNIT2:ABC.AV" gives the tag ABC and the domain UNIT2.
    std::string domain = native::domain_word(udef);
    // Either one is enough, so an animated shape is kept with an empty tag.
    if (tag.empty() && anim.empty()) return;
    out.items.push_back(NativeItem{std::string(object.tag.name), centre.x, centre.y, std::move(tag),
                                   std::string(udef), std::string(anim), std::move(domain)});
  });
}

void read_buttons(const std::vector<Tag>& tags, const std::string& source, std::string_view text,
                  NativeDrawing& out) {
  const auto is_button = [](std::string_view name) { return name == "button"; };
  scan(tags, source, text, is_button, [&](const Attributes& attributes, const ObjectContext& object) {
    const std::string_view udef = attributes.get("udefpros");
    const std::optional<std::string_view> target = native::diagram_target(udef);
    // Any of the three signs makes it a navigation button, but the target itself comes only from
    // the property string. A button marked by fname or "type=0" alone therefore ends at the
    // empty-name return and never becomes a device button.
    if (target || contains(udef, "type=0") || contains(to_lower_ascii(attributes.get("fname")), "diagram=")) {
      const std::string_view name = target ? trim_ascii(*target) : std::string_view();
      if (name.empty()) return;  // a navigation button without a target leads nowhere
      const Centre centre = read_centre(attributes, object);
      out.jump_buttons.push_back(NativeJumpButton{centre.x, centre.y, std::string(name)});
      return;
    }
    const std::string_view script = native::button_script(udef);
    std::string tag = native::button_point_name(script);
    std::string popup = native::popup_type(script);
    std::string dev_name = native::device_name(script);
    // The other three values are all derived from the script, so an empty script leaves them empty
    // and the button is dropped. A button with a script is kept even when nothing in it was
    // recognised.
    if (tag.empty() && script.empty() && popup.empty() && dev_name.empty()) return;
    const Centre centre = read_centre(attributes, object);
    // The script goes first so that its domain wins over one standing earlier in the property
    // string. The space keeps the two texts from joining into one word, which would hide a domain
    // at the seam from the whole-word search.
    std::string domain = native::domain_word(std::string(script) + " " + std::string(udef));
    out.buttons.push_back(NativeButton{centre.x, centre.y, std::string(script), std::move(tag),
                                       std::move(popup), std::move(dev_name), std::string(udef),
                                       std::move(domain)});
  });
}

// No value point is dropped: without usable entries it gets an empty tag and "2" decimals, and a
// bad coordinate on any of them fails the drawing. A format of "0.000" gives "3".
void read_value_points(const std::vector<Tag>& tags, const std::string& source, std::string_view text,
                       NativeDrawing& out) {
  const auto is_value_point = [](std::string_view name) { return name == "enPnt"; };
  scan(tags, source, text, is_value_point, [&](const Attributes& attributes, const ObjectContext& object) {
    const std::string_view udef = attributes.get("udefpros");
    std::string tag = native::variable_point_name(udef);
    std::string dec = native::format_decimals(udef);
    const Centre centre = read_centre(attributes, object);
    out.value_points.push_back(NativeValuePoint{centre.x, centre.y, std::move(tag), std::move(dec)});
  });
}

void read_alarm_texts(const std::vector<Tag>& tags, const std::string& source, std::string_view text,
                      NativeDrawing& out) {
  const auto is_alarm_text = [](std::string_view name) { return name == "enText"; };
  scan(tags, source, text, is_alarm_text, [&](const Attributes& attributes, const ObjectContext& object) {
    const std::string_view udef = attributes.get("udefpros");
    // This test is case-sensitive although the IF search in the name chain is not, so a text whose
    // only sign is "if(" is skipped.
    if (udef.empty() || !contains_any(udef, {"IF(", "COLOR(", "GbVar"})) return;
    std::string tag = native::point_name_chain(udef);
    // Unlike shapes, a text without a name is dropped before its coordinates are read, and no
    // G..P..O name is tried.
    if (tag.empty()) return;
    const Centre centre = read_centre(attributes, object);
    out.alarm_texts.push_back(
        NativeAlarmText{std::string(attributes.get("label")), centre.x, centre.y, std::move(tag)});
  });
}

// Every bar is kept, even with an empty tag; missing limits become "100" and "0".
void read_bars(const std::vector<Tag>& tags, const std::string& source, std::string_view text,
               NativeDrawing& out) {
  const auto is_bar = [](std::string_view name) { return name == "bar"; };
  scan(tags, source, text, is_bar, [&](const Attributes& attributes, const ObjectContext& object) {
    const std::string_view udef = attributes.get("udefpros");
    std::string tag = native::variable_point_name(udef);
    std::string max = native::upper_limit(udef);
    std::string min = native::lower_limit(udef);
    const Centre centre = read_centre(attributes, object);
    out.bars.push_back(NativeBar{centre.x, centre.y, std::move(tag), std::move(max), std::move(min)});
  });
}

// \r\n and lone \r become \n; copied in runs between carriage returns.
std::string normalise_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t cr = text.find('\r', pos);
    if (cr == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, cr - pos));
    out.push_back('\n');
    pos = cr + 1;
    // Swallows the second half of a "\r\n" pair, so "a\r\n\rb" becomes "a\n\nb". The bounds check
    // covers a carriage return at the very end.
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return out;
}

}  // namespace

NativeDrawing read_native_graphic_text(std::string_view utf8_text, const std::string& source_name) {
  // Declared at this level because the tags and attribute values are views into it during all five
  // scans. The drawing holds its own strings and can outlive it.
  std::string normalised;
  std::string_view text = utf8_text;
  if (text.find('\r') != std::string_view::npos) {
    normalised = normalise_line_ends(text);
    text = normalised;
  }
  // Scanned only after the line ends are settled, since the offsets must fit the text used for
  // counting lines.
  const std::vector<Tag> tags = native::scan_tags(text);
  // Five scans in this order, so that of several bad coordinates the first one met this way is reported.
  NativeDrawing drawing;
  read_items(tags, source_name, text, drawing);
  read_buttons(tags, source_name, text, drawing);
  read_value_points(tags, source_name, text, drawing);
  read_alarm_texts(tags, source_name, text, drawing);
  read_bars(tags, source_name, text, drawing);
  return drawing;
}

NativeDrawing read_native_graphic_file(const std::string& path) {
  if (path.empty()) return {};
  const std::filesystem::path file = path_from_utf8(path);
  std::error_code error;
  // With the error code, a failed lookup does not throw but counts as a missing file; a directory
  // also gives an empty drawing.
  if (!std::filesystem::is_regular_file(platform::extended_length_path(file), error)) return {};
  // Decoding comes before any scanning because the second byte of a GBK character can equal an
  // ASCII sign such as "@" or "|", which the rules would take for a separator. Messages carry the
  // file name without its folder.
  return read_native_graphic_text(decode_gbk(read_file_bytes(file)), path_to_utf8(file.filename()));
}

}  // namespace corvane
