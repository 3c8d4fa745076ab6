// Reads the marks of a final SVG from its own attributes, for drawings without a run report.
#include "dcs_corvane/preview/final_svg_marks.h"

#include "common/element_geometry.h"
#include "common/svg_io.h"
#include "common/text.h"

namespace corvane::preview {
namespace {

// The modulating colour script begins by naming its tag; the switch script does not.
constexpr std::string_view kModulatingScriptStart = "var tagA";

// The tag named in a bar script's "obj.tagName='...'".
std::string bar_script_tag(const std::string& script) {
  const size_t key = script.find("tagName=");
  if (key == std::string::npos) return {};
  // 8 is the length of "tagName=", so open stands on the character that should be the opening
  // quote.
  const size_t open = key + 8;
  if (open >= script.size() || (script[open] != '\'' && script[open] != '"')) return {};
  // The closing quote must be the same character as the opening one: tagName='A"B' gives A"B.
  const size_t close = script.find(script[open], open + 1);
  if (close == std::string::npos) return {};
  return script.substr(open + 1, close - open - 1);
}

Mark final_mark(const Element& element, MarkKind kind) {
  Mark mark;
  mark.kind = kind;
  mark.id = element.get("id");
  mark.box = mark_box_of(element);
  switch (kind) {
    case MarkKind::kDevice:
      mark.tag = element.get("tag");
      mark.script = element.get("rts");
      // The script has to begin with these exact characters; even a leading blank makes the device
      // a "switch".
      mark.type = mark.script.starts_with(kModulatingScriptStart) ? "modulating" : "switch";
      break;
    case MarkKind::kValue:
    case MarkKind::kAlarm:
      mark.tag = element.get("tag");
      mark.script = element.get("rts");
      mark.type = kind == MarkKind::kAlarm ? "alarm" : "value";
      break;
    case MarkKind::kBar:
      mark.script = element.get("ini");
      // A bar's tag is taken from its script and not from a tag attribute, so mark.script has to
      // be filled first. A script that names no tag leaves the tag empty.
      mark.tag = bar_script_tag(mark.script);
      mark.type = "bar";
      break;
  }
  return mark;
}

}  // namespace

std::optional<MarkBox> mark_box_of(const Element& element) {
  const std::optional<ElementBox> box = read_element_box(element);
  if (!box) return std::nullopt;
  return MarkBox{box->x, box->y, box->w, box->h};
}

FinalSvgContent read_final_svg_content(const std::filesystem::path& path) {
  const Document document = safe_parse_svg(path);
  FinalSvgContent content;
  for (const Element* element : document_order(static_cast<const Element*>(document.root))) {
    const bool is_text = element->local_name() == "text";
    // The bar test comes first, so an element of type "bar" is a bar even when it also carries a
    // tag and a script. The branches exclude each other, and an element gives one mark at most.
    if (element->get("type") == "bar") {
      content.marks.push_back(final_mark(*element, MarkKind::kBar));
    } else if (is_text && element->is_set("tag") && element->get("type") == "string") {
      // On a text the presence of rts alone decides: with it the field is an alarm, without it a
      // value. A tagged text of another type gives no mark.
      content.marks.push_back(
          final_mark(*element, element->is_set("rts") ? MarkKind::kAlarm : MarkKind::kValue));
    } else if (!is_text && element->is_set("tag") && element->is_set("rts")) {
      content.marks.push_back(final_mark(*element, MarkKind::kDevice));
    }
    // This test stands apart from the chain above, so a text that gave a mark is also listed among
    // the searchable texts.
    if (is_text) {
      std::string shown = trim_unicode(text_content(*element));
      // The comparison follows the trimming and covers the whole text: " lable " is left out,
      // "lable 1" is kept.
      if (!shown.empty() && shown != "lable")
        content.texts.push_back({element->get("id"), std::move(shown), mark_box_of(*element)});
    }
  }
  return content;
}

}  // namespace corvane::preview
