#!/usr/bin/env python3
"""Writes the display SVGs of the demo plant (examples/demo_plant/svg) in the export dialect.

Every drawable element carries x, y, width and height and an id. The devices, value texts,
alarm texts, bars and navigation buttons of the three displays that have a native file are placed
so that their centres coincide with the objects listed in examples/demo_plant/project/README.md;
疏水系统 has no native file and shows what step 1 does without one.

Usage: python3 scripts/make_demo_svgs.py [--out DIR]
"""

import argparse
import sys
import urllib.parse
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_OUT = ROOT / "examples" / "demo_plant" / "svg"

GREEN = "fill:#00ff00;stroke:#e5e7eb;stroke-width:1"
RED = "fill:#ff0000;stroke:#e5e7eb;stroke-width:1"
GREY = "fill:#9ca3af;stroke:#e5e7eb;stroke-width:1"


class Drawing:
    """One display: top-level elements in drawing order, each with a unique id."""

    def __init__(self, title):
        self.items = []
        self.ids = set()
        self.add(f'<rect id="background" x="0" y="0" width="1920" height="1080" '
                 f'style="fill:#0f172a"/>')
        self.add(f'<text id="title" x="820" y="40" width="280" height="30" '
                 f'style="font-size:26px;fill:#f8fafc;font-family:Microsoft YaHei">{title}</text>')

    def add(self, text):
        self.items.append(text)

    def uid(self, name):
        assert name not in self.ids, f"duplicate id {name}"
        self.ids.add(name)
        return name

    # ---- devices, each centred on (cx, cy) ----------------------------------------------------
    def valve(self, name, cx, cy, style=GREEN, w=30, h=20):
        """Two-triangle valve body with its stem, as one group."""
        gid = self.uid(name)
        x, y = cx - w / 2, cy - h / 2
        hw = w / 2
        self.add(
            f'<g id="{gid}" type="group" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}">'
            f'<path id="{gid}_l" x="{x:g}" y="{y:g}" width="{hw:g}" height="{h:g}" '
            f'd="M{x:g},{y:g} L{cx:g},{cy:g} L{x:g},{y + h:g} z" style="{style}"/>'
            f'<path id="{gid}_r" x="{cx:g}" y="{y:g}" width="{hw:g}" height="{h:g}" '
            f'd="M{x + w:g},{y:g} L{cx:g},{cy:g} L{x + w:g},{y + h:g} z" style="{style}"/>'
            f'<path id="{gid}_s" x="{cx - 1:g}" y="{y - 8:g}" width="2" height="{h / 2 + 8:g}" '
            f'd="M{cx:g},{y - 8:g} L{cx:g},{cy:g}" style="fill:none;stroke:#e5e7eb"/></g>')
        return x, y, w, h

    def pump(self, name, cx, cy, style=GREEN, r=16):
        """Round pump or fan body with its flow triangle, as one group."""
        gid = self.uid(name)
        x, y, d = cx - r, cy - r, 2 * r
        self.add(
            f'<g id="{gid}" type="group" x="{x:g}" y="{y:g}" width="{d:g}" height="{d:g}">'
            f'<ellipse id="{gid}_body" x="{x:g}" y="{y:g}" width="{d:g}" height="{d:g}" '
            f'cx="{cx:g}" cy="{cy:g}" rx="{r:g}" ry="{r:g}" style="{style}"/>'
            f'<path id="{gid}_arrow" x="{cx - 8:g}" y="{cy - 10:g}" width="18" height="20" '
            f'd="M{cx - 8:g},{cy - 10:g} L{cx + 10:g},{cy:g} L{cx - 8:g},{cy + 10:g} z" '
            f'style="fill:#1f2937;stroke:#e5e7eb"/>'
            f'<text id="{gid}_m" x="{cx - 4:g}" y="{cy + r + 12:g}" width="8" height="10" '
            f'style="font-size:9px">M</text></g>')
        return x, y, d, d

    def breaker(self, name, cx, cy, style=RED, w=16, h=24):
        """A breaker drawn as a plain rectangle."""
        rid = self.uid(name)
        x, y = cx - w / 2, cy - h / 2
        self.add(f'<rect id="{rid}" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
                 f'style="{style}"/>')
        return x, y, w, h

    def button_box(self, name, box, pad=3):
        """A transparent clickable box laid over a device."""
        x, y, w, h = box
        self.add(f'<rect id="{self.uid(name)}" type="button" x="{x - pad:g}" y="{y - pad:g}" '
                 f'width="{w + 2 * pad:g}" height="{h + 2 * pad:g}" '
                 f'style="fill:#000000;fill-opacity:0;stroke:none"/>')

    # ---- texts and bars ----------------------------------------------------------------------
    def value(self, name, x, y, text="0.00", w=40):
        """A value placeholder; a text's position is its anchor point."""
        self.add(f'<text id="{self.uid(name)}" x="{x:g}" y="{y:g}" width="{w:g}" height="14" '
                 f'style="font-size:12px;fill:#00ff00;font-family:Consolas">{text}</text>')

    def label(self, name, x, y, text, w=None, style="font-size:12px;fill:#cbd5e1"):
        w = w if w is not None else 13 * len(text)
        self.add(f'<text id="{self.uid(name)}" x="{x:g}" y="{y:g}" width="{w:g}" height="14" '
                 f'style="{style}">{text}</text>')

    def alarm(self, name, x, y, text):
        self.label(name, x, y, text, style="font-size:12px;fill:#808080")

    def bar(self, name, cx, cy, w=14, h=80):
        x, y = cx - w / 2, cy - h / 2
        self.add(f'<rect id="{self.uid(name)}" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
                 f'style="fill:#22c55e;stroke:#e5e7eb"/>')

    # ---- navigation --------------------------------------------------------------------------
    def link(self, name, x, y, caption, target, encode=False, w=150, h=32):
        """A navigation button of the display itself: a group with a location jump."""
        gid = self.uid(name)
        href = urllib.parse.quote(target) if encode else target
        self.add(
            f'<g id="{gid}" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
            f'onclick="window.location.href=\'{href}\'">'
            f'<rect id="{gid}_bg" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
            f'style="fill:#1e3a8a;stroke:#38bdf8"/>'
            f'<text id="{gid}_t" x="{x + 12:g}" y="{y + 21:g}" width="{w - 24:g}" height="14" '
            f'style="font-size:13px;fill:#ffffff">{caption}</text></g>')

    def nav_button(self, name, cx, cy, caption, w=150, h=32):
        """A frame and caption without a jump of their own (the native file supplies it)."""
        x, y = cx - w / 2, cy - h / 2
        self.add(f'<rect id="{self.uid(name)}" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
                 f'style="fill:#1e3a8a;stroke:#38bdf8"/>')
        self.add(f'<text id="{self.uid(name + "_t")}" x="{x + 12:g}" y="{y + 21:g}" '
                 f'width="{w - 24:g}" height="14" style="font-size:13px;fill:#ffffff">{caption}</text>')

    # ---- clutter -----------------------------------------------------------------------------
    def yellow_marker(self, name, x, y):
        self.add(f'<rect id="{self.uid(name)}" x="{x:g}" y="{y:g}" width="8" height="8" '
                 f'fill="#f5e319"/>')

    def red_marker(self, name, x, y):
        """A small red flag with its letter, as a group of two."""
        gid = self.uid(name)
        self.add(f'<g id="{gid}" x="{x:g}" y="{y:g}" width="10" height="10">'
                 f'<rect id="{gid}_r" x="{x:g}" y="{y:g}" width="10" height="10" '
                 f'style="fill:rgb(225,0,0)"/>'
                 f'<text id="{gid}_t" x="{x + 2:g}" y="{y + 9:g}" width="6" height="8" '
                 f'style="font-size:8px;fill:#ffffff">F</text></g>')

    def padlock(self, name, x, y):
        """Shackle arc over a small body: the lock icon of an interlocked device."""
        gid = self.uid(name)
        self.add(f'<g id="{gid}" x="{x:g}" y="{y:g}" width="10" height="15">'
                 f'<path id="{gid}_shackle" x="{x + 1:g}" y="{y:g}" width="8" height="7" '
                 f'd="M{x + 1:g},{y + 7:g} a 4 4 0 0 1 8 0" style="fill:none;stroke:#fbbf24"/>'
                 f'<rect id="{gid}_body" x="{x:g}" y="{y + 7:g}" width="10" height="8" '
                 f'style="fill:#fbbf24"/></g>')

    def triangle(self, name, x, y, w=10, h=10):
        """A small filled direction triangle."""
        self.add(f'<path id="{self.uid(name)}" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
                 f'd="M{x:g},{y:g} L{x + w:g},{y + h / 2:g} L{x:g},{y + h:g} z" '
                 f'style="fill:#00ffff;stroke:none"/>')

    def cyan_triangle_group(self, name, x, y, w=12, h=12):
        """A triangle wrapped in its own group, as the export writes grouped symbols."""
        gid = self.uid(name)
        self.add(f'<g id="{gid}" type="group" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}">'
                 f'<path id="{gid}_p" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
                 f'd="M{x:g},{y:g} L{x + w:g},{y + h / 2:g} L{x:g},{y + h:g} z" '
                 f'style="fill:cyan"/></g>')

    def pipe(self, name, x1, y1, x2, y2):
        """A straight pipe; thin, so it is never taken for a device."""
        x, y = min(x1, x2), min(y1, y2)
        w, h = max(abs(x2 - x1), 2), max(abs(y2 - y1), 2)
        self.add(f'<path id="{self.uid(name)}" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
                 f'd="M{x1:g},{y1:g} L{x2:g},{y2:g}" '
                 f'style="fill:none;stroke:#64748b;stroke-width:3"/>')

    def text(self):
        body = "\n  ".join(self.items)
        return ('<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="1920" height="1080" '
                'viewBox="0 0 1920 1080" version="1.1">\n  ' + body + '\n</svg>\n')


