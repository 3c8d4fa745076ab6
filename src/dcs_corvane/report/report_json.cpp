// Building report.json from a recorded run: field names are documented in the README.
#include "dcs_corvane/report/report_json.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "common/files.h"
#include "dcs_corvane/report/json_text.h"
#include "dcs_corvane/report/page_entry.h"
#include "dcs_corvane/report/report_spool.h"

namespace corvane::report {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Keeps an absent text apart from a real one in the JSON: "" is written as null.
Json text_or_null(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// Percent-encodes one path segment: everything but the unreserved characters of a URL.
std::string encode_url_segment(std::string_view segment) {
  // Works byte by byte, so a character of several UTF-8 bytes gives several escapes: "中" (E4 B8
  // AD) becomes "%E4%B8%AD", and a space "%20". A "/" is escaped too, so callers must pass one
  // path part at a time. The bytes are read as unsigned because a negative value would not format
  // as two hex digits.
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

// The ordered JSON type keeps members in the order they are assigned here, so moving a line moves
// the member in the report.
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
    // Null when no native object was found, which also avoids dividing by zero. The cast makes it
    // a real division: 3 bound of 4 found gives 0.75, not 0.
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
    json["manual"] = t.manual;
    json["excluded"] = t.excluded;
    json["not_in_library"] = t.not_in_library;
    json["telemetry"] = t.telemetry;
    json["alarm_texts"] = t.alarm_texts;
    json["bars"] = t.bars;
    json["padlocks"] = t.padlocks;
    json["button_boxes"] = t.button_boxes;
    json["triangles"] = t.triangles;
    json["missing_sheets"] = t.missing_sheets;
    // Only when some file failed: the report of a whole library stays as it was.
    if (t.library_read_failures > 0) json["library_read_failures"] = t.library_read_failures;
  }
  return json;
}

Json step1_drawing_json(const Step1DrawingRecord& d) {
  Json json;
  json["file"] = d.file;
  // The step-1 output has the same file name as its input, so `file` serves for both.
  json["output"] = d.ok ? Json(d.file) : Json(nullptr);
  json["outcome"] = d.ok ? "success" : "failed";
  json["error"] = d.ok ? Json(nullptr) : Json(d.error);
  json["native_file"] = d.native_file ? Json(*d.native_file) : Json(nullptr);
  Json counts = Json::object();
  // Walks the kinds by number, so `counts` must be indexed by NativeKind. A kind with nothing
  // found still gets its entry, with zeros.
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
    // A braced list of pairs that each start with a text is taken by nlohmann as an object, so
    // each push adds one object to the array.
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

// Writes only the value; the caller has written the name through key(). Without a box the value is
// null, so the "box" member is there for every element and a reader can take null as "no
// position".
void append_box(std::string& out, const std::optional<ElementBox>& box) {
  if (!box) {
    out += "null";
    return;
  }
  out += '{';
  JsonMembers(out)
      .coordinate("x", box->x)
      .coordinate("y", box->y)
      .coordinate("width", box->w)
      .coordinate("height", box->h);
  out += '}';
}

// The annotations `resolve` takes; empty ones are left out (most are, and a large plant has many devices).
void append_annotations(std::string& out, const DeviceAnnotations& a) {
  // Holds pointers so that no annotation is copied; they are valid as long as `a` is. The order
  // here is the order in the JSON.
  const std::pair<std::string_view, const std::string*> members[] = {
      {"raw_tag", &a.raw_tag},   {"raw_scpt", &a.raw_scpt},
      {"popup", &a.popup},       {"dev_name", &a.dev_name},
      {"raw_anim", &a.raw_anim}, {"raw_domain", &a.raw_domain},
      {"gbp_udef", &a.gbp_udef}, {"default_domain", &a.default_domain}};
  out += '{';
  // One writer serves the whole loop because it remembers whether a comma is due. If the first
  // members are empty and skipped, the first one written still gets no comma; with all empty the
  // result is {}.
  JsonMembers written(out);
  for (const auto& [key, value] : members) {
    if (!value->empty()) written.string(key, *value);
  }
  out += '}';
}

// What a correction replaced: the automatic tag (and for devices its stage and class), the table's line,
// and whether the automatic answer now agrees with the correction.
void append_automatic(JsonMembers& members, const AutomaticAnswer& automatic, std::string_view tag,
                      bool device) {
  // Written even when the automatic tag is empty, since the presence of auto_tag is what tells
  // run_report_reader.cpp that a correction applied.
  members.string("auto_tag", automatic.tag);
  if (device) {
    members.string("auto_stage", automatic.stage).string("auto_class", confidence_name(automatic.confidence));
  }
  // `tag` is the tag after the correction. Automatic "A1" and corrected "A1" give true, as do two
  // empty tags; "A1" against "A2" gives false.
  members.literal("redundant", automatic.tag == tag ? "true" : "false")
      .integer("override_line", automatic.line);
}

// A single JsonMembers must write all members of the object, nested ones included, as it alone
// knows where commas belong. For "box" and "annotations" key() writes the name and the helper then
// appends the value to the same string.
void append_device(std::string& out, const DeviceRecord& device) {
  out += '{';
  JsonMembers members(out);
  // literal() takes text that is already JSON, so the script words bring their own quotes. A
  // device without a tag gets null whatever modulating_script says.
  members.string("id", device.id)
      .string("tag", device.tag)
      .string("type", device.type)
      .string("stage", device.stage)
      .string("class", confidence_name(device.confidence))
      .literal("script",
               device.tag.empty() ? "null" : (device.modulating_script ? "\"modulating\"" : "\"switch\""));
  // Left out when the record holds no answer, so that "not checked" is not mistaken for "not in
  // the library".
  if (device.in_library) members.literal("in_library", *device.in_library ? "true" : "false");
  if (device.automatic) append_automatic(members, *device.automatic, device.tag, /*device=*/true);
  append_box(members.key("box"), device.box);
  append_annotations(members.key("annotations"), device.annotations);
  out += '}';
}

void append_value_text(std::string& out, const ValueTextRecord& text) {
  out += '{';
  JsonMembers members(out);
  members.string("id", text.id)
      .string("tag", text.tag)
      .literal("kind", text.alarm ? "\"alarm\"" : "\"value\"");
  // A corrected text has no confidence of its own, so its class follows from the result: a
  // correction that leaves no tag excludes it, any other is manual. Without a correction there is
  // no class member at all.
  if (text.automatic) {
    members.literal("class", text.tag.empty() ? "\"excluded\"" : "\"manual\"");
    append_automatic(members, *text.automatic, text.tag, /*device=*/false);
  }
  append_box(members.key("box"), text.box);
  out += '}';
}

void append_bar(std::string& out, const BarRecord& bar) {
  out += '{';
  JsonMembers members(out);
  // `min` and `max` are kept as texts and written as JSON strings, not as numbers.
  members.string("id", bar.id).string("tag", bar.tag).string("min", bar.min).string("max", bar.max);
  // The same rule as for telemetry: an empty tag after a correction means excluded.
  if (bar.automatic) {
    members.literal("class", bar.tag.empty() ? "\"excluded\"" : "\"manual\"");
    append_automatic(members, *bar.automatic, bar.tag, /*device=*/false);
  }
  append_box(members.key("box"), bar.box);
  out += '}';
}

// Writes `items` as a JSON array, each with `append_item`.
template <typename Item, typename AppendItem>
void append_array(std::string& out, const std::vector<Item>& items, AppendItem append_item) {
  // `append_item` writes one whole value and no comma. An empty list gives [], so the member is
  // still an array for readers.
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    append_item(out, items[i]);
  }
  out += ']';
}

// A step-2 drawing's object of report.json and its entry in the page's data.
struct Step2DrawingText {
  // The complete object, picture link included. `page_entry` below stays empty when the text is
  // built from records and no page is wanted.
  std::string object;
  std::string page_entry;
};

// A step-2 drawing's text, from the run's spool or else from its records (its page entry only for a page).
Step2DrawingText step2_drawing_text(const Step2DrawingRecord& d, ReportSpool* spool,
                                    const fs::path& report_dir, bool for_page) {
  // The link depends on the report folder, so it is made here and set between the two prepared
  // parts. It needs only out_path, which release_drawing_records leaves in place. Dumping it as
  // JSON adds the quotes, or gives null for a failed drawing.
  const std::string picture = dump_json_text(
      d.ok ? Json(relative_file_url(report_dir, path_from_utf8(d.result.out_path))) : Json(nullptr));
  Step2DrawingText text;
  // A spooled drawing may have had its element records freed, so its text must come from the spool
  // and not be built again. `spool` must not be null here.
  if (d.spooled) {
    text.object = spool->read_json(d.spooled->json_before_picture);
    text.object += picture;
    text.object += spool->read_json(d.spooled->json_after_picture);
    // Read in any case: the spool is read in order.
    text.page_entry = spool->read_json(d.spooled->page_entry);
    return text;
  }
  // Without a spool the records are still needed in full, and the same function that prepares
  // spooled text makes the text now, so both ways give the same object.
  const PreparedDrawingText prepared = prepare_step2_json(d);
  text.object = prepared.json_before_picture + picture + prepared.json_after_picture;
  if (for_page) text.page_entry = prepare_page_entry(d);
  return text;
}

Json overrides_json(const std::optional<OverridesSummary>& overrides) {
  // Null says that the run had no correction summary; a summary whose corrections were all used
  // gives an object with an empty "unused" list.
  if (!overrides) return nullptr;
  Json unused = Json::array();
  for (const UnusedCorrection& row : overrides->unused) {
    unused.push_back({{"line", row.line}, {"drawing", row.drawing}, {"id", row.id}, {"reason", row.reason}});
  }
  Json json;
  json["file"] = overrides->file;
  json["rows"] = overrides->rows;
  json["applied"] = overrides->applied;
  json["unused"] = std::move(unused);
  return json;
}

// Shared by the added and the removed devices, so both lists have the same members.
Json listed_devices_json(const std::vector<ListedDevice>& devices) {
  Json list = Json::array();
  for (const ListedDevice& d : devices) {
    list.push_back({{"drawing", d.drawing}, {"id", d.id}, {"tag", d.tag}, {"class", d.confidence}});
  }
  return list;
}

Json changes_json(const RunChanges* changes) {
  // Null means no comparison was given; a comparison without differences gives an object with
  // three empty lists.
  if (changes == nullptr) return nullptr;
  Json changed = Json::array();
  for (const ChangedDevice& d : changes->changed) {
    changed.push_back({{"drawing", d.drawing},
                       {"id", d.id},
                       {"old_tag", d.old_tag},
                       {"new_tag", d.new_tag},
                       {"old_class", d.old_class},
                       {"new_class", d.new_class}});
  }
  Json json;
  json["previous_finished_at"] = changes->previous_finished_at;
  json["changed"] = std::move(changed);
  json["added"] = listed_devices_json(changes->added);
  json["removed"] = listed_devices_json(changes->removed);
  return json;
}

}  // namespace

