// Building report.json from a recorded run: field names are documented in the README.
#include "dcs_corvane/report_json.h"

#include <fmt/format.h>

#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/files.h"
#include "dcs_corvane/report_json_text.h"
#include "dcs_corvane/report_spool.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Stands for an empty script or label of an unbound native object, so that a reader of the report
// finds null instead of "".
Json text_or_null(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// Compact JSON text with Chinese unescaped and stray bytes replaced.
std::string dump_text(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Percent-encodes one path segment: everything but the unreserved characters of a URL.
std::string encode_url_segment(std::string_view segment) {
  // Takes one segment at a time, since a "/" would be encoded as %2F too. It works on UTF-8 bytes,
  // so one Chinese character gives three escapes. The bytes are unsigned because those above 0x7F
  // would be negative in a signed char and spoil the two-digit hex.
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

// The first three members are common to both steps; the rest depend on the step, so a reader must
// look at "step" before it expects the others.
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
    // A fraction, not a percentage: 199 bound of 200 found gives 0.995. The cast prevents integer
    // division, which would give 0 here, and a run without native objects gets null instead of a
    // division by zero.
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
  // The translator writes its output under the display's own name in the output folder, so the
  // input name serves for both.
  json["output"] = d.ok ? Json(d.file) : Json(nullptr);
  json["outcome"] = d.ok ? "success" : "failed";
  json["error"] = d.ok ? Json(nullptr) : Json(d.error);
  json["native_file"] = d.native_file ? Json(*d.native_file) : Json(nullptr);
  Json counts = Json::object();
  // Walks the kinds by their enum value, which is also their index in counts. A kind with nothing
  // found is still written, with zeros.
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

// An element without a recorded box still gets the "box" member, as null, because the callers have
// already written the key.
void append_box(std::string& out, const std::optional<ElementBox>& box) {
  if (!box) {
    out += "null";
    return;
  }
  out += "{\"x\":";
  append_json_coordinate(out, box->x);
  out += ",\"y\":";
  append_json_coordinate(out, box->y);
  out += ",\"width\":";
  append_json_coordinate(out, box->w);
  out += ",\"height\":";
  append_json_coordinate(out, box->h);
  out += '}';
}

// The annotations `resolve` takes; empty ones are left out (most are, and a large plant has many devices).
void append_annotations(std::string& out, const DeviceAnnotations& a) {
  // Pointers, so that no annotation text is copied. The keys go out unescaped below, so a new one
  // must hold no quote, backslash or control character.
  const std::pair<std::string_view, const std::string*> members[] = {
      {"raw_tag", &a.raw_tag},   {"raw_scpt", &a.raw_scpt},
      {"popup", &a.popup},       {"dev_name", &a.dev_name},
      {"raw_anim", &a.raw_anim}, {"raw_domain", &a.raw_domain},
      {"gbp_udef", &a.gbp_udef}, {"default_domain", &a.default_domain}};
  out += '{';
  // Tells whether a comma is due; the index can't, because empty members are skipped. With only
  // popup set the result is {"popup":"..."}, with none set it is {}.
  bool first = true;
  for (const auto& [key, value] : members) {
    if (value->empty()) continue;
    if (!first) out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
    append_json_string(out, *value);
  }
  out += '}';
}

void append_device(std::string& out, const DeviceRecord& device) {
  out += "{\"id\":";
  append_json_string(out, device.id);
  out += ",\"tag\":";
  append_json_string(out, device.tag);
  out += ",\"type\":";
  append_json_string(out, device.type);
  out += ",\"stage\":";
  append_json_string(out, device.stage);
  out += ",\"class\":";
  append_json_string(out, confidence_name(device.confidence));
  out += ",\"script\":";
  // The script kind means something only for a device with a tag; without one it is null, whatever
  // modulating_script holds.
  out += device.tag.empty() ? "null" : (device.modulating_script ? "\"modulating\"" : "\"switch\"");
  out += ",\"box\":";
  append_box(out, device.box);
  out += ",\"annotations\":";
  append_annotations(out, device.annotations);
  out += '}';
}

void append_value_text(std::string& out, const ValueTextRecord& text) {
  out += "{\"id\":";
  append_json_string(out, text.id);
  out += ",\"tag\":";
  append_json_string(out, text.tag);
  out += text.alarm ? ",\"kind\":\"alarm\",\"box\":" : ",\"kind\":\"value\",\"box\":";
  append_box(out, text.box);
  out += '}';
}

// min and max are written as JSON strings, just as the record holds them, not as numbers.
void append_bar(std::string& out, const BarRecord& bar) {
  out += "{\"id\":";
  append_json_string(out, bar.id);
  out += ",\"tag\":";
  append_json_string(out, bar.tag);
  out += ",\"min\":";
  append_json_string(out, bar.min);
  out += ",\"max\":";
  append_json_string(out, bar.max);
  out += ",\"box\":";
  append_box(out, bar.box);
  out += '}';
}

// Writes `items` as a JSON array, each with `append_item`.
template <typename Item, typename AppendItem>
void append_array(std::string& out, const std::vector<Item>& items, AppendItem append_item) {
  // The comma goes before each item but the first, so an empty list gives "[]" and no comma
  // trails.
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    append_item(out, items[i]);
  }
  out += ']';
}

// A step-2 drawing's line of report.json, from its text in the run's spool or else from its records.
std::string step2_drawing_text(const Step2DrawingRecord& d, ReportSpool* spool, const fs::path& report_dir) {
  // The link depends on the report's folder, which the prepared text does not know, so it is made
  // here and set between the two halves. A failed drawing gets null.
  const std::string picture =
      dump_text(d.ok ? Json(relative_file_url(report_dir, path_from_utf8(d.result.out_path))) : Json(nullptr));
  // The reads pass only sizes, no positions, so they must follow the order of the parts in the
  // spool: first half, then second, drawing after drawing. A drawing with spooled set needs a
  // non-null spool.
  if (d.spooled) {
    std::string text = spool->read_json(d.spooled->json_before_picture);
    text += picture;
    text += spool->read_json(d.spooled->json_after_picture);
    return text;
  }
  // Uses the same builder as the spooled text, so both ways give the same form of object.
  const PreparedDrawingText text = prepare_step2_json(d);
  return text.json_before_picture + picture + text.json_after_picture;
}

}  // namespace

// Fills just the two JSON halves, neither of which is valid JSON alone. It reads the per-element
// records, so it has to run before they are freed.
PreparedDrawingText prepare_step2_json(const Step2DrawingRecord& d) {
  const InjectionResult& r = d.result;
  PreparedDrawingText text;
  std::string& before = text.json_before_picture;
  before += "{\"file\":";
  append_json_string(before, d.file);
  before += ",\"output\":";
  if (d.ok) {
    append_json_string(before, r.file);
  } else {
    before += "null";
  }
  before += d.ok ? ",\"outcome\":\"success\",\"error\":null" : ",\"outcome\":\"failed\",\"error\":";
  if (!d.ok) append_json_string(before, d.error);
  before += ",\"picture\":";

  std::string& after = text.json_after_picture;
  // A size estimate that spares regrowth, not a limit: 10 devices with 20 value texts and bars
  // reserve 256 + 3200 + 1920 = 5376 bytes.
  after.reserve(256 + 320 * r.devices.size() + 96 * (r.value_texts.size() + r.bars.size()));
  after += ",\"view_box\":";
  append_json_string_or_null(after, r.view_box);
  after += ",\"width\":";
  append_json_string_or_null(after, r.width);
  after += ",\"height\":";
  append_json_string_or_null(after, r.height);
  after += ",\"devices\":";
  append_array(after, r.devices, append_device);
  after += ",\"telemetry\":";
  append_array(after, r.value_texts, append_value_text);
  after += ",\"bars\":";
  append_array(after, r.bars, append_bar);
  // In a format string a doubled brace stands for one. The closing run is thus the last
  // placeholder and two braces: one ends "clutter", the other the drawing's object opened in the
  // first half.
  fmt::format_to(std::back_inserter(after), ",\"clutter\":{{\"padlocks\":{},\"button_boxes\":{},\"triangles\":{}}}}}",
                 r.deleted_padlocks, r.deleted_button_boxes, r.deleted_triangles);
  return text;
}

std::string relative_file_url(const fs::path& from_dir, const fs::path& target) {
  std::error_code ec;
  // Both paths are made absolute and normalised first, as a relative way can only be found between
  // paths of the same kind. This compares names only, so links on disk are not followed. From
  // /out/report to /out/2/a.svg it gives ../2/a.svg.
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
  // Encoding part by part keeps the separators as "/"; ".." passes unchanged because dots are
  // unreserved.
  for (const fs::path& part : relative) {
    if (!url.empty()) url += "/";
    url += encode_url_segment(path_to_utf8(part));
  }
  return url;
}

void emit_report_json(const RunReport& report, const fs::path& report_dir, const TextSink& sink) {
  // Ordered JSON keeps insertion order, so the assignments below set the order of the lines in the
  // report.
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
    // The key goes through the dump as well, which quotes it. The last member must not be followed
    // by a comma.
    sink(dump_text(Json(key)) + ":" + dump_text(value) + (last ? "\n" : ",\n"));
  };
  ReportSpool* spool = report.spool.get();
  // Must come before the first drawing is read back below.
  if (spool) spool->start_reading();
  sink("{\n");
  for (const auto& [key, value] : head.items()) member(key, value, false);
  const size_t count = report.step == Step::kStep1 ? report.step1.size() : report.step2.size();
  // An empty list is closed at once, since the closing bracket otherwise comes from the loop's
  // last pass.
  sink(count == 0 ? "\"drawings\":[],\n" : "\"drawings\":[\n");
  for (size_t i = 0; i < count; ++i) {
    const std::string drawing = report.step == Step::kStep1 ? dump_text(step1_drawing_json(report.step1[i]))
                                                            : step2_drawing_text(report.step2[i], spool, report_dir);
    const bool more = i + 1 < count;
    // With three drawings, i = 2 is the last: it ends the array and adds the comma before the tail
    // member.
    sink(drawing + (more ? ",\n" : "\n],\n"));
  }
  // Passing true is right only while tail holds a single member, as it does for either step; a
  // second one would need a comma between them.
  for (const auto& [key, value] : tail.items()) member(key, value, true);
  sink("}\n");
}

}  // namespace corvane