def bottom_links(dwg, here, encode_chinese=True):
    """The common navigation band: a link to every other display and an acknowledge button."""
    x = 40
    for name, caption in DISPLAYS:
        if name == here:
            continue
        dwg.link(f"nav_{len(dwg.ids)}", x, 1036, caption, name + ".svg",
                 encode=encode_chinese and not name.isascii())
        x += 170
    dwg.add(f'<rect id="nav_ack" x="{x:g}" y="1036" width="150" height="32" '
            f'onclick="window.location.href=\'ACK_confirm.svg\'" style="fill:#7f1d1d"/>')


DISPLAYS = [("boiler_feed", "锅炉给水"), ("coal_mill", "磨煤机"), ("main_steam", "主蒸汽"),
            ("疏水系统", "疏水系统")]


def drain_system():
    """疏水系统: no native file; drains, level bars and navigation only."""
    d = Drawing("疏水系统")
    d.pipe("pipe_main", 200, 500, 1700, 500)
    for i, cx in enumerate((400, 700, 1000, 1300)):
        d.pipe(f"pipe_drop{i + 1}", cx, 420, cx, 500)
        box = d.valve(f"drain_valve{i + 1}", cx, 400, GREY)
        d.label(f"drain_label{i + 1}", cx - 30, 370, f"{i + 1}号疏水门")
        d.value(f"drain_value{i + 1}", cx + 24, 430)
        if i == 0:
            d.padlock("drain_lock1", cx + 22, 380)
        if i == 1:
            d.triangle("drain_dir2", cx - 40, 395)
        if i == 2:
            d.button_box("drain_box3", box)
        if i == 3:
            d.yellow_marker("drain_manual4", cx + 20, 386)
    d.pump("drain_pump", 1600, 600)
    d.label("drain_pump_label", 1570, 650, "疏水泵")
    d.red_marker("drain_pump_flag", 1625, 575)
    d.bar("drain_tank_bar", 1500, 620)
    d.label("drain_tank_label", 1470, 680, "疏水箱液位")
    d.value("drain_tank_value", 1520, 610)
    bottom_links(d, "疏水系统")
    return d


