// Compares a step-2 run with the report it replaces, device by device.
#include "dcs_corvane/report/run_changes.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/csv_records.h"
#include "common/files.h"
#include "common/platform/files.h"
#include "common/text.h"

namespace corvane::report {
namespace {

using Json = nlohmann::json;

// A device of the earlier report.
struct EarlierDevice {
  std::string tag;
  std::string confidence;
  bool seen = false;  // met again in the new run
};

// The earlier report's devices of one drawing, by id (a repeated id is told apart by its occurrence).
struct EarlierDrawing {
  std::vector<std::string> order;  // keys in report order, for the removed list
  std::unordered_map<std::string, EarlierDevice> devices;
};

// The key of the n-th device with one id in a drawing: its id, and "#n" for repeats.
std::string occurrence_key(const std::string& id, std::unordered_map<std::string, int>& seen) {
  const int n = seen[id]++;
  return n == 0 ? id : id + "#" + std::to_string(n);
}

// A cell as the report meant it: devices.csv puts an apostrophe before a cell that a spreadsheet would
// take for a formula.
std::string unquoted_cell(const std::string& cell) {
  const bool formula = cell.size() > 1 && cell[0] == '\'' &&
                       (cell[1] == '=' || cell[1] == '+' || cell[1] == '-' || cell[1] == '@' ||
                        cell[1] == '\t' || cell[1] == '\r');
  return formula ? cell.substr(1) : cell;
}

// The earlier report's head: its step and when it finished. report.json writes one top-level member a line,
// so the head is read line by line up to the drawings, without parsing the whole report.
struct EarlierHead {
  std::string step;
  std::string finished_at;
};

std::optional<EarlierHead> read_earlier_head(const std::filesystem::path& previous_json) {
  std::ifstream in(platform::extended_length_path(previous_json), std::ios::binary);
  if (!in) return std::nullopt;
  EarlierHead head;
  std::string line;
  for (int n = 0; n < 64 && std::getline(in, line); ++n) {
    if (line.starts_with("\"drawings\":")) break;
    for (auto [key, value] :
         {std::pair{"\"step\":", &head.step}, std::pair{"\"finished_at\":", &head.finished_at}}) {
      if (!line.starts_with(key)) continue;
      if (line.ends_with(",")) line.pop_back();
      const Json member = Json::parse("{" + line + "}", nullptr, /*allow_exceptions=*/false);
      if (member.is_object() && member.begin()->is_string()) *value = member.begin()->get<std::string>();
    }
  }
  return head;
}

// The earlier report's devices, from its devices.csv (drawing, id, tag and class of every device).
std::unordered_map<std::string, EarlierDrawing> earlier_drawings(const std::filesystem::path& previous_csv,
                                                                 std::vector<std::string>& drawing_order) {
  std::unordered_map<std::string, EarlierDrawing> drawings;
  std::string text = read_file_bytes(previous_csv);
  std::string_view rest(text);
  if (rest.starts_with(kUtf8ByteOrderMark)) rest.remove_prefix(kUtf8ByteOrderMark.size());
  CsvReader reader(rest);
  CsvRecord record;
  if (!reader.next(record)) return drawings;
  const std::vector<std::string> header = record.fields;
  auto column = [&header](std::string_view name) {
    return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const size_t drawing_at = column("drawing"), id_at = column("id"), tag_at = column("tag"),
               class_at = column("class");
  const size_t needed = std::max({drawing_at, id_at, tag_at, class_at});
  if (needed >= header.size()) return drawings;  // not a step-2 devices table
  std::unordered_map<std::string, std::unordered_map<std::string, int>> seen;
  while (reader.next(record)) {
    if (record.fields.size() <= needed) continue;
    const std::string file = unquoted_cell(record.fields[drawing_at]);
    auto [it, inserted] = drawings.try_emplace(file);
    if (inserted) drawing_order.push_back(file);
    std::string key = occurrence_key(unquoted_cell(record.fields[id_at]), seen[file]);
    if (it->second.devices
            .try_emplace(key, EarlierDevice{unquoted_cell(record.fields[tag_at]),
                                            unquoted_cell(record.fields[class_at])})
            .second)
      it->second.order.push_back(std::move(key));
  }
  return drawings;
}

// The id of an occurrence key ("g3#1" -> "g3").
std::string id_of_key(const std::string& key) {
  const size_t hash = key.rfind('#');
  return hash == std::string::npos ? key : key.substr(0, hash);
}

}  // namespace

std::optional<RunChanges> compare_with_previous(const RunReport& report,
                                                const std::filesystem::path& previous_json) {
  const std::filesystem::path previous_csv = previous_json.parent_path() / "devices.csv";
  if (report.step != Step::kStep2 || !path_exists(previous_json) || !path_exists(previous_csv))
    return std::nullopt;
  RunChanges changes;
  std::unordered_map<std::string, EarlierDrawing> drawings;
  std::vector<std::string> drawing_order;
  try {
    const std::optional<EarlierHead> head = read_earlier_head(previous_json);
    if (!head || head->step != "step2") return std::nullopt;
    changes.previous_finished_at = head->finished_at;
    drawings = earlier_drawings(previous_csv, drawing_order);
  } catch (const std::bad_alloc&) {
    throw;  // not a report to leave uncompared: the writing says memory ran out
  } catch (const std::exception&) {
    return std::nullopt;
  }
  for (const Step2DrawingRecord& d : report.step2) {
    EarlierDrawing* before = nullptr;
    if (auto it = drawings.find(d.file); it != drawings.end()) before = &it->second;
    std::unordered_map<std::string, int> seen;
    for (const DeviceOutcome& device : d.outcomes) {
      const std::string key = occurrence_key(device.id, seen);
      EarlierDevice* old = nullptr;
      if (before) {
        if (auto it = before->devices.find(key); it != before->devices.end()) old = &it->second;
      }
      if (old == nullptr) {
        changes.added.push_back({d.file, device.id, device.tag, device.confidence});
        continue;
      }
      old->seen = true;
      if (old->tag != device.tag || old->confidence != device.confidence) {
        changes.changed.push_back(
            {d.file, device.id, old->tag, device.tag, old->confidence, device.confidence});
      }
    }
  }
  // Removed: in the earlier report's order of drawings and devices.
  for (const std::string& file : drawing_order) {
    const EarlierDrawing& drawing = drawings.at(file);
    for (const std::string& key : drawing.order) {
      const EarlierDevice& old = drawing.devices.at(key);
      if (!old.seen) changes.removed.push_back({file, id_of_key(key), old.tag, old.confidence});
    }
  }
  return changes;
}

}  // namespace corvane::report
