// Compares a step-2 run with the report it replaces, device by device.
#include "dcs_corvane/report/run_changes.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/files.h"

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

std::string text_of(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads only what the comparison needs: the members the callback keeps; everything else (boxes,
// annotations, texts, bars) is dropped while parsing, so a large report costs little memory.
Json read_earlier_report(const std::filesystem::path& previous_json) {
  static const std::unordered_set<std::string_view> kKept = {"step",    "finished_at", "drawings", "file",
                                                             "devices", "id",          "tag",      "class"};
  const std::string text = read_file_bytes(previous_json);
  const Json::parser_callback_t keep = [](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    return event != Json::parse_event_t::key || kKept.count(parsed.get_ref<const std::string&>()) != 0;
  };
  return Json::parse(text, keep, /*allow_exceptions=*/false);
}

std::unordered_map<std::string, EarlierDrawing> earlier_drawings(const Json& report) {
  std::unordered_map<std::string, EarlierDrawing> drawings;
  auto list = report.find("drawings");
  if (list == report.end() || !list->is_array()) return drawings;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    EarlierDrawing& drawing = drawings[text_of(entry, "file")];
    auto devices = entry.find("devices");
    if (devices == entry.end() || !devices->is_array()) continue;
    std::unordered_map<std::string, int> seen;
    for (const Json& device : *devices) {
      if (!device.is_object()) continue;
      std::string key = occurrence_key(text_of(device, "id"), seen);
      if (drawing.devices.try_emplace(key, EarlierDevice{text_of(device, "tag"), text_of(device, "class")})
              .second)
        drawing.order.push_back(std::move(key));
    }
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
  if (report.step != Step::kStep2 || !path_exists(previous_json)) return std::nullopt;
  Json earlier;
  try {
    earlier = read_earlier_report(previous_json);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!earlier.is_object() || text_of(earlier, "step") != "step2") return std::nullopt;

  RunChanges changes;
  changes.previous_finished_at = text_of(earlier, "finished_at");
  std::unordered_map<std::string, EarlierDrawing> drawings = earlier_drawings(earlier);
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
  const Json& list = earlier["drawings"];
  if (!list.is_array()) return changes;
  std::unordered_set<std::string> listed;
  for (const Json& entry : list) {
    const std::string file = entry.is_object() ? text_of(entry, "file") : std::string();
    if (!listed.insert(file).second) continue;
    const EarlierDrawing& drawing = drawings[file];
    for (const std::string& key : drawing.order) {
      const EarlierDevice& old = drawing.devices.at(key);
      if (!old.seen) changes.removed.push_back({file, id_of_key(key), old.tag, old.confidence});
    }
  }
  return changes;
}

}  // namespace corvane::report
