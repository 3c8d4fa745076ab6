// Value texts, bars, devices and their styling, pinyin names and the final strip of a final SVG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "injection_test_support.h"
#include "software2_point_injector/injection_stages.h"
#include "software2_point_injector/viewer_scripts.h"

namespace corvane {
namespace {

using testing_support::by_id;
using testing_support::InjectionTest;
using testing_support::svg;

// name=value of every attribute, in output order.
std::vector<std::string> attrs(const Element* elem) {
  // The list keeps the stored order, so a test can tell a value replaced in place from one
  // appended. A null element gives an empty list, which fails the comparison with expected
  // attributes instead of crashing.
  std::vector<std::string> out;
  if (elem == nullptr) return out;
  for (const Attribute& attr : elem->attributes) out.push_back(attr.name.local + "=" + attr.value);
  return out;
}
using Attrs = std::vector<std::string>;

// Whole scripts are compared, blanks included: the switch script has two blanks before "if". Later
// tests build their expected values with these same functions, so the wording itself is pinned
// here.
TEST(ViewerScriptsTest, ScriptsCharacterForCharacter) {
  EXPECT_EQ(
      alarm_script("DCS05.A1"),
      R"(var elt=$(id); if(RTValue("DCS05.A1")==1) CA(elt,"fill","#ff0000"); else CA(elt,"fill","#808080");)");
  EXPECT_EQ(
      switch_script("DCS05.A1"),
      R"(var elt=$(id);  if(RTValue("DCS05.A1") ==0.000000) CA(elt,"fill","#00ff00"); else CA(elt,"fill","#ff0000");)");
  // The lower limit belongs to the first band and the upper limit to the last: 5.00 gives #00ff00,
  // 94.99 gives #ff00ff and 95.00 gives #ff0000.
  EXPECT_EQ(modulating_script("DCS05.A1"),
            "var tagA = 'DCS05.A1'; var elt=$(id); if(RTValue(tagA)<=5.00){ CA(elt,'fill','#00ff00'); } "
            "else if(RTValue(tagA)<95.00){ CA(elt,'fill','#ff00ff'); } else{ CA(elt,'fill','#ff0000'); }");
  EXPECT_EQ(bar_script("DCS05.L1", "80", "-5"),
            "obj.tagName='DCS05.L1'; obj.max = 80; obj.min = -5; obj.low = -5 ; obj.high = 80 ; "
            "obj.lowColor ='#ff0000'; obj.highColor ='#ff0000'; obj.normalColor ='#00ff00';bar(obj);");
}

// Escaping depends on the quote around the tag. The alarm and switch scripts use double quotes, so
// " becomes \" and ' stays; in the single-quoted modulating and bar scripts it is the other way
// round. A backslash is doubled in both, as the one at the end of this tag would otherwise escape
// the closing quote.
TEST(ViewerScriptsTest, QuotesAndBackslashesInATagCannotEndTheLiteral) {
  const std::string tag = R"(X");alert(1);'\)";
  EXPECT_EQ(
      alarm_script(tag),
      R"(var elt=$(id); if(RTValue("X\");alert(1);'\\")==1) CA(elt,"fill","#ff0000"); else CA(elt,"fill","#808080");)");
  EXPECT_NE(switch_script(tag).find(R"(RTValue("X\");alert(1);'\\"))"), std::string::npos);
  EXPECT_NE(modulating_script(tag).find(R"(var tagA = 'X");alert(1);\'\\';)"), std::string::npos);
  EXPECT_NE(bar_script(tag, "1", "0").find(R"(obj.tagName='X");alert(1);\'\\';)"), std::string::npos);
}

using ValueTextsTest = InjectionTest;

TEST_F(ValueTextsTest, NumberAndLableTextsBecomeTelemetryOthersAlarms) {
  struct Case {
    const char* text;  // the element's markup
    bool telemetry;
    const char* own_text;  // own text afterwards
  };
  // Digits with signs, blanks, %, * and ? still read as a number, and "lable" matches in mixed
  // case. Another character such as <, or an empty text, makes an alarm. type="alarm_text"
  // overrules the number 12, and raw_txt " 12 " overrules the shown 跳闸.
  const Case cases[] = {
      {R"(<text id="t" tag="X100">12.5 %</text>)", true, " "},
      {R"(<text id="t" tag="X100"> -3*? +</text>)", true, " "},
      {R"(<text id="t" tag="X100"><tspan>LaBle</tspan></text>)", true, " "},
      {R"(<text id="t" tag="X100">abc</text>)", false, "abc"},
      {R"(<text id="t" tag="X100">&lt;5</text>)", false, "<5"},
      {R"(<text id="t" tag="X100"></text>)", false, ""},
      {R"(<text id="t" tag="X100" type="alarm_text">12</text>)", false, "12"},
      {R"(<text id="t" tag="X100" raw_txt=" 12 ">跳闸</text>)", true, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InjectionResult result;
    const Document doc = inject(svg(c.text), &result);
    const Element* text = by_id(doc, "t");
    EXPECT_EQ(result.telemetry_formatted, c.telemetry ? 1 : 0);
    EXPECT_EQ(text->get("tag"), "DCS05.X100");
    EXPECT_EQ(text->get("type"), "string");
    EXPECT_EQ(text->text, c.own_text);
    if (c.telemetry) {
      EXPECT_EQ(text->get("fill"), "rgb(0,96,0)");
      EXPECT_EQ(text->get("decimal"), "2");
      EXPECT_FALSE(text->has("rts"));
      for (const Element* child : text->children) EXPECT_EQ(child->text, "lable");
    } else {
      // The script carries the prefixed tag, so it has to be built after X100 has become
      // DCS05.X100.
      EXPECT_EQ(text->get("rts"), alarm_script("DCS05.X100"));
      EXPECT_FALSE(text->has("decimal"));
    }
  }
}

TEST_F(ValueTextsTest, TelemetryAttributesInPlaceAndDecimals) {
  // An empty decimal counts as absent and becomes 2, while the 1 on b is kept. fill, tag and
  // decimal change where they stand, ini and rts go, and the new type is appended.
  const Document doc =
      inject(svg(R"(<text id="a" x="1" fill="red" tag="X100" decimal="" ini="i" rts="r">5</text>)"
                 R"(<text id="b" tag="X100" decimal="1">5</text>)"));
  EXPECT_EQ(attrs(by_id(doc, "a")),
            (Attrs{"id=a", "x=1", "fill=rgb(0,96,0)", "tag=DCS05.X100", "decimal=2", "type=string"}));
  EXPECT_EQ(by_id(doc, "b")->get("decimal"), "1");
}

// The wording comes from raw_txt with the outer blanks cut and the inner one kept. Both direct
// tspans receive that whole text, not a part each, and the rewrite stops there, so the nested
// tspan keeps "deep".
TEST_F(ValueTextsTest, AlarmTextShowsItsWholeTextInEveryDirectTspan) {
  const Document doc = inject(svg(R"(<text id="t" tag="X100" raw_txt=" 泵 跳闸 " decimal="1" ini="x">)"
                                  R"(<tspan>a</tspan>tail<tspan>b<tspan>deep</tspan></tspan></text>)"));
  const Element* text = by_id(doc, "t");
  EXPECT_EQ(attrs(text),
            (Attrs{"id=t", "tag=DCS05.X100", "type=string", "rts=" + alarm_script("DCS05.X100")}));
  ASSERT_EQ(text->children.size(), 2u);
  EXPECT_EQ(text->children[0]->text, "泵 跳闸");
  EXPECT_EQ(text->children[1]->text, "泵 跳闸");
  EXPECT_EQ(text->children[1]->children[0]->text, "deep");
}

TEST_F(ValueTextsTest, TextsWithoutAUsableTagKeepTheirContent) {
  // Z1 is refused as a tag and b has none, so neither text gets a script or a fill. tag and
  // decimal are removed all the same; the type each came with stays.
  const Document doc = inject(svg(R"(<text id="a" tag="Z1" type="alarm_text" decimal="2">abc</text>)"
                                  R"(<text id="b" decimal="2" type="string">7</text>)"));
  EXPECT_EQ(attrs(by_id(doc, "a")), (Attrs{"id=a", "type=alarm_text"}));
  EXPECT_EQ(by_id(doc, "a")->text, "abc");
  EXPECT_EQ(attrs(by_id(doc, "b")), (Attrs{"id=b", "type=string"}));
}

using BarsTest = InjectionTest;

// The rows show what makes an element a bar: type="bar", an ini that calls bar(obj), a max
// attribute even if empty, or an id such as sidebar1.
TEST_F(BarsTest, RangeAndTagOfTheBarScript) {
  struct Case {
    const char* elem;
    const char* tag;
    const char* max;
    const char* min;
  };
  // Reversed or equal limits fall back to 100 and 0: max 0 with min 100, or 50 with 50.0, which
  // are compared as numbers and not as text. A text such as abc cannot be compared and is passed
  // on, and " 90" keeps its blank. A tagName in ini beats the tag attribute, so T99 wins over T8.
  const Case cases[] = {
      {R"(<rect id="b" type="bar" raw_tag="L1X" max="0" min="100"/>)", "DCS05.L1X", "100", "0"},
      {R"(<rect id="b" type="bar" raw_tag="L1X" max="50" min="50.0"/>)", "DCS05.L1X", "100", "0"},
      {R"(<rect id="b" type="bar" raw_tag="L1X" max="abc" min="7"/>)", "DCS05.L1X", "abc", "7"},
      {R"(<rect id="b" type="bar" max=" 90" min="-1e1"/>)", "", " 90", "-1e1"},
      {R"~(<g id="b" tag="T77" ini="bar(obj)"/>)~", "DCS05.T77", "100", "0"},
      {R"(<path id="b" ini="obj.tagName=&quot;T99&quot;; max=80;min=-5;bar(obj);" tag="T8"/>)", "DCS05.T99",
       "80", "-5"},
      // The form step 1 writes (a blank before "=") is not read; the attributes give the range.
      {R"(<rect id="b" raw_tag="L1X" max="70" min="10" ini="obj.tagName='L1X'; obj.max = 100; obj.min = 0;bar(obj);"/>)",
       "DCS05.L1X", "70", "10"},
      {R"(<rect id="b" raw_tag="L1X" max=""/>)", "DCS05.L1X", "", "0"},
      {R"(<rect id="sidebar1" raw_tag="Z1" raw_scpt="$S=10LCA20AA101"/>)", "", "100", "0"},
      // Range texts stand bare in the script: anything that could add a statement is refused.
      {R"~(<rect id="b" type="bar" max="1;alert(1)" min="0)"/>)~", "", "100", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elem);
    InjectionResult result;
    const Document doc = inject(svg(c.elem), &result);
    const Element* bar = doc.root->children.at(0);
    EXPECT_EQ(result.bars_formatted, 1);
    // Several rows carry a raw_tag and could pass for devices; the zero shows that a bar is not
    // counted a second time as one.
    EXPECT_EQ(result.valves_injected, 0);
    EXPECT_EQ(bar->get("type"), "bar");
    EXPECT_EQ(bar->get("ini"), bar_script(c.tag, c.max, c.min));
    for (const char* gone : {"rts", "tag", "raw_tag", "max", "min", "raw_scpt", "popup", "dev_name"}) {
      EXPECT_FALSE(bar->has(gone)) << gone;
    }
  }
}

TEST_F(BarsTest, ATextThatIsAlsoABarCountsUnderBoth) {
  InjectionResult result;
  // The id Bar1 makes this text a bar as well. The text's fill and decimal stay, but the bar's
  // type stands in place of "string" and its script absorbs the tag. The prefix appears once, so
  // the tag must not be prefixed again on the second treatment.
  const Document doc = inject(svg(R"(<text id="Bar1" tag="X100">12</text>)"), &result);
  EXPECT_EQ(result.telemetry_formatted, 1);
  EXPECT_EQ(result.bars_formatted, 1);
  EXPECT_EQ(attrs(by_id(doc, "Bar1")), (Attrs{"id=Bar1", "type=bar", "decimal=2", "fill=rgb(0,96,0)",
                                              "ini=" + bar_script("DCS05.X100", "100", "0")}));
}

TEST(DeviceTypeTest, SuffixOfTheFinalTagThenTheAnimationKindDecide) {
  struct Case {
    const char* tag;
    const char* type;
    const char* anim;
    const char* expected;
  };
  // An animation kind wins outright: X1ZZ1 with "switch" is a switch. Without one the suffix
  // decides, so X1ZZ1 given as switch becomes modulating. With neither, as for X1RN1, the given
  // type is returned unchanged.
  const Case cases[] = {
      {"DCS05.10HFB10AA101ZO", "modulating", "", "switch"},
      {"DCS05.X1AA", "modulating", "", "switch"},
      {"DCS05.X1GDQF", "motor", "", "switch"},
      {"DCS05.X1ZZ1", "switch", "", "modulating"},
      {"DCS05.X1OP", "motor", "", "modulating"},
      {"DCS05.X1ZZ1", "modulating", "switch", "switch"},
      {"DCS05.X1ZO", "switch", "modulating", "modulating"},
      {"DCS05.X1zo", "modulating", "", "modulating"},  // suffixes compare exactly
      {"DCS05.X1RN1", "motor", "", "motor"},
      {"ZC1.X1", "motor", "", "motor"},  // only the part after the last "." counts
      {"X1ZC1", "motor", "", "switch"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(corrected_device_type(c.tag, c.type, c.anim), c.expected)
        << c.tag << " " << c.type << " " << c.anim;
  }
}

using DevicesTest = InjectionTest;

// Devices a and b share one tag, and raw_anim alone moves a from the three-band script to the
// two-state one. d has no raw_tag, so its tag comes from the $W= token. The script counters add up
// to the total: 1 + 3 = 4.
TEST_F(DevicesTest, ScriptsAndCountersByDeviceType) {
  InjectionResult result;
  const Document doc =
      inject(svg(R"(<rect id="a" raw_tag="10HFB10AA101ZZ1" raw_anim="switch"/>)"
                 R"(<rect id="b" raw_tag="10HFB10AA101ZZ1"/>)"
                 R"(<rect id="c" raw_tag="X1AA" popup="手操器"/>)"
                 // a motor found through the button script: two-state script, counted with the switches
                 R"(<rect id="d" raw_scpt="$W=10HFB10AP101RN1" popup="马达"/>)"),
             &result);
  EXPECT_EQ(by_id(doc, "a")->get("rts"), switch_script("DCS05.10HFB10AA101ZZ1"));
  EXPECT_EQ(by_id(doc, "b")->get("rts"), modulating_script("DCS05.10HFB10AA101ZZ1"));
  EXPECT_EQ(by_id(doc, "c")->get("rts"), switch_script("DCS05.X1AA"));
  EXPECT_EQ(by_id(doc, "d")->get("tag"), "DCS05.10HFB10AP101RN1");
  EXPECT_EQ(by_id(doc, "d")->get("rts"), switch_script("DCS05.10HFB10AP101RN1"));
  EXPECT_EQ(result.valves_injected, 4);
  EXPECT_EQ(result.mod_3state, 1);
  EXPECT_EQ(result.sw_2state, 3);
}

TEST_F(DevicesTest, AttributesOfAResolvedAndOfAnUnresolvedDevice) {
  // A device that gets its tag loses its jump, type, ini, range and fill attributes. One that does
  // not, since 0123_X is no usable name, loses just the annotations and keeps onclick and type.
  const Document doc = inject(svg(
      R"~(<path id="a" d="M0 0" onclick="To('x.svg')" type="t" ini="i" max="1" min="0" raw_tag="10HFB10AA101ZO")~"
      R"( raw_anim="switch" raw_domain="COM21" gbp_udef="u" popup="p" dev_name="n" fill="red" fill-opacity="1"/>)"
      R"~(<path id="b" onclick="To('x.svg')" type="t" raw_tag="0123_X" raw_domain="COM21"/>)~"));
  EXPECT_EQ(attrs(by_id(doc, "a")),
            (Attrs{"id=a", "d=M0 0", "tag=DCS05.10HFB10AA101ZO",
                   "rts=" + switch_script("DCS05.10HFB10AA101ZO"), "style=fill:#999999;"}));
  EXPECT_EQ(attrs(by_id(doc, "b")), (Attrs{"id=b", "onclick=To('x.svg')", "type=t"}));
}

TEST_F(DevicesTest, OnlyAnnotatedNonTextNonBarElementsAreDevices) {
  InjectionResult result;
  // raw_domain and raw_anim alone do not make a device, a text is left to the text step, and the
  // bar(obj) call makes the last rectangle a bar in spite of its raw_tag.
  inject(svg(R"(<rect raw_domain="COM1" raw_anim="switch"/><text raw_tag="10HFB10AA101ZO"/>)"
             R"(<rect raw_tag="10HFB10AA101ZO" ini="obj.x; bar(obj);"/>)"),
         &result);
  EXPECT_EQ(result.valves_injected, 0);
  EXPECT_EQ(result.bars_formatted, 1);
}

TEST_F(DevicesTest, BackgroundRectanglesLoseTheirScriptsAndJumps) {
  InjectionResult result;
  // A 900 by 600 rectangle is treated as background: it loses onclick and ini, and gets no tag
  // even from a raw_tag that would resolve. The single device counted at the end is the nested
  // one.
  const Document doc =
      inject(svg(R"~(<rect id="bg" width="900" height="600" onclick="To('a.svg')" ini="x" fill="#fff"/>)~"
                 R"(<rect id="big" width="900" height="600" raw_tag="10HFB10AA101ZO"/>)"
                 // nested, so that the top-level geometry check does not see the bad size
                 R"(<g><g><rect width="9e2px" height="600" raw_tag="10HFB10AA101ZO"/></g></g>)"),
             &result);
  EXPECT_EQ(attrs(by_id(doc, "bg")), (Attrs{"id=bg", "width=900", "height=600", "fill=#fff"}));
  EXPECT_FALSE(by_id(doc, "big")->has("tag"));
  // an unreadable size is no background
  EXPECT_EQ(doc.root->children.at(2)->children.at(0)->children.at(0)->get("tag"), "DCS05.10HFB10AA101ZO");
  EXPECT_EQ(result.valves_injected, 1);
}

TEST_F(DevicesTest, StylingOfAnElementDevice) {
  // Old fill and fill-opacity declarations leave the style, the stroke stays, and the grey fill is
  // appended. The fill attributes go too, so style is the one source of the colour.
  const Document doc = inject(svg(
      R"(<ellipse id="e" raw_tag="10HFB10AA101ZO" style="stroke:red;fill:#fff;fill-opacity:0.5" fill="x" fill-opacity="1"/>)"));
  EXPECT_EQ(attrs(by_id(doc, "e")),
            (Attrs{"id=e", "style=stroke:red; fill:#999999;", "tag=DCS05.10HFB10AA101ZO",
                   "rts=" + switch_script("DCS05.10HFB10AA101ZO")}));
}

TEST_F(DevicesTest, StylingOfADeviceGroupAndItsChildren) {
  // The group's grey reaches its shapes by SVG inheritance, which works only where a child sets no
  // fill of its own. So fills are stripped from bodies, while texts without a fill setting get an
  // explicit black.
  const Document doc =
      inject(svg(R"(<g id="g" raw_tag="10HFB10AA101ZO" style="stroke:blue;fill:red">)"
                 R"(<text id="t1" style="font-size:12;;" tag="X1" rts="r">a</text>)"
                 R"(<text id="t2">b</text>)"
                 R"(<text id="t3" style="fill-opacity:0.3">c</text>)"
                 R"(<path id="p1" style="fill:none" d="M0 0 a 5 5 0 0 1 10 0"/>)"
                 R"(<path id="p2" style=" stroke:black ; FILL:red;fill:blue" d="M0 0 L1 1"/>)"
                 R"(<path id="p3" fill="none" d="M0 0 L1 1" raw_tag="10HFB10AA102ZO" type="t"/>)"
                 R"(<path id="p4" type="arc" fill="none" fill-opacity="1"/>)"
                 R"(<rect id="r1" fill="blue"/>)"
                 R"(</g>)"));
  // Unlike a single element, a group has its whole style replaced, so stroke:blue is lost along
  // with the red fill.
  EXPECT_EQ(by_id(doc, "g")->get("style"), "fill:#999999;");
  EXPECT_EQ(attrs(by_id(doc, "t1")), (Attrs{"id=t1", "style=font-size:12;fill:#000000;fill-opacity:1;"}));
  EXPECT_EQ(attrs(by_id(doc, "t2")), (Attrs{"id=t2", "style=fill:#000000;fill-opacity:1;"}));
  EXPECT_EQ(attrs(by_id(doc, "t3")), (Attrs{"id=t3", "style=fill-opacity:0.3"}));
  // The arc command makes this path a body, so its fill:none goes and an empty style remains;
  // type="arc" does the same for p4. The straight line p3 keeps fill="none" and so stays hollow
  // inside the grey group.
  EXPECT_EQ(attrs(by_id(doc, "p1")), (Attrs{"id=p1", "style=", "d=M0 0 a 5 5 0 0 1 10 0"}));
  EXPECT_EQ(attrs(by_id(doc, "p2")), (Attrs{"id=p2", "style=stroke:black;", "d=M0 0 L1 1"}));
  EXPECT_EQ(attrs(by_id(doc, "p3")),
            (Attrs{"id=p3", "fill=none", "d=M0 0 L1 1"}));  // no body, and no device of its own
  EXPECT_EQ(attrs(by_id(doc, "p4")), (Attrs{"id=p4"}));
  EXPECT_EQ(attrs(by_id(doc, "r1")), (Attrs{"id=r1"}));
}

// A child without an id is no device of its own once its group has a tag (the group's styling takes
// its annotations), but stays one when the group finds none.
TEST_F(DevicesTest, AChildWithoutIdIsADeviceOnlyWhenItsGroupFindsNoTag) {
  InjectionResult result;
  const Document doc =
      inject(svg(R"(<g id="tagged" raw_tag="10HFB10AA101ZO"><path raw_tag="10HFB10AA102ZO"/></g>)"
                 R"(<g id="untagged" raw_tag="0123_X"><path raw_tag="10HFB10AA103ZO"/></g>)"),
             &result);
  EXPECT_EQ(by_id(doc, "tagged")->get("tag"), "DCS05.10HFB10AA101ZO");
  EXPECT_EQ(attrs(by_id(doc, "tagged")->children.at(0)), Attrs{});
  EXPECT_FALSE(by_id(doc, "untagged")->has("tag"));
  EXPECT_EQ(by_id(doc, "untagged")->children.at(0)->get("tag"), "DCS05.10HFB10AA103ZO");
  // One device comes from each group: the tagged group itself, and the child of the untagged one.
  EXPECT_EQ(result.valves_injected, 2);
}

using FinalOutputTest = InjectionTest;

TEST_F(FinalOutputTest, PinyinNamesOnlyWhenChosen) {
  // In a To(...) jump the folder 1DCS/ and the ASCII start 1004_A stay and the Chinese part is
  // converted; the same name in an alert(...) call is left alone.
  const std::string text = svg(R"~(<rect id="a" onclick="To('1DCS/1004_A磨煤机.svg')"/>)~"
                               R"~(<rect id="b" onclick="alert('磨煤机.svg')"/>)~");
  const std::string in = write_input("疏水系统.svg", text);
  for (bool use_pinyin : {false, true}) {
    SCOPED_TRACE(use_pinyin);
    // The path passed in has the Chinese name in both rounds. With pinyin the file is written
    // under another name, so it must be read back through the result's out_path.
    const InjectionResult result = injector_.process_svg(in, out_path("疏水系统.svg"), use_pinyin);
    EXPECT_EQ(result.file, use_pinyin ? "shushuixitong.svg" : "疏水系统.svg");
    EXPECT_EQ(result.out_path, out_path(result.file));
    const Document doc = safe_parse_svg(path_from_utf8(result.out_path));
    // Jumps and output names have to change together, or a jump would miss the converted file.
    EXPECT_EQ(by_id(doc, "a")->get("onclick"),
              use_pinyin ? "To('1DCS/1004_Amomeiji.svg')" : "To('1DCS/1004_A磨煤机.svg')");
    EXPECT_EQ(by_id(doc, "b")->get("onclick"), "alert('磨煤机.svg')");
  }
}

TEST_F(FinalOutputTest, NoIntermediateAttributeIsLeft) {
  const Document doc = inject(svg(
      R"(<g id="g" raw_tag="01" raw_x="1" gbp_udef="u" gbp_y="2" popup="p" dev_name="d" is_trash_icon="1" ini_temp="t">)"
      R"(<text raw_txt="a" raw_whatever="b" gbp_z="c"/></g>)"
      R"(<rect id="r" raw_anim="switch" raw_domain="COM1" rawtag="kept" tag_raw="kept"/>)",
      R"(raw_root="1")"));
  for (const Element* elem : document_order(doc.root)) {
    for (const Attribute& attr : elem->attributes) {
      const std::string& name = attr.name.local;
      EXPECT_FALSE(name.starts_with("raw_") || name.starts_with("gbp_") || name == "popup" ||
                   name == "dev_name" || name == "is_trash_icon" || name == "ini_temp")
          << name;
    }
  }
  // The prefixes match with their underscore and at the start of a name, so rawtag and tag_raw
  // survive.
  EXPECT_EQ(attrs(by_id(doc, "r")), (Attrs{"id=r", "rawtag=kept", "tag_raw=kept"}));
}

TEST_F(FinalOutputTest, ATagWithQuotesIsEscapedInTheScriptOnly) {
  const Document doc = inject(svg(R"(<text id="t" tag="X1&quot;);go(&quot;">abc</text>)"));
  const Element* text = by_id(doc, "t");
  // The attribute keeps the bare quotes. Backslashes belong to the script literal alone, where a
  // plain quote would end RTValue's argument early.
  EXPECT_EQ(text->get("tag"), R"(DCS05.X1");go(")");
  EXPECT_EQ(
      text->get("rts"),
      R"(var elt=$(id); if(RTValue("DCS05.X1\");go(\"")==1) CA(elt,"fill","#ff0000"); else CA(elt,"fill","#808080");)");
}

}  // namespace
}  // namespace corvane
