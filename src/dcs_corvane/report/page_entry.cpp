// The page lists only what needs a person, so its size follows the open devices, not the plant's size.
#include "dcs_corvane/report/page_entry.h"

#include <array>
#include <string_view>

#include "dcs_corvane/report/json_text.h"
#include "dcs_corvane/report/report_json.h"

namespace corvane::report {
namespace {

// The classes the drawings table counts, in the order of their columns.
constexpr std::array<std::string_view, 6> kClasses = {"confirmed", "inferred", "guessed",
                                                      "missing",   "manual",   "excluded"};

void append_counts(std::string& out, const InjectionResult& r) {
  std::array<long long, kClasses.size()> classes{};
  for (const DeviceRecord& device : r.devices) {
    const std::string_view name = confidence_name(device.confidence);
    // Classes are matched by name, so kClasses has to spell them as confidence_name does; a device
    // whose name is not listed would count under "devices" alone.
    for (size_t k = 0; k < kClasses.size(); ++k) classes[k] += name == kClasses[k] ? 1 : 0;
  }
  long long alarms = 0;
  for (const ValueTextRecord& text : r.value_texts) alarms += text.alarm ? 1 : 0;
  out += '{';
  JsonMembers counts(out);
  counts.integer("devices", static_cast<long long>(r.devices.size()));
  for (size_t k = 0; k < kClasses.size(); ++k) counts.integer(kClasses[k], classes[k]);
  // Alarm texts are counted apart from telemetry: 10 value texts with 3 alarms give telemetry 7
  // and alarm_texts 3.
  counts.integer("telemetry", static_cast<long long>(r.value_texts.size()) - alarms)
      .integer("alarm_texts", alarms)
      .integer("bars", static_cast<long long>(r.bars.size()));
  out += '}';
}

}  // namespace

bool needs_attention(const DeviceRecord& device) {
  const bool sure = device.confidence == ResolutionConfidence::kConfirmed ||
                    device.confidence == ResolutionConfidence::kInferred;
  // An empty in_library compares unequal to false, so a device without a library verdict is not
  // listed on that ground.
  return !sure || device.in_library == false;
}

std::string prepare_page_entry(const Step2DrawingRecord& d) {
  const InjectionResult& r = d.result;
  std::string out;
  out += '{';
  JsonMembers entry(out);
  entry.string("file", d.file);
  if (d.ok) {
    entry.string("output", r.file).literal("outcome", "\"success\"").literal("error", "null");
  } else {
    entry.literal("output", "null").literal("outcome", "\"failed\"").string("error", d.error);
  }
  // Counts cover the whole drawing, while the "open" list below holds just the devices that need
  // attention.
  append_counts(entry.key("counts"), r);
  // key() returns out itself, so open and out are the same string; the closing "]}" below
  // therefore ends the array and then the entry.
  std::string& open = entry.key("open");
  open += '[';
  bool first = true;
  for (const DeviceRecord& device : r.devices) {
    if (!needs_attention(device)) continue;
    if (!first) open += ',';
    first = false;
    append_device_json(open, device);
  }
  out += "]}";
  return out;
}

}  // namespace corvane::report
