// convert_single: the order of the step-1 passes on one display, and the writing of the result.
#include "software1_dcs_translator/dcs_raw_translator.h"

#include <filesystem>

#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/platform/files.h"
#include "common/svg_io.h"
#include "software1_dcs_translator/binding_passes.h"
#include "software1_dcs_translator/native_reader.h"

namespace corvane {
namespace {

// Every text's x and y must be numbers (absent or empty count as 0): a unit such as 12px fails the drawing.
void check_text_coordinates(Document& doc, const std::string& source_name) {
  for (const Element* element : document_order(doc.root)) {
    if (element->local_name() != "text") continue;
    for (std::string_view axis : {"x", "y"}) {
      const std::string& value = element->get(axis);
      // Only the parse is checked and the number is dropped; the attribute keeps its original
      // spelling for the later passes.
      if (!value.empty() && !parse_number(value)) {
        throw CorvaneError(source_name + ": 文本 " +
                           (element->get("id").empty() ? "" : element->get("id") + " ") + "的坐标 " +
                           std::string(axis) + "=\"" + value + "\" 不是数字");
      }
    }
  }
}

}  // namespace

TranslationResult DcsRawTranslator::convert_single(const std::string& dcs_svg_base_path,
                                                   const std::optional<std::string>& gbp_path,
                                                   const std::string& out_svg_path,
                                                   const std::string& jump_prefix) const {
  const std::filesystem::path in_path = path_from_utf8(dcs_svg_base_path);
  const std::filesystem::path out_path = path_from_utf8(out_svg_path);
  // Error messages carry just the file name, without its folders.
  const std::string source_name = path_to_utf8(in_path.filename());

  // Stays empty when no native file is found; the passes still run, so an element already marked
  // as a bar still counts as one.
  NativeDrawing native;
  if (gbp_path && !gbp_path->empty() &&
      std::filesystem::is_regular_file(platform::extended_length_path(path_from_utf8(*gbp_path)))) {
    native = read_native_graphic_file(*gbp_path);
  }
  Document doc = safe_parse_svg(in_path);
  // Runs before the first pass changes the document, so a bad coordinate ends the call with
  // nothing written.
  check_text_coordinates(doc, source_name);

  TranslationResult result;
  NativeUse use;
  mark_clutter_icons(doc, source_name);
  // Must precede device binding, which skips elements by the bar type set here.
  result.bars_attached = bind_bars(doc, native, &use);
  result.physical_equipment_tagged = bind_devices(doc, native, &use);
  result.telemetry_lables = bind_text_fields(doc, native, &use);
  // Needs the bar marks and raw tags of the passes above: an element that has either loses its
  // link instead of getting a jump call.
  result.nav_buttons_attached = rewrite_jump_links(doc, jump_prefix);
  if (!native.jump_buttons.empty()) {
    // Adds to the rewritten links, so 3 links and 2 native buttons give 5.
    result.nav_buttons_attached += bind_native_jump_buttons(doc, native, jump_prefix, &use);
  }
  // Comes after the last pass that fills the use flags.
  result.native_use = report_native_use(native, use);

  write_svg(doc, out_path);
  result.file = path_to_utf8(out_path.filename());
  result.out_path = out_svg_path;
  return result;
}

}  // namespace corvane
