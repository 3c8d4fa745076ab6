// Writes the preview tests' small plant.
#include "preview_test_support.h"

#include "common/files.h"
#include "window_test_support.h"

namespace corvane::window::testing {
namespace {

using nlohmann::ordered_json;

// A final SVG with a device of each class (the missing one carries no tag), a value field, an alarm
// text, a bar and a plain label.
constexpr const char* kBoilerFinal = R"svg(<?xml version='1.0' encoding='utf-8'?>
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300">
  <rect id="bg" x="0" y="0" width="400" height="300" style="fill:#0f172a" />
  <g id="pump_a" x="20" y="30" width="40" height="40" tag="DCS05.10LAC10AP001ZS" rts="var elt=$(id);  if(RTValue(&quot;DCS05.10LAC10AP001ZS&quot;) ==0.000000) CA(elt,&quot;fill&quot;,&quot;#00ff00&quot;); else CA(elt,&quot;fill&quot;,&quot;#ff0000&quot;);" style="fill:#999999;"><ellipse id="pump_a_body" x="20" y="30" width="40" height="40" cx="40" cy="50" rx="20" ry="20" /></g>
  <rect id="valve_b" x="100" y="30" width="30" height="20" tag="DCS05.10LAB20AA101XC01" rts="var tagA = 'DCS05.10LAB20AA101XC01'; var elt=$(id); if(RTValue(tagA)&lt;=5.00){ CA(elt,'fill','#00ff00'); } else if(RTValue(tagA)&lt;95.00){ CA(elt,'fill','#ff00ff'); } else{ CA(elt,'fill','#ff0000'); }" style="fill:#999999;" />
  <rect id="valve_c" x="160" y="30" width="30" height="20" tag="DCS05.10LAB30AA101" rts="var elt=$(id);  if(RTValue(&quot;DCS05.10LAB30AA101&quot;) ==0.000000) CA(elt,&quot;fill&quot;,&quot;#00ff00&quot;); else CA(elt,&quot;fill&quot;,&quot;#ff0000&quot;);" style="fill:#999999;" />
  <path id="valve_d" x="220" y="30" width="30" height="20" d="M220,30 L250,50" style="stroke:#fff" />
  <path id="valve_e" x="260" y="30" width="30" height="20" d="M260,30 L290,50" style="stroke:#fff" />
  <text id="flow" x="200" y="100" width="40" height="14" tag="DCS05.10LAB10CF101" type="string" decimal="2" fill="rgb(0,96,0)"> </text>
  <text id="trip" x="20" y="140" width="90" height="14" tag="DCS05.10LAC10AP001XB01" type="string" rts="var elt=$(id); if(RTValue(&quot;DCS05.10LAC10AP001XB01&quot;)==1) CA(elt,&quot;fill&quot;,&quot;#ff0000&quot;); else CA(elt,&quot;fill&quot;,&quot;#808080&quot;);">1A给水泵跳闸</text>
  <rect id="level_bar" x="300" y="50" width="20" height="100" type="bar" ini="obj.tagName='DCS05.10LAB10CL101'; obj.max = 100; obj.min = 0; obj.low = 0 ; obj.high = 100 ; obj.lowColor ='#ff0000'; obj.highColor ='#ff0000'; obj.normalColor ='#00ff00';bar(obj);" />
  <text id="name_a" x="20" y="90" width="60" height="14" style="fill:#cbd5e1">1A给水泵</text>
</svg>)svg";

// The same drawing before step 2 (the intermediate and the display form look alike to the preview).
constexpr const char* kBoilerBefore = R"svg(<?xml version='1.0' encoding='utf-8'?>
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300">
  <rect id="bg" x="0" y="0" width="400" height="300" style="fill:#1e293b" />
  <g id="pump_a" x="20" y="30" width="40" height="40"><ellipse x="20" y="30" width="40" height="40" cx="40" cy="50" rx="20" ry="20" style="fill:#00ff00" /></g>
  <text id="name_a" x="20" y="90" width="60" height="14" style="fill:#cbd5e1">1A给水泵</text>
</svg>)svg";

// The pump house's only device. Its id and its box of 10, 10, 50, 50 are the ones the report gives
// for "fan"; the two must stay the same for the mark to lie on the shape.
constexpr const char* kPumpHouseFinal = R"svg(<?xml version='1.0' encoding='utf-8'?>
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
  <rect id="fan" x="10" y="10" width="50" height="50" tag="DCS05.20HFC10AN001ZS" rts="var elt=$(id);  if(RTValue(&quot;DCS05.20HFC10AN001ZS&quot;) ==0.000000) CA(elt,&quot;fill&quot;,&quot;#00ff00&quot;); else CA(elt,&quot;fill&quot;,&quot;#ff0000&quot;);" style="fill:#999999;" />
</svg>)svg";

// Each inner pair starts with a string, which makes the JSON library build an object and not an
// array of arrays.
ordered_json box(double x, double y, double width, double height) {
  return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// Builds one device entry of the report. An empty tag also gives an empty script, as for a device
// that was not bound; the tag is read at index 0, so it must not be null. The box is passed as
// JSON, so nullptr can be given for a device without a known place, as valve_e does.
ordered_json device(const char* id, const char* tag, const char* type, const char* stage, const char* cls,
                    ordered_json where) {
  return {{"id", id},
          {"tag", tag},
          {"type", type},
          {"stage", stage},
          {"class", cls},
          {"script", tag[0] ? "var elt=$(id);" : ""},
          {"box", std::move(where)}};
}

}  // namespace