def native_nav(d, here):
    """Frames over the native jump buttons of the display (the native file gives their jumps)."""
    others = {"boiler_feed": ("main_steam", "coal_mill"), "coal_mill": ("boiler_feed", "main_steam"),
              "main_steam": ("boiler_feed", "coal_mill")}[here]
    captions = dict(DISPLAYS)
    for cx, target in zip((1570, 1770), others):
        x, y = cx - 70, 980
        d.add(f'<rect id="{d.uid("jump_" + target)}" type="button" x="{x}" y="{y}" width="140" '
              f'height="40" style="fill:#1e3a8a;stroke:#38bdf8"/>')
        d.label(f"jump_{target}_t", x + 20, y + 26, captions[target],
                style="font-size:14px;fill:#ffffff")


def boiler_feed():
    """锅炉给水: two feed pumps, the feed control valve, the feed isolating valve, drum level."""
    d = Drawing("锅炉给水系统")
    d.pipe("pipe_suction", 150, 440, 150, 690)
    d.pipe("pipe_a_in", 150, 440, 310, 440)
    d.pipe("pipe_b_in", 150, 690, 310, 690)
    d.pipe("pipe_a_out", 370, 440, 560, 440)
    d.pipe("pipe_b_out", 370, 690, 560, 690)
    d.pipe("pipe_header", 560, 440, 560, 690)
    d.pipe("pipe_feed", 560, 440, 1380, 440)
    # 1A pump: the group takes the native button and its shape
    d.pump("fwp_a", 340, 440, GREEN, r=30)
    d.padlock("fwp_a_lock", 376, 398)
    d.label("fwp_a_name", 300, 500, "1A给水泵")
    d.alarm("fwp_a_trip", 340, 360, "1A给水泵跳闸")
    d.value("fwp_a_pressure", 340, 540)
    d.label("fwp_a_unit", 385, 540, "MPa", w=30)
    # 1B pump: the clickable box comes first, takes the button, and hands it down in step 2
    d.button_box("fwp_b_box", (310, 660, 60, 60))
    d.pump("fwp_b", 340, 690, RED, r=30)
    d.label("fwp_b_name", 300, 750, "1B给水泵")
    d.alarm("fwp_b_trip", 340, 610, "1B给水泵跳闸")
    d.value("fwp_b_pressure", 340, 790)
    d.label("fwp_b_unit", 385, 790, "MPa", w=30)
    d.breaker("fwp_a_breaker", 200, 380, RED)
    d.label("fwp_a_breaker_name", 180, 360, "6kV开关", w=60)
    # feed control valve with its flow direction mark
    d.valve("fcv", 730, 440, GREY, w=40, h=28)
    d.triangle("fcv_dir", 682, 435)
    d.label("fcv_name", 690, 490, "主给水调节阀")
    d.value("fcv_flow", 730, 520)
    d.label("fcv_unit", 775, 520, "t/h", w=30)
    # feed isolating valve, with a small manual-mode marker
    d.valve("fiv", 1025, 440, GREEN, w=40, h=28)
    d.yellow_marker("fiv_manual", 1050, 410)
    d.label("fiv_name", 985, 490, "给水电动门")
    d.value("eco_pressure", 1025, 520, "0.000")
    d.label("eco_name", 985, 560, "省煤器入口压力")
    # drum level bar
    d.bar("drum_level", 1415, 400, w=30, h=200)
    d.label("drum_level_name", 1375, 530, "汽包水位")
    native_nav(d, "boiler_feed")
    bottom_links(d, "boiler_feed")
    return d


