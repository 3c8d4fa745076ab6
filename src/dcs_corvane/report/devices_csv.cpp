// Writing devices.csv: the device rows of a step-2 run or the unbound native objects of a step-1 run.
#include "dcs_corvane/report/devices_csv.h"

#include <fmt/format.h>

#include <iterator>
#include <optional>

#include "common/text.h"
#include "dcs_corvane/report/report_spool.h"

namespace corvane::report {
namespace {

// Appends one CSV row field by field; the row ends with CR LF, as spreadsheets expect.
class CsvRow {
 public:
  // Holds a reference to the caller's string, so that string must outlive the row.
  explicit CsvRow(std::string& out) : out_(out) {}
  // The line end is written by the destructor, so a row must go out of scope before its text is
  // emitted; the loops below declare one per iteration for that reason.
  ~CsvRow() { out_ += "\r\n"; }
  CsvRow(const CsvRow&) = delete;
  CsvRow& operator=(const CsvRow&) = delete;

  CsvRow& text(std::string_view value) {
    separate();
    append_csv_text_field(out_, value);
    return *this;
  }
  // Numbers in the shortest form that reads back the same; nothing for an absent value.
  CsvRow& number(std::optional<double> value) {
    // Bypasses append_csv_text_field, so a negative coordinate such as -12.5 stays a number, where
    // the text path would put an apostrophe before it. An absent value still takes its comma,
    // which keeps the later columns in place.
    separate();
    if (value) fmt::format_to(std::back_inserter(out_), "{}", *value);
    return *this;
  }
  CsvRow& box(const std::optional<ElementBox>& box) {
    // An absent box becomes four empty cells.
    number(box ? std::optional(box->x) : std::nullopt).number(box ? std::optional(box->y) : std::nullopt);
    return number(box ? std::optional(box->w) : std::nullopt)
        .number(box ? std::optional(box->h) : std::nullopt);
  }

 private:
  void separate() {
    if (!first_) out_.push_back(',');
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

void emit_step2_csv(const RunReport& report, const TextSink& emit) {
  emit(
      "drawing,output,id,tag,type,stage,class,script,x,y,width,height,raw_tag,raw_scpt,popup,dev_name,"
      "raw_anim,raw_domain,gbp_udef,default_domain,in_library,auto_tag,auto_stage,auto_class\r\n");
  if (report.spool) report.spool->start_reading();
  std::string out;
  for (const Step2DrawingRecord& d : report.step2) {
    if (!d.ok) continue;
    // A spooled drawing's rows are read back, not rebuilt, because release_drawing_records may
    // have emptied its records. Such a drawing needs report.spool to be set.
    if (d.spooled) {
      emit(report.spool->read_csv(d.spooled->csv_rows));
      continue;
    }
    // clear() leaves the capacity in place in practice, so one buffer serves the drawings in turn.
    out.clear();
    append_step2_csv_rows(d, out);
    emit(out);
  }
}

void emit_step1_csv(const RunReport& report, const TextSink& emit) {
  emit("drawing,native_file,kind,name,script,label,x,y\r\n");
  std::string out;
  for (const Step1DrawingRecord& d : report.step1) {
    if (!d.ok) continue;
    out.clear();
    for (const UnboundNativeObject& o : d.native_use.unbound) {
      CsvRow row(out);
      // A drawing without a native file gets an empty second cell.
      row.text(d.file).text(d.native_file ? std::string_view(*d.native_file) : std::string_view());
      row.text(native_kind_name(o.kind)).text(o.name).text(o.script).text(o.label).number(o.x).number(o.y);
    }
    emit(out);
  }
}

}  // namespace

void append_step2_csv_rows(const Step2DrawingRecord& d, std::string& out) {
  if (!d.ok) return;
  for (const DeviceRecord& device : d.result.devices) {
    const DeviceAnnotations& a = device.annotations;
    // An untagged device gets an empty script cell, whatever modulating_script says.
    const std::string_view script =
        device.tag.empty() ? std::string_view() : (device.modulating_script ? "modulating" : "switch");
    CsvRow row(out);
    row.text(d.file)
        .text(d.result.file)
        .text(device.id)
        .text(device.tag)
        .text(device.type)
        .text(device.stage);
    row.text(confidence_name(device.confidence)).text(script).box(device.box);
    row.text(a.raw_tag).text(a.raw_scpt).text(a.popup).text(a.dev_name).text(a.raw_anim).text(a.raw_domain);
    row.text(a.gbp_udef).text(a.default_domain);
    // Three states: true, false, or an empty cell when in_library holds no value.
    row.text(device.in_library ? (*device.in_library ? "true" : "false") : "");
    if (const std::optional<AutomaticAnswer>& automatic = device.automatic) {
      row.text(automatic->tag).text(automatic->stage).text(confidence_name(automatic->confidence));
    } else {
      // Without an automatic answer, three empty cells keep the row at the header's 24 columns.
      row.text("").text("").text("");
    }
  }
}

void append_csv_text_field(std::string& out, std::string_view text) {
  const bool formula = !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' ||
                                         text[0] == '@' || text[0] == '\t' || text[0] == '\r');
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
  const bool valid = valid_utf8(text);
  if (!formula && !quoted && valid) {
    out += text;  // nearly every field: appended as it is
    return;
  }
  // cleaned has to outlive value, which may point into it; for valid text it stays empty and value
  // views the caller's bytes.
  const std::string cleaned = valid ? std::string() : drop_invalid_utf8(text);
  const std::string_view value = valid ? text : std::string_view(cleaned);
  // The apostrophe goes inside the opening quote so that it belongs to the cell's content: =A1,"x"
  // comes out as "'=A1,""x""" with the inner quotes doubled.
  if (quoted) out.push_back('"');
  if (formula) out.push_back('\'');
  for (char c : value) {
    if (quoted && c == '"') out.push_back('"');
    out.push_back(c);
  }
  if (quoted) out.push_back('"');
}

std::string csv_text_field(std::string_view text) {
  std::string field;
  append_csv_text_field(field, text);
  return field;
}

void emit_devices_csv(const RunReport& report, const TextSink& emit) {
  emit(kUtf8ByteOrderMark);  // tells Excel the file is UTF-8
  if (report.step == Step::kStep1) {
    emit_step1_csv(report, emit);
  } else {
    emit_step2_csv(report, emit);
  }
}

}  // namespace corvane::report
