// The "native" subcommand: what the native file reader finds in one .gbp/.gbw file, printed as JSON.
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "cli_settings.h"
#include "commands.h"
#include "common/files.h"
#include "dcs_corvane/run/run_failure.h"
#include "software1_dcs_translator/native_reader.h"

namespace corvane::cli {
namespace {

using Json = nlohmann::ordered_json;

// Prints what the reader extracts from one native file as a single JSON object with one array per
// kind of record. An overload of to_json turns each record type into an object, and list_to_json
// applies the matching overload to a whole vector. The action first checks that the file exists,
// then reads it, assembles the arrays and prints them. A failure goes to standard error and ends
// with kExitFailedFiles.
Json to_json(const NativeItem& r) {
  // The braces make an object only because each element is a pair that starts with a string; an
  // element of another shape would turn the whole value into an array.
  return Json{{"type", r.type},
              {"cx", r.cx},
              {"cy", r.cy},
              {"tag", r.tag},
              {"udef", r.udef},
              {"raw_anim", r.raw_anim},
              {"raw_domain", r.raw_domain}};
}

Json to_json(const NativeButton& r) {
  return Json{{"cx", r.cx},
              {"cy", r.cy},
              {"raw_scpt", r.raw_scpt},
              {"raw_tag", r.raw_tag},
              {"popup", r.popup},
              {"dev_name", r.dev_name},
              {"udef", r.udef},
              {"raw_domain", r.raw_domain}};
}

Json to_json(const NativeJumpButton& r) { return Json{{"cx", r.cx}, {"cy", r.cy}, {"target", r.target}}; }

Json to_json(const NativeValuePoint& r) {
  return Json{{"cx", r.cx}, {"cy", r.cy}, {"tag", r.tag}, {"dec", r.dec}};
}

Json to_json(const NativeAlarmText& r) {
  return Json{{"label", r.label}, {"cx", r.cx}, {"cy", r.cy}, {"tag", r.tag}};
}

Json to_json(const NativeBar& r) {
  return Json{{"cx", r.cx}, {"cy", r.cy}, {"tag", r.tag}, {"max", r.max}, {"min", r.min}};
}

// The record type selects the to_json overload, so a new kind of record needs its own overload,
// declared above this template where ordinary lookup finds it.
template <typename Record>
Json list_to_json(const std::vector<Record>& records) {
  // Starting from an explicit array makes an empty vector print as []; a default-constructed value
  // would print as null.
  Json list = Json::array();
  for (const Record& record : records) list.push_back(to_json(record));
  return list;
}

int run_native(const std::string& file) {
  // The reader treats a missing file as an empty drawing; asked about one file, say that it is not there.
  std::error_code error;
  // With the error_code overload a failed lookup gives false instead of throwing, so a folder or
  // an unreachable path ends here too.
  if (!std::filesystem::is_regular_file(path_from_utf8(file), error)) {
    std::cerr << file << ": 找不到文件\n";
    return kExitFailedFiles;
  }
  try {
    const NativeDrawing drawing = read_native_graphic_file(file);
    Json json;
    json["items"] = list_to_json(drawing.items);
    json["buttons"] = list_to_json(drawing.buttons);
    json["jump_buttons"] = list_to_json(drawing.jump_buttons);
    json["value_points"] = list_to_json(drawing.value_points);
    json["alarm_texts"] = list_to_json(drawing.alarm_texts);
    json["bars"] = list_to_json(drawing.bars);
    // Invalid UTF-8 in the extracted text becomes the replacement character; the default handler
    // would throw and lose the whole listing. The false leaves non-ASCII text unescaped.
    std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    return kExitOk;
  } catch (const std::exception& e) {
    std::cerr << failure_text(e, "读取原生图形文件 " + file) << '\n';
    return kExitFailedFiles;
  }
}

}  // namespace

void add_native_command(CLI::App& app, CommandAction& action) {
  auto file = std::make_shared<std::string>();
  auto* cmd =
      app.add_subcommand("native", "print what the native graphic file reader finds in FILE, as JSON");
  cmd->add_option("file", *file, "native graphic file (.gbp or .gbw)")->required()->transform(path_text());
  // The action holds its own reference to the string that parsing fills, since it runs after this
  // function has returned.
  cmd->callback([&action, file] { action = [file] { return run_native(*file); }; });
}

}  // namespace corvane::cli