// Lays out a plant as it looks after both steps: a display, an intermediate and a final folder of
// drawings, and the report that describes the final ones. The ids, tags and boxes in the report
// repeat those in the SVG texts above, so a change to one needs the same change in the other. The
// report stays in a member, so a test can alter it and call write_report() again before it opens a
// preview.
PreviewPlant::PreviewPlant() {
  const std::filesystem::path base = root();
  for (const char* folder : {"display", "mid", "out"}) std::filesystem::create_directories(base / folder);
  write_text(base / "display" / "boiler.svg", kBoilerBefore);
  write_text(base / "mid" / "boiler.svg", kBoilerBefore);
  write_text(base / "out" / "boiler.svg", kBoilerFinal);
  // Reuses the boiler's picture for the earlier stages of the pump house; only its final form has
  // a picture of its own. The name goes through path_from_utf8() because a plain narrow string
  // would be read in the local code page on Windows.
  write_text(base / "display" / path_from_utf8("泵房.svg"), kBoilerBefore);
  write_text(base / "mid" / path_from_utf8("泵房.svg"), kBoilerBefore);
  // The final file has another name than its source, so a preview has to follow the report's
  // "output" entry to find it.
  write_text(base / "out" / "bengfang.svg", kPumpHouseFinal);

  // Three drawings cover three cases: an output under the same name, an output under another name,
  // and a failure with an error text, no output and no SVG on disk. The boiler has one confirmed,
  // one inferred and one guessed device and two missing ones, of which valve_e has no box. Tests
  // reach entries by position, such as drawings[1] for the pump house, so the order matters. Empty
  // lists are written as ordered_json::array(), since bare braces would not say that an array is
  // meant.
  report = {
      {"format", 1},
      {"step", "step2"},
      {"input_dir", path_to_utf8(base / "mid")},
      {"output_dir", path_to_utf8(base / "out")},
      {"totals", ordered_json::object()},
      {"drawings",
       {
           {{"file", "boiler.svg"},
            {"output", "boiler.svg"},
            {"outcome", "success"},
            {"error", nullptr},
            {"devices",
             {device("pump_a", "DCS05.10LAC10AP001ZS", "motor", "fast path", "confirmed",
                     box(20, 30, 40, 40)),
              device("valve_b", "DCS05.10LAB20AA101XC01", "modulating", "library scan (10LAB20AA101)",
                     "inferred", box(100, 30, 30, 20)),
              device("valve_c", "DCS05.10LAB30AA101", "switch", "raw tag", "guessed", box(160, 30, 30, 20)),
              device("valve_d", "", "switch", "nothing", "missing", box(220, 30, 30, 20)),
              device("valve_e", "", "switch", "nothing", "missing", nullptr)}},
            {"telemetry",
             {{{"id", "flow"},
               {"tag", "DCS05.10LAB10CF101"},
               {"kind", "value"},
               {"box", box(200, 100, 40, 14)}},
              {{"id", "trip"},
               {"tag", "DCS05.10LAC10AP001XB01"},
               {"kind", "alarm"},
               {"box", box(20, 140, 90, 14)}}}},
            {"bars",
             {{{"id", "level_bar"},
               {"tag", "DCS05.10LAB10CL101"},
               {"min", "0"},
               {"max", "100"},
               {"box", box(300, 50, 20, 100)}}}}},
           {{"file", "泵房.svg"},
            {"output", "bengfang.svg"},
            {"outcome", "success"},
            {"error", nullptr},
            {"devices",
             {device("fan", "DCS05.20HFC10AN001ZS", "motor", "pin map (key K)", "confirmed",
                     box(10, 10, 50, 50))}},
            {"telemetry", ordered_json::array()},
            {"bars", ordered_json::array()}},
           {{"file", "坏图.svg"},
            {"output", nullptr},
            {"outcome", "failed"},
            {"error", "XML 格式错误 (第 3 行)"},
            {"devices", ordered_json::array()},
            {"telemetry", ordered_json::array()},
            {"bars", ordered_json::array()}},
       }},
  };
  // Comes last, since it writes whatever the member holds at that moment.
  write_report();
}

std::filesystem::path PreviewPlant::root() const { return path_from_utf8(dir_.path().toStdString()); }

// Filled by position: display, intermediate, final. Swapping two of them would still compile, as
// all three are paths.
preview::PreviewFolders PreviewPlant::folders() const {
  return {root() / "display", root() / "mid", root() / "out"};
}

// Takes the name of the output file in UTF-8, so the pump house is "bengfang.svg" here and not its
// source name.
std::filesystem::path PreviewPlant::final_svg(const std::string& name) const {
  return root() / "out" / path_from_utf8(name);
}

// The report lies beside the "out" folder, not in it, in the same way as a real run puts
// "2-report" beside "2".
std::filesystem::path PreviewPlant::report_json() const { return root() / "out-report" / "report.json"; }

// Creates the folder each time, so it also works after remove_report(). It can be const because it
// changes only the disk and not the report in memory.
void PreviewPlant::write_report() const {
  std::filesystem::create_directories(report_json().parent_path());
  // The indent of 2 only affects the layout; dump() leaves the Chinese names as UTF-8 instead of
  // escaping them.
  write_text(report_json(), report.dump(2));
}

// Removes the whole folder and is no error when it is already gone. The report in memory stays, so
// write_report() can bring the file back.
void PreviewPlant::remove_report() const { std::filesystem::remove_all(report_json().parent_path()); }

}  // namespace corvane::window::testing