def coal_mill():
    """A磨煤机: the lube-oil lamp, feeder, mill, hot and cold air dampers, feeder speed."""
    d = Drawing("A磨煤机")
    # the lamp stands first: its G..P..O name makes the mill's logic sheet known to the run
    d.add(f'<path id="{d.uid("lube_lamp")}" x="900" y="700" width="40" height="20" '
          f'd="M900,710 a 20 10 0 1 0 40 0 a 20 10 0 1 0 -40 0" style="fill:#facc15;stroke:#e5e7eb"/>')
    d.label("lube_lamp_name", 880, 745, "润滑油泵")
    # feeder: belt body with two rollers
    d.add('<g id="feeder" type="group" x="150" y="300" width="100" height="60">'
          '<rect id="feeder_belt" x="150" y="310" width="100" height="40" style="' + GREEN + '"/>'
          '<ellipse id="feeder_roll1" x="150" y="320" width="20" height="20" cx="160" cy="330" '
          'rx="10" ry="10" style="fill:#1f2937;stroke:#e5e7eb"/>'
          '<ellipse id="feeder_roll2" x="230" y="320" width="20" height="20" cx="240" cy="330" '
          'rx="10" ry="10" style="fill:#1f2937;stroke:#e5e7eb"/></g>')
    d.ids.update({"feeder", "feeder_belt", "feeder_roll1", "feeder_roll2"})
    d.label("feeder_name", 165, 290, "A给煤机")
    d.value("feeder_flow", 200, 400)
    d.label("feeder_unit", 245, 400, "t/h", w=30)
    d.pipe("pipe_coal", 250, 330, 420, 500)
    # the mill
    d.add('<g id="mill" type="group" x="400" y="500" width="120" height="100">'
          '<rect id="mill_body" x="410" y="505" width="100" height="80" style="' + GREEN + '"/>'
          '<path id="mill_cone" x="400" y="585" width="120" height="15" '
          'd="M400,585 L520,585 L490,600 L430,600 z" style="fill:#475569;stroke:#e5e7eb"/></g>')
    d.ids.update({"mill", "mill_body", "mill_cone"})
    d.red_marker("mill_flag", 528, 500)
    d.alarm("mill_choke", 460, 470, "A磨堵磨报警")
    d.value("mill_outlet_temp", 460, 640, "0.0")
    d.value("mill_current", 460, 680, "0")
    d.label("mill_name", 560, 560, "A磨煤机")
    d.cyan_triangle_group("mill_dir", 380, 540)
    # air dampers
    d.pipe("pipe_hot_air", 740, 370, 860, 370)
    d.pipe("pipe_cold_air", 740, 470, 860, 470)
    d.pipe("pipe_air", 600, 420, 700, 420)
    d.valve("hot_damper", 720, 370, GREY, w=40, h=28)
    d.label("hot_damper_name", 760, 350, "热风调节门")
    d.add(f'<ellipse id="{d.uid("cold_damper")}" x="700" y="450" width="40" height="40" '
          f'cx="720" cy="470" rx="20" ry="20" style="{GREY}"/>')
    d.label("cold_damper_name", 760, 500, "冷风调节门")
    # feeder speed
    d.bar("feeder_speed", 1215, 400, w=30, h=200)
    d.label("feeder_speed_name", 1175, 530, "给煤机转速")
    native_nav(d, "coal_mill")
    bottom_links(d, "coal_mill")
    return d


