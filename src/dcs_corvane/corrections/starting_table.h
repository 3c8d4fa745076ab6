// The starting correction table of a step-2 run: every device whose tag is missing or guessed, with empty
// manual_tag and note cells for the engineer to fill.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// The columns of the starting table, in order.
inline constexpr std::string_view kStartingTableHeader =
    "drawing,output,id,tag,stage,class,in_library,manual_tag,note";

// A starting table made from a run report.
struct StartingTable {
  std::string
      text;  // the whole file: UTF-8 with a byte-order mark, CRLF line ends, cells as devices.csv writes them
  size_t rows = 0;                    // device rows below the header
  std::filesystem::path report_file;  // the report.json it was made from (the report's own output_dir is
                                      // not taken: a report moved or made elsewhere must not choose a place)
};

// Makes the starting table from the report.json in `report_dir` (or from `report_dir` itself when it is a
// file). Throws CorvaneError naming the report file and the cause when the report is missing, cut, no
// JSON, not of a step-2 run or holds a member of the wrong kind.
StartingTable make_starting_table(const std::filesystem::path& report_dir);

// The same from the report's text; `report_file` names it in errors.
StartingTable make_starting_table_from_json(std::string_view report_json,
                                            const std::filesystem::path& report_file);

}  // namespace corvane
