// Reads report.json: the drawings of a step-2 run with their devices, telemetry fields and bars.
#include "dcs_corvane/preview/run_report_reader.h"

#include <nlohmann/json.hpp>

#include "common/error.h"
#include "common/files.h"
#include "common/plain_file_name.h"

namespace corvane::preview {
namespace {

using nlohmann::json;

// A text member; "" when missing or null. Any other type is a malformed report.
std::string text_member(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  // The message names only the field: read_preview_report_text catches it and throws it again with
  // the report's path added.
  if (!it->is_string()) throw CorvaneError(std::string("字段 ") + key + " 不是文本");
  return it->get<std::string>();
}

// A missing or null box gives nullopt and the mark is kept without an outline. A box that is there
// must be whole: a side that is missing or no number throws, and that fails the reading of the
// entire report.
std::optional<MarkBox> box_member(const json& object) {
  const auto it = object.find("box");
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_object()) throw CorvaneError("字段 box 不是对象");
  const auto number = [&](const char* key) {
    const auto value = it->find(key);
    if (value == it->end() || !value->is_number())
      throw CorvaneError(std::string("字段 box.") + key + " 不是数字");
    return value->get<double>();
  };
  // Braced initialisers run left to right, so with several bad sides the error names the first in
  // this order.
  return MarkBox{number("x"), number("y"), number("width"), number("height")};
}

// Hands back a reference, into `object` or to the shared empty array, so callers loop without
// copying; `object` must outlive its use. Missing and null both count as an empty array.
const json& array_member(const json& object, const char* key) {
  static const json kEmpty = json::array();
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return kEmpty;
  if (!it->is_array()) throw CorvaneError(std::string("字段 ") + key + " 不是数组");
  return *it;
}

// What the report adds for tags checked against the library and for corrected elements (absent in
// older reports).
void read_correction_members(const json& entry, Mark& mark) {
  // A value that is no boolean is passed over here, unlike a text of the wrong type, and leaves
  // the field unset.
  if (const auto it = entry.find("in_library"); it != entry.end() && it->is_boolean())
    mark.in_library = it->get<bool>();
  // Tested by presence, not by content: an empty or null auto_tag still sets the field to "",
  // which says that a correction was made where the run had found no tag.
  if (entry.contains("auto_tag")) mark.auto_tag = text_member(entry, "auto_tag");
  // Relies on `kind` being set before the call. Devices are left out because device_mark has read
  // their class already; a telemetry field or bar has one in the report only after a correction,
  // and otherwise stays kUnknown.
  if (mark.kind != MarkKind::kDevice && entry.contains("class")) {
    mark.mark_class = mark_class_from_name(text_member(entry, "class"));
  }
}

Mark device_mark(const json& entry) {
  Mark mark;
  mark.kind = MarkKind::kDevice;
  mark.id = text_member(entry, "id");
  mark.tag = text_member(entry, "tag");
  mark.type = text_member(entry, "type");
  mark.stage = text_member(entry, "stage");
  mark.mark_class = mark_class_from_name(text_member(entry, "class"));
  mark.script = text_member(entry, "script");
  mark.box = box_member(entry);
  read_correction_members(entry, mark);
  // An annotation that is empty is left out of the report, so a missing default_domain is normal
  // and gives "".
  if (const auto it = entry.find("annotations"); it != entry.end() && it->is_object())
    mark.domain = text_member(*it, "default_domain");
  return mark;
}

Mark telemetry_mark(const json& entry) {
  Mark mark;
  const std::string kind = text_member(entry, "kind");
  // Any kind but "alarm" is taken as a value, while `type` keeps the text as the report has it.
  mark.kind = kind == "alarm" ? MarkKind::kAlarm : MarkKind::kValue;
  mark.type = kind;
  mark.id = text_member(entry, "id");
  mark.tag = text_member(entry, "tag");
  mark.box = box_member(entry);
  read_correction_members(entry, mark);
  return mark;
}

Mark bar_mark(const json& entry) {
  Mark mark;
  mark.kind = MarkKind::kBar;
  mark.type = "bar";
  mark.id = text_member(entry, "id");
  mark.tag = text_member(entry, "tag");
  mark.box = box_member(entry);
  read_correction_members(entry, mark);
  return mark;
}

ReportDrawing read_drawing(const json& entry) {
  if (!entry.is_object()) throw CorvaneError("drawings 的条目不是对象");
  ReportDrawing drawing;
  drawing.file = text_member(entry, "file");
  const std::string output = text_member(entry, "output");
  // A failed drawing has a null output, which text_member turns into "", so `output` stays unset.
  if (!output.empty()) drawing.output = output;
  drawing.failed = text_member(entry, "outcome") == "failed";
  drawing.error = text_member(entry, "error");
  // The names are joined to the plant's folders: one that could point elsewhere makes the entry unusable.
  for (const std::string& name : {output, drawing.file}) {
    // Empty names are skipped, since a failed drawing has no output name to check.
    if (name.empty() || is_plain_file_name(name)) continue;
    drawing.unusable_name = name;
    drawing.file.clear();
    drawing.output.reset();
    return drawing;
  }
  for (const json& device : array_member(entry, "devices")) drawing.marks.push_back(device_mark(device));
  for (const json& field : array_member(entry, "telemetry")) drawing.marks.push_back(telemetry_mark(field));
  for (const json& bar : array_member(entry, "bars")) drawing.marks.push_back(bar_mark(bar));
  return drawing;
}

}  // namespace

PreviewReport read_preview_report(const std::filesystem::path& report_json) {
  return read_preview_report_text(read_file_bytes(report_json), report_json);
}

PreviewReport read_preview_report_text(std::string_view text, const std::filesystem::path& report_json) {
  const std::string where = path_to_utf8(report_json);
  // With exceptions off, malformed text comes back as a discarded value, which the next line tests
  // together with the top level being an object.
  const json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) throw CorvaneError("运行报告不是有效的 JSON: " + where);
  try {
    // Checked before the drawings are read, because a step-1 report also has a "drawings" array
    // but with entries of another shape.
    if (text_member(parsed, "step") != "step2") throw CorvaneError("不是步骤 2 的报告");
    PreviewReport report;
    for (const json& entry : array_member(parsed, "drawings")) report.drawings.push_back(read_drawing(entry));
    return report;
  } catch (const CorvaneError& failure) {
    throw CorvaneError("运行报告无法读取 (" + std::string(failure.what()) + "): " + where);
  } catch (const json::exception& failure) {
    throw CorvaneError("运行报告无法读取 (" + std::string(failure.what()) + "): " + where);
  }
}

}  // namespace corvane::preview