def main_steam():
    """主蒸汽: the main stop valve, the first-stage spray valve, the drain valve, steam temperature."""
    d = Drawing("主蒸汽系统")
    d.pipe("pipe_steam", 200, 320, 1400, 320)
    d.pipe("pipe_spray", 925, 340, 925, 460)
    d.pipe("pipe_drain", 1100, 320, 1100, 620)
    d.pipe("pipe_drain_out", 1100, 620, 1200, 620)
    d.valve("msv", 630, 320, GREEN, w=50, h=32)
    # a frame laid over the valve after it: it carries nothing and goes in step 2
    d.button_box("msv_box", (605, 304, 50, 32))
    d.padlock("msv_lock", 668, 290)
    d.alarm("msv_overtemp", 630, 260, "主汽超温")
    d.value("ms_pressure", 630, 380)
    d.label("ms_pressure_unit", 675, 380, "MPa", w=30)
    d.value("ms_temp", 630, 420, "0.0")
    d.label("ms_temp_unit", 675, 420, "℃", w=20)
    d.label("msv_name", 540, 300, "主汽门", w=40)
    d.valve("spray1", 925, 320, GREY, w=40, h=28)
    d.triangle("spray1_dir", 885, 285)
    d.label("spray1_name", 960, 300, "一级减温水调节阀")
    d.value("spray1_flow", 925, 380, "0.0")
    d.add(f'<polygon id="{d.uid("drain_valve")}" x="1200" y="600" width="40" height="40" '
          f'points="1200,600 1240,640 1240,600 1200,640" style="{GREEN}"/>')
    d.label("drain_valve_name", 1180, 670, "主汽管疏水阀")
    d.bar("ms_temp_bar", 1515, 400, w=30, h=200)
    d.label("ms_temp_caption", 1475, 530, "主蒸汽温度")
    native_nav(d, "main_steam")
    bottom_links(d, "main_steam")
    return d


def spare_pumps():
    """备用泵房: a device of each confidence class, and native objects without an element."""
    d = Drawing("备用泵房")
    d.pipe("pipe_spare", 200, 400, 1400, 400)
    d.pump("spare_pump", 400, 400, GREY)
    d.label("spare_pump_name", 375, 370, "备用泵", w=40)
    d.value("spare_pump_pressure", 420, 460)
    d.valve("spare_valve", 800, 400, GREY)
    d.label("spare_valve_name", 780, 370, "备用阀", w=40)
    d.valve("recirc_valve", 1200, 400, GREY)
    d.label("recirc_valve_name", 1150, 370, "凝结水再循环阀")
    # a standby condensate pump known by the state point its button script names
    d.pipe("pipe_standby", 600, 400, 600, 600)
    d.pump("standby_pump", 600, 600, GREEN)
    d.label("standby_pump_name", 560, 640, "凝结水备用泵")
    # a lamp whose G..P..O name the library's pin map knows
    d.add(f'<path id="{d.uid("standby_lube_lamp")}" x="980" y="590" width="40" height="20" '
          f'd="M980,600 a 20 10 0 1 0 40 0 a 20 10 0 1 0 -40 0" style="fill:#facc15;stroke:#e5e7eb"/>')
    d.label("standby_lube_lamp_name", 960, 635, "备用润滑油泵")
    return d


BUILDERS = {"boiler_feed": boiler_feed, "coal_mill": coal_mill, "main_steam": main_steam,
            "疏水系统": drain_system, "spare_pumps": spare_pumps}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", type=Path, default=DEFAULT_OUT)
    args = ap.parse_args(argv)
    args.out.mkdir(parents=True, exist_ok=True)
    for name, build in BUILDERS.items():
        (args.out / f"{name}.svg").write_text(build().text(), encoding="utf-8", newline="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
