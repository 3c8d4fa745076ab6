#!/usr/bin/env python3
"""Writes the demo plant's native graphic files (GBK) and the README that lists their objects' centres."""

import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "examples" / "demo_plant" / "project"


def entry(name, desc, value, flag="0"):
    return f"{name}@{desc}@@{flag}@@{value}"


def script_entry(script):
    return f"InScpt@脚本@@1@@{script}@0@@"


def switch_udef(point, domain="UNIT1"):
    return (f"IF(({domain}.{point}.ZS==1))COLOR(0,255,0);"
            f"IF(({domain}.{point}.ZS==0))COLOR(255,0,0)")


def modulating_udef(point, domain="UNIT1"):
    return (f"IF(({domain}.{point}.ZO&lt;5))COLOR(128,128,128);"
            f"IF(({domain}.{point}.ZO&gt;95))COLOR(0,255,0)")


class Display:
    """One display: native objects in file order, each with its centre for the README."""

    def __init__(self, name, title):
        self.name = name
        self.title = title
        self.lines = []
        self.rows = []

    def _box(self, tag, x, y, w, h, attrs, kind, what):
        extra = "".join(f' {k}="{v}"' for k, v in attrs.items())
        self.lines.append(f'<{tag} x="{x}" y="{y}" x1="0" y1="0" x2="{w}" y2="{h}"{extra}/>')
        self.rows.append((kind, tag, x + w / 2, y + h / 2, f"{x}, {y}, {w}, {h}", what))

    def _point(self, tag, x, y, attrs, kind, what):
        extra = "".join(f' {k}="{v}"' for k, v in attrs.items())
        self.lines.append(f'<{tag} x="{x}" y="{y}"{extra}/>')
        self.rows.append((kind, tag, x, y, "", what))

    def shape(self, tag, x, y, w, h, udef, what):
        self._box(tag, x, y, w, h, {"name": what, "udefpros": udef}, "device shape", what)

    def hidden(self, x, y, w, h, what):
        # Only shown and hidden: the reader skips it, no SVG element needs to match it.
        self.lines.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" name="{what}" udefpros="HIDE()"/>')

    def button(self, x, y, w, h, script, what):
        self._box("button", x, y, w, h, {"fname": "btn", "udefpros": script_entry(script)}, "device button", what)

    def jump(self, x, y, w, h, target, what):
        self._box("button", x, y, w, h, {"fname": "jump", "udefpros": f"diagram={target};type=0"},
                  "jump button", f"{what} (opens {target})")

    def value(self, x, y, point, fmt, what):
        udef = entry("GbVar", "变量", f"UNIT1.{point}.AV") + "@" + entry("GbFormat", "格式", fmt)
        self._point("enPnt", x, y, {"udefpros": udef}, "value point", f"{what}, {point}, format {fmt}")

    def alarm(self, x, y, label, condition, what):
        self._point("enText", x, y, {"label": label, "udefpros": condition}, "alarm text", f"{what} ({label})")

    def bar(self, x, y, w, h, point, high, low, what):
        udef = "@".join([entry("GbVar", "变量", f"UNIT1.{point}.AV"), entry("GbHighLimit", "上限", high),
                         entry("GbLowLimit", "下限", low)])
        self._box("bar", x, y, w, h, {"udefpros": udef}, "bar", f"{what}, {point}, {low}..{high}")

    def text(self):
        head = f'<graphic name="{self.name}" title="{self.title}" width="1920" height="1080">'
        return "\r\n".join([head, *self.lines, "</graphic>", ""])