// Gives code outside this file the same device text as report.json has, so the two cannot drift
// apart.
void append_device_json(std::string& out, const DeviceRecord& device) { append_device(out, device); }

// Returns two fragments, neither of them valid JSON alone: the first ends after "picture": and the
// second starts with a comma. Only with a JSON value between them do they form the drawing's
// object. The other parts of the returned text are left for the caller to fill.
PreparedDrawingText prepare_step2_json(const Step2DrawingRecord& d) {
  const InjectionResult& r = d.result;
  PreparedDrawingText text;
  // {"file":…,"output":…,"outcome":…,"error":…,"picture":  — the link follows when the report is written.
  std::string& before = text.json_before_picture;
  before += '{';
  JsonMembers head(before);
  // Both branches write the same three members, so readers find output, outcome and error in any
  // drawing; what does not apply is null.
  head.string("file", d.file);
  if (d.ok) {
    head.string("output", r.file).literal("outcome", "\"success\"").literal("error", "null");
  } else {
    head.literal("output", "null").literal("outcome", "\"failed\"").string("error", d.error);
  }
  head.key("picture");

  // ,"view_box":…,"clutter":{…}}
  std::string& after = text.json_after_picture;
  // A rough size to spare repeated growth, not a limit: 10 devices with 20 texts and bars reserve
  // 256 + 3200 + 1920 = 5376 bytes.
  after.reserve(256 + 320 * r.devices.size() + 96 * (r.value_texts.size() + r.bars.size()));
  // Tells the writer that members came before, although this string is empty: the link precedes it
  // in the finished object, so "view_box" needs its comma.
  JsonMembers tail(after, /*after_others=*/true);
  tail.string_or_null("view_box", r.view_box)
      .string_or_null("width", r.width)
      .string_or_null("height", r.height);
  append_array(tail.key("devices"), r.devices, append_device);
  append_array(tail.key("telemetry"), r.value_texts, append_value_text);
  append_array(tail.key("bars"), r.bars, append_bar);
  // Appends go on in the same text, so this nested object needs a writer of its own, whose first
  // member takes no comma.
  std::string& clutter = tail.key("clutter");
  clutter += '{';
  JsonMembers(clutter)
      .integer("padlocks", r.deleted_padlocks)
      .integer("button_boxes", r.deleted_button_boxes)
      .integer("triangles", r.deleted_triangles);
  // The first brace closes "clutter", the second the drawing opened in the other fragment.
  after += "}}";
  return text;
}

