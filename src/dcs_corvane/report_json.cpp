// Building report.json from a recorded run: field names are documented in the README.
#include "dcs_corvane/report_json.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Builds an object member by member, in order: no key look-up and no copy of an initializer list, which
// matters with thousands of devices a run.
class ObjectBuilder {
 public:
  explicit ObjectBuilder(size_t members) : json_(Json::value_t::object) {
    json_.get_ref<Json::object_t&>().reserve(members);
  }
  ObjectBuilder& add(const char* key, Json value) {
    json_.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
    return *this;
  }
  Json take() { return std::move(json_); }

 private:
  Json json_;
};

Json array_with_room(size_t size) {
  Json json(Json::value_t::array);
  json.get_ref<Json::array_t&>().reserve(size);
  return json;
}

// A whole coordinate as an integer ("120", as the drawing most often has it, and far quicker to write
// than a floating-point number), any other as the shortest text that reads back as the same number.
Json coordinate_json(double value) {
  constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
  if (value == std::trunc(value) && std::fabs(value) < kLargestExactInteger) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

Json box_json(const std::optional<ElementBox>& box) {
  if (!box) return nullptr;
  return ObjectBuilder(4)
      .add("x", coordinate_json(box->x))
      .add("y", coordinate_json(box->y))
      .add("width", coordinate_json(box->w))
      .add("height", coordinate_json(box->h))
      .take();
}

Json text_or_null(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// Compact JSON text with Chinese unescaped and stray bytes replaced.
std::string dump_text(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Percent-encodes one path segment: everything but the unreserved characters of a URL.
std::string encode_url_segment(std::string_view segment) {
  std::string out;
  for (unsigned char c : segment) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

Json totals_json(const RunReport& report) {
  const RunTotals t = report.totals();
  Json json;
  json["drawings"] = t.drawings;
  json["succeeded"] = t.succeeded;
  json["failed"] = t.failed;
  if (report.step == Step::kStep1) {
    json["native_objects"] = t.native_found;
    json["native_bound"] = t.native_bound;
    json["native_unbound"] = t.native_unbound;
    json["bind_rate"] = t.native_found == 0 ? Json(nullptr) : Json(double(t.native_bound) / t.native_found);
    json["devices_bound"] = t.devices_bound;
    json["telemetry_bound"] = t.telemetry_bound;
    json["bars_bound"] = t.bars_bound;
    json["jump_calls"] = t.jump_calls;
    json["unused_native_files"] = t.unused_native_files;
  } else {
    json["devices"] = t.devices;
    json["tagged"] = t.tagged;
    json["confirmed"] = t.confirmed;
    json["inferred"] = t.inferred;
    json["guessed"] = t.guessed;
    json["missing"] = t.missing;
    json["telemetry"] = t.telemetry;
    json["alarm_texts"] = t.alarm_texts;
    json["bars"] = t.bars;
    json["padlocks"] = t.padlocks;
    json["button_boxes"] = t.button_boxes;
    json["triangles"] = t.triangles;
    json["missing_sheets"] = t.missing_sheets;
  }
  return json;
}

Json step1_drawing_json(const Step1DrawingRecord& d) {
  Json json;
  json["file"] = d.file;
  json["output"] = d.ok ? Json(d.file) : Json(nullptr);
  json["outcome"] = d.ok ? "success" : "failed";
  json["error"] = d.ok ? Json(nullptr) : Json(d.error);
  json["native_file"] = d.native_file ? Json(*d.native_file) : Json(nullptr);
  Json counts = Json::object();
  for (size_t k = 0; k < kNativeKindCount; ++k) {
    const NativeKindCount& c = d.native_use.counts[k];
    counts[std::string(native_kind_name(static_cast<NativeKind>(k)))] = {{"found", c.found},
                                                                         {"bound", c.bound}};
  }
  json["native_objects"] = std::move(counts);
  json["devices_bound"] = d.devices;
  json["telemetry_bound"] = d.telemetry;
  json["bars_bound"] = d.bars;
  json["jump_calls"] = d.jump_calls;
  Json unbound = Json::array();
  for (const UnboundNativeObject& o : d.native_use.unbound) {
    unbound.push_back({{"kind", native_kind_name(o.kind)},
                       {"name", o.name},
                       {"script", text_or_null(o.script)},
                       {"label", text_or_null(o.label)},
                       {"x", o.x},
                       {"y", o.y}});
  }
  json["unbound"] = std::move(unbound);
  return json;
}

// The annotations `resolve` takes; empty ones are left out (most are, and a large plant has many devices).
Json annotations_json(const DeviceAnnotations& a) {
  Json json(Json::value_t::object);
  const std::pair<const char*, const std::string*> members[] = {
      {"raw_tag", &a.raw_tag},   {"raw_scpt", &a.raw_scpt},
      {"popup", &a.popup},       {"dev_name", &a.dev_name},
      {"raw_anim", &a.raw_anim}, {"raw_domain", &a.raw_domain},
      {"gbp_udef", &a.gbp_udef}, {"default_domain", &a.default_domain}};
  for (const auto& [key, value] : members) {
    if (!value->empty()) json.get_ref<Json::object_t&>().emplace_back(key, *value);
  }
  return json;
}

Json step2_drawing_json(const Step2DrawingRecord& d, const fs::path& report_dir) {
  const InjectionResult& r = d.result;
  Json json;
  json["file"] = d.file;
  json["output"] = d.ok ? Json(r.file) : Json(nullptr);
  json["outcome"] = d.ok ? "success" : "failed";
  json["error"] = d.ok ? Json(nullptr) : Json(d.error);
  json["picture"] = d.ok ? Json(relative_file_url(report_dir, path_from_utf8(r.out_path))) : Json(nullptr);
  json["view_box"] = text_or_null(r.view_box);
  json["width"] = text_or_null(r.width);
  json["height"] = text_or_null(r.height);
  Json devices = array_with_room(r.devices.size());
  for (const DeviceRecord& device : r.devices) {
    devices.push_back(
        ObjectBuilder(8)
            .add("id", device.id)
            .add("tag", device.tag)
            .add("type", device.type)
            .add("stage", device.stage)
            .add("class", confidence_name(device.confidence))
            .add("script", device.tag.empty() ? Json(nullptr) : Json(device.modulating_script ? "modulating" : "switch"))
            .add("box", box_json(device.box))
            .add("annotations", annotations_json(device.annotations))
            .take());
  }
  json["devices"] = std::move(devices);
  Json telemetry = array_with_room(r.value_texts.size());
  for (const ValueTextRecord& text : r.value_texts) {
    telemetry.push_back(ObjectBuilder(4)
                            .add("id", text.id)
                            .add("tag", text.tag)
                            .add("kind", text.alarm ? "alarm" : "value")
                            .add("box", box_json(text.box))
                            .take());
  }
  json["telemetry"] = std::move(telemetry);
  Json bars = array_with_room(r.bars.size());
  for (const BarRecord& bar : r.bars) {
    bars.push_back(ObjectBuilder(5)
                       .add("id", bar.id)
                       .add("tag", bar.tag)
                       .add("min", bar.min)
                       .add("max", bar.max)
                       .add("box", box_json(bar.box))
                       .take());
  }
  json["bars"] = std::move(bars);
  json["clutter"] = {{"padlocks", r.deleted_padlocks},
                     {"button_boxes", r.deleted_button_boxes},
                     {"triangles", r.deleted_triangles}};
  return json;
}

}  // namespace

std::string relative_file_url(const fs::path& from_dir, const fs::path& target) {
  std::error_code ec;
  const fs::path from = fs::absolute(from_dir, ec).lexically_normal();
  const fs::path to = fs::absolute(target, ec).lexically_normal();
  const fs::path relative = to.lexically_relative(from);
  std::string url;
  if (relative.empty()) {
    // No relative way (another drive): an absolute file URL.
    url = "file://";
    if (!to.root_name().empty()) url += "/";
    for (const fs::path& part : to.relative_path()) url += "/" + encode_url_segment(path_to_utf8(part));
    return url;
  }
  for (const fs::path& part : relative) {
    if (!url.empty()) url += "/";
    url += encode_url_segment(path_to_utf8(part));
  }
  return url;
}

void emit_report_json(const RunReport& report, const fs::path& report_dir, const TextSink& sink) {
  Json head;
  head["format"] = 1;
  head["step"] = report.step == Step::kStep1 ? "step1" : "step2";
  head["input_dir"] = report.input_dir;
  head["output_dir"] = report.output_dir;
  if (report.step == Step::kStep1) {
    head["native_dir"] = report.native_dir;
  } else {
    head["sama_dir"] = report.sama_dir;
    head["prefix"] = report.prefix;
  }
  head["finished_at"] = report.finished_at;
  head["seconds"] = report.seconds;
  head["totals"] = totals_json(report);

  Json tail;
  if (report.step == Step::kStep1) {
    tail["unused_native_files"] = report.unused_native_files;
  } else {
    Json sheets = Json::array();
    for (const MissingSheet& s : report.missing_sheets) {
      sheets.push_back({{"drop", s.drop}, {"sheet", s.sheet}, {"first_named_by", s.first_named_by}});
    }
    tail["missing_sheets"] = std::move(sheets);
  }

  // One compact text, a top-level member or a drawing a line, serves both report.json and the page: the
  // report is never held as one JSON tree, and each drawing is turned into text once.
  auto member = [&](const std::string& key, const Json& value, bool last) {
    sink(dump_text(Json(key)) + ":" + dump_text(value) + (last ? "\n" : ",\n"));
  };
  sink("{\n");
  for (const auto& [key, value] : head.items()) member(key, value, false);
  const size_t count = report.step == Step::kStep1 ? report.step1.size() : report.step2.size();
  sink(count == 0 ? "\"drawings\":[],\n" : "\"drawings\":[\n");
  for (size_t i = 0; i < count; ++i) {
    const Json drawing = report.step == Step::kStep1 ? step1_drawing_json(report.step1[i])
                                                     : step2_drawing_json(report.step2[i], report_dir);
    const bool more = i + 1 < count;
    sink(dump_text(drawing) + (more ? ",\n" : "\n],\n"));
  }
  for (const auto& [key, value] : tail.items()) member(key, value, true);
  sink("}\n");
}

}  // namespace corvane