def boiler_feed():
    d = Display("boiler_feed", "锅炉给水系统")
    d.shape("itemGroup", 300, 400, 80, 80, switch_udef("10LAC10AP001"), "1A给水泵")
    d.button(300, 400, 80, 80, "$W=UNIT1.10LAC10AP001XC01|UNIT1.10LAC10AP001ZS;popup=MOTOR;$S=1A给水泵",
             "1A给水泵 操作按钮")
    d.shape("itemGroup", 300, 650, 80, 80, switch_udef("10LAC20AP001"), "1B给水泵")
    d.button(300, 650, 80, 80, "$W=UNIT1.10LAC20AP001XC01;popup=MOTOR;$S=1B给水泵", "1B给水泵 操作按钮")
    d.shape("rect", 700, 420, 60, 40, modulating_udef("10LAB20AA101"), "主给水调节阀")
    d.button(700, 420, 60, 40, "$W=UNIT1.10LAB20AA101XC01;popup=PID;$S=主给水调节阀", "主给水调节阀 操作按钮")
    d.shape("polygon", 1000, 420, 50, 40, switch_udef("10LAB30AA101", "COM21"), "给水电动门")
    d.button(1000, 420, 50, 40, "OPEN(COM21:10LAB30AA101);popup=VALVE;|给水电动门;", "给水电动门 操作按钮")
    d.hidden(1100, 300, 20, 20, "检修标记")
    d.value(340, 540, "10LAC10CP101", "0.00", "1A给水泵出口压力")
    d.value(340, 790, "10LAC20CP101", "0.00", "1B给水泵出口压力")
    d.value(730, 520, "10LAB20CF101", "0.0", "主给水流量")
    d.value(1025, 520, "10LAB30CP101", "0.000", "省煤器入口压力")
    d.alarm(340, 360, "跳闸", "IF((UNIT1.10LAC10AP001.XB01==1))COLOR(255,0,0)", "1A给水泵跳闸")
    d.alarm(340, 610, "跳闸", "IF((UNIT1.10LAC20AP001.XB01==1))COLOR(255,0,0)", "1B给水泵跳闸")
    d.bar(1400, 300, 30, 200, "10HAD10CL101", "300", "-300", "汽包水位")
    d.jump(1500, 980, 140, 40, "main_steam", "主蒸汽")
    d.jump(1700, 980, 140, 40, "coal_mill", "磨煤机")
    return d


def coal_mill():
    d = Display("coal_mill", "A磨煤机")
    d.shape("itemGroup", 400, 500, 120, 100, switch_udef("10HFC10AJ001", "COM21"), "A磨煤机")
    d.button(400, 500, 120, 100, "$W=COM21.10HFC10AJ001XC01;popup=MOTOR;$S=A磨煤机", "A磨煤机 操作按钮")
    d.shape("rect", 150, 300, 100, 60, "IF((COM21.10HFB10AF001.ZO&lt;5))COLOR(128,128,128)", "A给煤机")
    d.button(150, 300, 100, 60, "$W=COM21.10HFB10AF001ZO|COM21.10HFB10AF001XC01;popup=PID;$S=A给煤机",
             "A给煤机 操作按钮")
    d.shape("rect", 700, 350, 40, 40, modulating_udef("10HFC10AA101", "COM21"), "A磨热风调节门")
    d.button(700, 350, 40, 40, "$W=COM21.10HFC10AA101XC01;popup=PID;$S=A磨热风调节门", "A磨热风调节门 操作按钮")
    d.shape("ellipse", 700, 450, 40, 40, modulating_udef("10HFC10AA102", "COM21"), "A磨冷风调节门")
    d.shape("path", 900, 700, 40, 20, "IF((G12P1234O1==1))COLOR(255,255,0)", "润滑油泵状态灯")
    d.value(460, 640, "10HFC10CT101", "0.0", "磨出口温度")
    d.value(460, 680, "10HFC10CE101", "0", "磨电机电流")
    d.value(200, 400, "10HFB10CF101", "0.00", "给煤量")
    d.alarm(460, 470, "堵磨", "IF((COM21.10HFC10CP102.XH01==1))COLOR(255,0,0)", "堵磨报警")
    d.bar(1200, 300, 30, 200, "10HFB10CS101", "100", "0", "给煤机转速")
    d.jump(1500, 980, 140, 40, "boiler_feed", "锅炉给水")
    d.jump(1700, 980, 140, 40, "main_steam", "主蒸汽")
    return d