// For a report in /p/2-report and a target /p/2/a b.svg the result is "../2/a%20b.svg". Both paths
// are made absolute and normalised first, as lexically_relative compares the parts as text and
// does not look at the disk.
std::string relative_file_url(const fs::path& from_dir, const fs::path& target) {
  // Selects the overload of absolute() that reports a failure here instead of throwing.
  std::error_code ec;
  const fs::path from = fs::absolute(from_dir, ec).lexically_normal();
  const fs::path to = fs::absolute(target, ec).lexically_normal();
  const fs::path relative = to.lexically_relative(from);
  std::string url;
  if (relative.empty()) {
    // No relative way (another drive): an absolute file URL.
    url = "file://";
    if (!to.root_name().empty()) url += "/";
    for (const fs::path& part : to.relative_path()) {
      url += '/';
      url += encode_url_segment(path_to_utf8(part));
    }
    return url;
  }
  // Parts are encoded one at a time and joined with "/", whatever separator the platform uses. A
  // ".." passes unchanged because dots are not escaped.
  for (const fs::path& part : relative) {
    if (!url.empty()) url += "/";
    url += encode_url_segment(path_to_utf8(part));
  }
  return url;
}

// The text leaves in pieces and in order: head members, the drawings, tail members. `page` and
// `changes` may be null.
void emit_report_json(const RunReport& report, const fs::path& report_dir, const TextSink& sink,
                      const ReportPageSinks* page, const RunChanges* changes) {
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
  // In either step the tail gets at least one member. The closing of the report relies on that,
  // since only the last tail member is written without a comma.
  if (report.step == Step::kStep1) {
    tail["unused_native_files"] = report.unused_native_files;
  } else {
    Json sheets = Json::array();
    for (const MissingSheet& s : report.missing_sheets) {
      sheets.push_back({{"drop", s.drop}, {"sheet", s.sheet}, {"first_named_by", s.first_named_by}});
    }
    tail["missing_sheets"] = std::move(sheets);
    // The member is left out when no library file failed, in line with the count in the totals.
    if (!report.library_read_failures.empty()) {
      Json failures = Json::array();
      for (const LibraryReadFailure& f : report.library_read_failures) {
        failures.push_back({{"file", f.file}, {"cause", f.cause}});
      }
      tail["library_read_failures"] = std::move(failures);
    }
    tail["overrides"] = overrides_json(report.overrides);
    tail["changes"] = changes_json(changes);
  }

  // One compact text, a top-level member or a drawing a line, serves both report.json and the page (which
  // takes each step-2 drawing's short entry and puts its object in a file of its own): the report is never
  // held as one JSON tree, and each drawing is turned into text once.
  auto both = [&](const std::string& text) {
    // For text that is the same in the report and the page's data; what differs goes to each of
    // them separately.
    sink(text);
    if (page) page->data(text);
  };
  auto member = [&](const std::string& key, const Json& value, bool last) {
    // Dumping the key as a JSON value gives it its quotes and escapes.
    both(dump_json_text(Json(key)) + ":" + dump_json_text(value) + (last ? "\n" : ",\n"));
  };
  ReportSpool* spool = report.spool.get();
  // Must come before the first read. From here on the drawings have to be taken by rising index,
  // as the spool is read in order.
  if (spool) spool->start_reading();
  both("{\n");
  // Every head member ends with a comma because "drawings" always follows.
  for (const auto& [key, value] : head.items()) member(key, value, false);
  const size_t count = report.step == Step::kStep1 ? report.step1.size() : report.step2.size();
  // With no drawings the loop below never runs to close the array, so it is opened and closed
  // here.
  both(count == 0 ? "\"drawings\":[],\n" : "\"drawings\":[\n");
  for (size_t i = 0; i < count; ++i) {
    // The last drawing's ending also closes the array: with two drawings the first ends in a comma
    // and the second in the bracket line.
    const char* end = i + 1 < count ? ",\n" : "\n],\n";
    if (report.step == Step::kStep1) {
      both(dump_json_text(step1_drawing_json(report.step1[i])) + end);
      continue;
    }
    const Step2DrawingText text = step2_drawing_text(report.step2[i], spool, report_dir, page != nullptr);
    sink(text.object + end);
    if (page) {
      // Passed without `end`, since here the object stands by itself and is not an array item. The
      // short entry on the next line does take `end`, which keeps the page's array closed in step
      // with the report's.
      page->drawing(i, text.object);
      page->data(text.page_entry + end);
    }
  }
  // Counts down to find the last member: with three members `left` becomes 2, 1 and 0, and only
  // the third is written without a comma.
  size_t left = tail.size();
  for (const auto& [key, value] : tail.items()) member(key, value, --left == 0);
  both("}\n");
}

}  // namespace corvane::report
