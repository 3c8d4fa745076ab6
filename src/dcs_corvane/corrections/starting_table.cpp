// Making the starting correction table from report.json: the missing and guessed devices of every drawing.
#include "dcs_corvane/corrections/starting_table.h"

#include <fmt/format.h>

#include <array>
#include <nlohmann/json.hpp>
#include <system_error>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "dcs_corvane/report/devices_csv.h"

namespace corvane {
namespace {

using nlohmann::json;

// A text member; "" when missing or null. Any other kind is a damaged report.
std::string text_member(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  // The cause names only the member; make_starting_table_from_json catches it and puts the
  // report's path in front.
  if (!it->is_string()) throw CorvaneError(fmt::format("字段 {} 不是文本", key));
  return it->get<std::string>();
}

// An array member; empty when missing or null.
const json& array_member(const json& object, const char* key) {
  // Static because the function returns a reference: a local empty array would be gone before the
  // caller's loop reads it.
  static const json kEmpty = json::array();
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return kEmpty;
  if (!it->is_array()) throw CorvaneError(fmt::format("字段 {} 不是数组", key));
  return *it;
}

// in_library as the table shows it: a text as it is, a number or true/false as JSON writes it.
std::string in_library_cell(const json& device) {
  const auto it = device.find("in_library");
  if (it == device.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_boolean() || it->is_number()) return it->dump();
  throw CorvaneError("字段 in_library 不是文本、数字或真假值");
}

// Each of the seven cells ends with a comma and the row end adds one more, so a row has eight
// commas and nine columns, as kStartingTableHeader does. A change to either must be made in both.
void append_row(std::string& out, const std::array<std::string, 7>& cells) {
  for (const std::string& cell : cells) {
    report::append_csv_text_field(out, cell);
    out.push_back(',');
  }
  out += ",\r\n";  // manual_tag and note stay empty for the engineer
}

void append_drawing_rows(const json& drawing, StartingTable& table) {
  if (!drawing.is_object()) throw CorvaneError("drawings 的条目不是对象");
  const std::string file = text_member(drawing, "file");
  const std::string output = text_member(drawing, "output");
  for (const json& device : array_member(drawing, "devices")) {
    if (!device.is_object()) throw CorvaneError("devices 的条目不是对象");
    std::string confidence = text_member(device, "class");
    // A device without a class yields "" here and is skipped like any other class, not refused.
    if (confidence != "missing" && confidence != "guessed") continue;
    // The cells are matched to the header by position only, so their order must stay that of its
    // first seven columns.
    append_row(table.text, {file, output, text_member(device, "id"), text_member(device, "tag"),
                            text_member(device, "stage"), std::move(confidence), in_library_cell(device)});
    ++table.rows;
  }
}

// Parses the report, leaving out the members the table does not need (a large plant's report is tens of MB).
json parse_report(std::string_view text) {
  // Names are matched at every depth of the report. Adding one that the code above reads would
  // raise no error: the member would look missing and give an empty cell or no rows.
  static constexpr std::array<std::string_view, 9> kUnused = {"telemetry",      "bars",    "box",
                                                              "annotations",    "clutter", "totals",
                                                              "missing_sheets", "picture", "view_box"};
  // At a key event `parsed` holds the member's name, and returning false drops the member with its
  // value. The parser still reads through the dropped text, so a syntax error inside it is
  // reported all the same.
  const json::parser_callback_t keep = [](int, json::parse_event_t event, json& parsed) {
    if (event != json::parse_event_t::key || !parsed.is_string()) return true;
    const std::string& key = parsed.get_ref<const std::string&>();
    for (std::string_view unused : kUnused) {
      if (key == unused) return false;
    }
    return true;
  };
  return json::parse(text, keep);
}

}  // namespace

StartingTable make_starting_table_from_json(std::string_view report_json,
                                            const std::filesystem::path& report_file) {
  const std::string where = path_to_utf8(report_file);
  json report;
  try {
    report = parse_report(report_json);
  } catch (const json::parse_error& failure) {
    throw CorvaneError(
        fmt::format("运行报告 {} 不是完整有效的 JSON (第 {} 字节处出错)", where, failure.byte));
  }
  // Helpers called from here throw the bare cause, and the handlers below add the report's path.
  // One bad entry ends the whole table; no partial one is returned.
  try {
    if (!report.is_object()) throw CorvaneError("不是 JSON 对象");
    // A report without a format is accepted; one that has it must hold 1, so 2, "1" or null is
    // refused.
    if (const auto format = report.find("format"); format != report.end() && *format != 1) {
      throw CorvaneError(fmt::format("报告格式 {} 不受支持", format->dump()));
    }
    if (text_member(report, "step") != "step2") throw CorvaneError("不是步骤 2 的报告");
    StartingTable table;
    table.text = fmt::format("{}{}\r\n", kUtf8ByteOrderMark, kStartingTableHeader);
    for (const json& drawing : array_member(report, "drawings")) append_drawing_rows(drawing, table);
    table.report_file = report_file;
    return table;
  } catch (const CorvaneError& failure) {
    throw CorvaneError(fmt::format("运行报告 {} 无法读取: {}", where, failure.what()));
  } catch (const json::exception& failure) {
    throw CorvaneError(fmt::format("运行报告 {} 无法读取: {}", where, failure.what()));
  }
}

StartingTable make_starting_table(const std::filesystem::path& report_dir) {
  std::error_code error;
  // With an error code these checks return false instead of throwing, so a path that does not
  // exist is taken as a file name and ends in the not-found error below.
  const std::filesystem::path file =
      std::filesystem::is_directory(report_dir, error) ? report_dir / "report.json" : report_dir;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw CorvaneError(fmt::format("找不到运行报告 {}", path_to_utf8(file)));
  }
  return make_starting_table_from_json(read_file_bytes(file), file);
}

}  // namespace corvane