def main_steam():
    d = Display("main_steam", "主蒸汽系统")
    d.shape("polygon", 600, 300, 60, 40, switch_udef("10LBA10AA101"), "主汽门")
    d.button(600, 300, 60, 40, "$W=UNIT1.10LBA10AA101XC01|UNIT1.10LBA10AA101ZS;popup=VALVE;$S=主汽门",
             "主汽门 操作按钮")
    d.shape("rect", 900, 300, 50, 40, modulating_udef("10LAE10AA101"), "一级减温水调节阀")
    d.button(900, 300, 50, 40, "$W=UNIT1.10LAE10AA101XC01;popup=PID;$S=一级减温水调节阀",
             "一级减温水调节阀 操作按钮")
    d.shape("rect", 1200, 600, 40, 40, switch_udef("10LBA30AA101"), "主汽管疏水阀")
    d.button(1200, 600, 40, 40, "OPEN(10LBA30AA101);popup=VALVE", "主汽管疏水阀 操作按钮")
    d.value(630, 380, "10LBA10CP101", "0.00", "主蒸汽压力")
    d.value(630, 420, "10LBA10CT101", "0.0", "主蒸汽温度")
    d.value(925, 380, "10LAE10CF101", "0.0", "减温水流量")
    d.alarm(630, 260, "超温", "IF((UNIT1.10LBA10CT101.XH01==1))COLOR(255,0,0)", "主汽超温")
    d.bar(1500, 300, 30, 200, "10LBA10CT101", "600", "0", "主蒸汽温度")
    d.jump(1500, 980, 140, 40, "boiler_feed", "锅炉给水")
    d.jump(1700, 980, 140, 40, "coal_mill", "磨煤机")
    return d


def spare_pumps():
    d = Display("spare_pumps", "备用泵房")
    # The pump's button names no point at all: step 2 finds no tag for it.
    d.button(380, 380, 40, 40, "popup=ACK马达;$S=备用泵", "备用泵 操作按钮")
    d.value(420, 460, "10LAC50CP101", "0.00", "备用泵出口压力")
    # The valve refers to sheet 3/305, which the library lacks; its raw name becomes the tag.
    d.shape("itemGroup", 785, 390, 30, 20, "IF((G3P0305O2==1))COLOR(0,255,0)", "备用阀")
    # Known only by the KKS code in its device name.
    d.button(1185, 390, 30, 20, "popup=VALVE;$S=10LCA30AA101", "凝结水再循环阀 操作按钮")
    # The button script names the pump's state point after its command: the script fallback finds it.
    d.shape("itemGroup", 580, 580, 40, 40, switch_udef("10LCA50AP001"), "凝结水备用泵")
    d.button(580, 580, 40, 40, "$W=UNIT1.10LCA50AP001XC01|UNIT1.10LCA50AP001ZS;popup=MOTOR;$S=凝结水备用泵",
             "凝结水备用泵 操作按钮")
    # The lamp's output pin is in the library's pin map.
    d.shape("path", 980, 590, 40, 20, "IF((G12P1234O1==1))COLOR(255,255,0)", "备用润滑油泵状态灯")
    # No display element lies near these two: step 1 leaves them unbound.
    d.value(1500, 200, "10LCA30CP101", "0.00", "再循环压力 (no display text)")
    d.button(1600, 700, 40, 40, "$W=UNIT1.10LCA40AA101XC01;popup=VALVE;$S=凝结水旁路阀",
             "凝结水旁路阀 操作按钮 (no display element)")
    return d


def readme(displays):
    out = ["# Native graphic files of the demo plant", "",
           "Written by scripts/make_demo_native.py (GBK, CRLF line ends); run it again after changing the objects.",
           "Each native object is matched to the SVG element of the display whose centre lies nearest to the",
           "centre listed here. Centres are in display units of a 1920 x 1080 display, y growing downwards.",
           "Device shapes and their buttons share a centre: place one SVG device element there.",
           "Value points and alarm texts are matched to `text` elements by their (x, y) anchor.", ""]
    for d, file_name in displays:
        out += [f"## {file_name} ({d.title})", "", "| kind | native tag | cx | cy | box x, y, width, height | object |",
                "|---|---|---|---|---|---|"]
        for kind, tag, cx, cy, box, what in d.rows:
            out.append(f"| {kind} | {tag} | {cx:g} | {cy:g} | {box} | {what} |")
        out.append("")
    return "\n".join(out)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    displays = [(boiler_feed(), "boiler_feed.gbw"), (coal_mill(), "coal_mill.gbp"), (main_steam(), "main_steam.gbp"),
                (spare_pumps(), "spare_pumps.gbp")]
    for d, file_name in displays:
        (OUT / file_name).write_bytes(d.text().encode("gbk"))
    (OUT / "README.md").write_text(readme(displays), encoding="utf-8")


if __name__ == "__main__":
    main()
