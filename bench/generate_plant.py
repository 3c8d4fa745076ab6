#!/usr/bin/env python3
"""Writes a deterministic synthetic plant (display SVGs, native files, SAMA library) for benchmarks.

Usage: python3 bench/generate_plant.py --profile large --seed 1 --out DIR

DIR/svg holds the display SVGs, DIR/project the native graphic files (GBK) and, under
DIR/project/sama, the SAMA sheet files and the other library files. The same profile and seed
always give the same bytes.

Every device is drawn so that step 1 binds it to exactly one native object (their centres
coincide), and its annotations are chosen so that step 2 resolves it through one known stage:

  fast_*        raw tag that already ends with a state suffix
  pin_gpo       G<drop>P<sheet>O<n> output name, found in the pin map (some under domain 021)
  pin_ap        A<drop>P<sheet> / A<drop>Z<sheet> reference, found in the pin map
  pin_cmd       $W= command point, found through a block's command pin
  pin_kks       bare KKS code, found through a block's KKS base
  scan_sheet    not in the pin map; the raw byte scan of the sheet named by set= finds it
  scan_goc      not in the pin map; the byte scan of a .goc file found by <drop>_<sheet> finds it
  script_w      only the $W= piece of the button script carries the state point
  script_paras  only the paras= list of the script carries it
  script_words  only a later point-like word of the script carries it
  raw_fallback  nothing anywhere: the raw tag itself is kept
  refused       raw tag that the raw-tag fallback refuses: no tag
  nothing       button without any point: no tag
"""

import argparse
import random
import sys
import time
import urllib.parse
from pathlib import Path

PROFILES = {
    # displays, elements per display, SAMA sheets per domain (drops, sheets per drop), library extras
    "small": dict(displays=8, min_elems=150, max_elems=400,
                  domains={"001": (3, 8), "002": (3, 8), "021": (2, 6)},
                  goc_files=20, other_files=12),
    "large": dict(displays=300, min_elems=1000, max_elems=5000,
                  domains={"001": (12, 100), "002": (12, 100), "021": (6, 100)},
                  goc_files=400, other_files=300),
    # limits (scripts/limits.sh): one display of 2 million elements; a library of 200,000 sheet files
    "limits-2m": dict(displays=1, min_elems=2_000_000, max_elems=2_000_000,
                      domains={"001": (3, 8), "002": (3, 8), "021": (2, 6)},
                      goc_files=20, other_files=12),
    "limits-library": dict(displays=20, min_elems=1000, max_elems=5000,
                           domains={"001": (80, 1000), "002": (80, 1000), "021": (40, 1000)},
                           goc_files=400, other_files=300),
}

FIRST_SHEET = 101
GOC_FIRST_DROP = 101  # .goc-only drops lie above every SAMA drop, so no SAMA sheet shares their keys

SYSTEMS = ["HFB", "HFC", "HFE", "LAB", "LAC", "LCA", "LBA", "HAD", "HAH", "PAB", "HLB", "HNA",
           "LCB", "HHL", "LAE"]
FILLER_SYSTEMS = ["XJA", "XJB", "XKC", "XLD", "XME", "XNF"]

PUMPS = ["给水泵", "凝结水泵", "循环水泵", "真空泵", "疏水泵", "油泵"]
FANS = ["引风机", "送风机", "一次风机", "密封风机"]
VALVES = ["电动门", "疏水门", "排汽门", "进口门", "出口门", "旁路门"]
MOD_VALVES = ["调节阀", "减温水调门", "给水调门", "燃尽风门"]
BREAKERS = ["开关", "断路器"]
AREAS = [("bfw", "给水系统"), ("cnd", "凝结水系统"), ("mill", "制粉系统"), ("fgd", "脱硫系统"),
         ("tur", "汽机本体"), ("drn", "疏水系统"), ("aux", "辅助蒸汽"), ("elec", "厂用电")]

DEVICE_KINDS = [  # (kind, weight)
    ("fast_valve", 12), ("fast_motor", 7), ("fast_mod", 7), ("fast_breaker", 4),
    ("pin_gpo", 10), ("pin_ap", 4), ("pin_cmd", 8), ("pin_kks", 6),
    ("scan_sheet", 8), ("scan_goc", 4),
    ("script_w", 6), ("script_paras", 4), ("script_words", 3),
    ("raw_fallback", 4), ("refused", 2), ("nothing", 3),
]

CELL_W, CELL_H = 80, 55
GRID_X0, GRID_Y0 = 0, 60
GRID_COLS, GRID_ROWS = 24, 17  # cells stay between the top and bottom navigation bands


def kks(unit, idx, comp, systems=SYSTEMS):
    """A KKS point base unique for idx: unit, system, group, component and number."""
    sys_code = systems[idx % len(systems)]
    grp = 10 + (idx // len(systems)) % 90
    num = 101 + (idx // (len(systems) * 90)) % 899
    return f"{unit}0{sys_code}{grp:02d}{comp}{num:03d}"


def native_box(tag, oid, x, y, w, h, udef=None, extra=""):
    """One native object whose centre is (x + w/2, y + h/2)."""
    u = f' udefpros="{udef}"' if udef is not None else ""
    return (f'<{tag} id="{oid}" x="{x:g}" y="{y:g}" x1="0" y1="0" x2="{w:g}" y2="{h:g}"'
            f'{extra}{u}/>')


def script_udef(script):
    return f"[InScpt@脚本@@0@@{script}]"


class Library:
    """The SAMA sheets and .goc files, filled while the displays are drawn."""

    def __init__(self, rng, domains):
        self.rng = rng
        self.sheets = {}  # (dom, drop, sheet) -> list of block texts
        self.words = {}  # (dom, drop, sheet) -> list of loose words for the byte scan
        self.slots = {}  # (dom, drop, sheet) -> free G output names
        self.ap_free = {}  # (dom, drop, sheet) -> free A references
        for dom, (drops, per_drop) in domains.items():
            for d in range(1, drops + 1):
                for s in range(FIRST_SHEET, FIRST_SHEET + per_drop):
                    key = (dom, d, s)
                    self.sheets[key] = []
                    self.words[key] = []
                    self.slots[key] = ["O"] + [f"O{i}" for i in range(1, 10)]
                    self.ap_free[key] = ["P", "Z"]
        self.by_domain = {dom: [k for k in self.sheets if k[0] == dom] for dom in domains}
        self.goc = {}  # (drop, sheet) -> list of words
        self.block_id = 0

    def pick_sheet(self, dom, need=None):
        keys = self.by_domain[dom]
        for _ in range(50):
            key = keys[self.rng.randrange(len(keys))]
            if need is None or need[key]:
                return key
        return next(k for k in keys if need is None or need[k])

    def block(self, key, utype, pins):
        self.block_id += 1
        udef = "".join(f"[{name}@{label}@@{flag}@@{value}@]" for name, label, flag, value in pins)
        x = 40 + (self.block_id * 37) % 900
        y = 40 + (self.block_id * 53) % 600
        self.sheets[key].append(
            f'<itemGroup id="B{self.block_id}" utype="{utype}" x="{x}" y="{y}" width="90" '
            f'height="60" udefpros="{udef}"/>')


def state_block(kind, point, name, out=None, cmd=None, prefix=""):
    """utype and pins of a motor, valve or breaker block whose state pin is `point`."""
    if kind == "motor":
        utype, pin, cmd_pin = "MotorCtrl", "Running", "StartCmd"
    elif kind == "breaker":
        utype, pin, cmd_pin = "BreakerCtrl", "BreakerOn", "OnCmd"
    else:
        utype, pin, cmd_pin = "ValveCtrl", "WideOpen", "OpenCmd"
    pins = [("Name", "名称", "0", name)]
    if out:
        pins.append(("AlgStOut", "输出", "0", out))
    pins.append((pin, "状态", "1", prefix + point))
    if cmd:
        pins.append((cmd_pin, "指令", "0", cmd))
    return utype, pins


class Display:
    """One display SVG and its native file, drawn cell by cell."""

    def __init__(self, name, unit, title):
        self.name = name
        self.unit = unit
        self.title = title
        self.svg = []  # top-level elements
        self.pipes = []  # elements of the pipe layers
        self.native = []
        self.oid = 0
        self.eid = 0
        self.count = 0  # drawable elements written

    def nid(self):
        self.oid += 1
        return f"o{self.oid}"

    def sid(self, prefix):
        self.eid += 1
        return f"{prefix}{self.eid}"

    def add(self, text, elements=1):
        self.svg.append(text)
        self.count += elements


def valve_group(dsp, x, y, style):
    gid = dsp.sid("dev")
    a = (f'<path id="{gid}a" x="{x}" y="{y}" width="15" height="20" '
         f'd="M{x},{y} L{x + 15},{y + 10} L{x},{y + 20} z" style="{style}"/>')
    b = (f'<path id="{gid}b" x="{x + 15}" y="{y}" width="15" height="20" '
         f'd="M{x + 30},{y} L{x + 15},{y + 10} L{x + 30},{y + 20} z" style="{style}"/>')
    c = (f'<path id="{gid}c" x="{x + 14}" y="{y - 6}" width="2" height="16" '
         f'd="M{x + 15},{y - 6} L{x + 15},{y + 10}" style="fill:none;stroke:#e5e7eb"/>')
    return (f'<g id="{gid}" type="group" x="{x}" y="{y}" width="30" height="20">'
            f'{a}{b}{c}</g>'), 4, 30, 20


def pump_group(dsp, x, y, style):
    gid = dsp.sid("dev")
    e = (f'<ellipse id="{gid}a" x="{x}" y="{y}" width="30" height="30" cx="{x + 15}" '
         f'cy="{y + 15}" rx="15" ry="15" style="{style}"/>')
    p = (f'<path id="{gid}b" x="{x + 8}" y="{y + 5}" width="16" height="20" '
         f'd="M{x + 8},{y + 5} L{x + 24},{y + 15} L{x + 8},{y + 25} z" '
         f'style="fill:#1f2937;stroke:#e5e7eb"/>')
    return (f'<g id="{gid}" type="group" x="{x}" y="{y}" width="30" height="30">{e}{p}</g>'), 3, 30, 30


def breaker_rect(dsp, x, y, style):
    rid = dsp.sid("brk")
    return f'<rect id="{rid}" x="{x}" y="{y}" width="16" height="24" style="{style}"/>', 1, 16, 24


class PlantWriter:
    def __init__(self, profile, seed, out):
        self.p = PROFILES[profile]
        self.rng = random.Random(seed)
        self.out = out
        self.lib = Library(self.rng, self.p["domains"])
        self.point_idx = 0
        self.filler_idx = 0
        self.kind_counts = {k: 0 for k, _ in DEVICE_KINDS}
        self.kinds = [k for k, _ in DEVICE_KINDS]
        self.weights = [w for _, w in DEVICE_KINDS]
        self.goc_next = 0
        self.bytes = 0
        self.files = 0

    # ---- names -------------------------------------------------------------------------------
    def display_names(self):
        names = []
        for i in range(self.p["displays"]):
            area, cn = AREAS[i % len(AREAS)]
            if i % 4 == 3:
                names.append((f"{i:03d}_{cn}", cn))
            else:
                names.append((f"{area}_{i:03d}", cn))
        return names

    def next_kks(self, unit, comp):
        self.point_idx += 1
        return kks(unit, self.point_idx, comp)

    # ---- devices -----------------------------------------------------------------------------
    def device(self, dsp, kind, cx0, cy0):
        """Draws one device in the cell at (cx0, cy0) and its native object; returns its box."""
        rng, lib, u = self.rng, self.lib, dsp.unit
        dom = f"00{u}"
        shape = "valve"
        native = None  # (tag, udef)
        ack_box = False
        if kind == "fast_valve":
            k = self.next_kks(u, "AA")
            pre = rng.choice(["", f"UNIT{u}:", f"DCS{u}."])
            native = ("itemGroup", f"[Anim@动画@@0@@IF(({pre}{k}ZO==1)) COLOR(0,255,0) "
                                   f"ELSE COLOR(255,0,0)@]")
        elif kind == "fast_mod":
            k = self.next_kks(u, "AA")
            native = ("itemGroup", f"[Anim@动画@@0@@IF(({k}ZZ&lt;5)) COLOR(0,255,0) "
                                   f"ELSE IF(({k}ZZ&gt;95)) COLOR(255,0,0)@]")
        elif kind == "fast_motor":
            k = self.next_kks(u, rng.choice(["AP", "AN"]))
            shape = "pump"
            name = rng.choice(PUMPS + FANS)
            native = ("button", script_udef(f"popup=ACK马达;$S={u}#{name};$W={k}RN|{k}XB01;"))
            ack_box = True
        elif kind == "fast_breaker":
            k = self.next_kks(u, "GS")
            shape = "breaker"
            name = rng.choice(PUMPS) + rng.choice(BREAKERS)
            native = ("button", script_udef(f"popup=ACK断路器;$S={name};$W={k}XB01|{k}XB02;"))
        elif kind == "pin_gpo":
            key = lib.pick_sheet("021" if rng.random() < 0.2 else dom, lib.slots)
            sdom, d, s = key
            out = f"G{d}P{s:04d}{lib.slots[key].pop(0)}"
            dev = rng.choice(["valve", "motor", "breaker"])
            comp = {"valve": "AA", "motor": "AP", "breaker": "GS"}[dev]
            k = self.next_kks(u, comp)
            state = k + {"valve": "ZO", "motor": "ZS", "breaker": "GS01"}[dev]
            lib.block(key, *state_block(dev, state, f"{k}设备", out=out,
                                        prefix=rng.choice(["", f"UNIT{u}:"])))
            dom_word = ""
            if sdom == "021":
                dom_word = " COM21"
                # a decoy with the same output in the drawing's own domain: the domain filter skips it
                decoy = (dom, d, s)
                name_slot = out[len(f"G{d}P{s:04d}"):]
                if decoy in lib.slots and name_slot in lib.slots[decoy]:
                    lib.slots[decoy].remove(name_slot)
                    lib.block(decoy, *state_block(dev, self.filler_kks(u) + "ZO", "备用", out=out))
            tag = "rect" if dev == "breaker" else "itemGroup"
            shape = {"valve": "valve", "motor": "pump", "breaker": "breaker"}[dev]
            native = (tag, f"[Anim@动画@@0@@IF(({out}==ON)) COLOR(0,255,0){dom_word}@]")
        elif kind == "pin_ap":
            key = lib.pick_sheet(dom, lib.ap_free)
            _, d, s = key
            letter = lib.ap_free[key].pop(0)
            ref = f"A{d}{letter}{s:04d}"
            k = self.next_kks(u, "AA")
            if letter == "P":
                lib.block(key, *state_block("valve", k + "ZO", f"{k}门", out=ref))
            else:
                lib.block(key, *state_block("valve", k + "ZO", ref))
            native = ("itemGroup", f"[Anim@动画@@0@@IF(({ref}==1)) COLOR(0,255,0)@]")
        elif kind in ("pin_cmd", "pin_kks", "scan_sheet"):
            key = lib.pick_sheet(dom)
            _, d, s = key
            ref = f"set={d}{s:03d}"
            motor = rng.random() < 0.5
            k = self.next_kks(u, "AP" if motor else "AA")
            shape = "pump" if motor else "valve"
            popup = "ACK马达" if motor else "ACK两位门"
            name = rng.choice(PUMPS if motor else VALVES)
            state = k + ("ZS" if motor else "ZO")
            if kind == "pin_cmd":
                cmd = k + "XC01"
                lib.block(key, *state_block("motor" if motor else "valve", state, f"{u}#{name}",
                                            cmd=cmd))
                script = f"popup={popup};$S={u}#{name};$W=UNIT{u}:{cmd};{ref};"
            elif kind == "pin_kks":
                lib.block(key, *state_block("motor" if motor else "valve", state, f"{u}#{name}"))
                script = f"popup={popup};$S={k};{ref};"
            else:
                # loose words only: no block of a motor or valve type carries them
                other = k + ("XA01" if motor else "ZC")
                lib.words[key] += [other, state] if rng.random() < 0.5 else [state, other]
                script = f"popup={popup};$S={u}#{name};$W={k}XQ01;{ref};"
            native = ("button", script_udef(script))
            ack_box = True
        elif kind == "scan_goc":
            motor = rng.random() < 0.5
            k = self.next_kks(u, "AP" if motor else "AA")
            shape = "pump" if motor else "valve"
            slot = self.goc_next // 3  # three devices share one .goc file
            drop = GOC_FIRST_DROP + slot % 50
            sheet = FIRST_SHEET + slot // 50
            self.goc_next += 1
            self.lib.goc.setdefault((drop, sheet), []).append(k + ("ZS" if motor else "ZO"))
            popup = "ACK马达" if motor else "ACK两位门"
            name = rng.choice(PUMPS if motor else VALVES)
            native = ("button", script_udef(
                f"popup={popup};$S={u}#{name} {drop}_{sheet:04d};$W={k}XQ01;"))
            ack_box = True
        elif kind == "script_w":
            if rng.random() < 0.5:
                k = self.next_kks(u, "AA")
                script = f"popup=手操器;$S={u}#{rng.choice(MOD_VALVES)};$W={k}PV|{k}ZB;"
            else:
                k = self.next_kks(u, "AP")
                shape = "pump"
                script = f"popup=电动机;$S={u}#{rng.choice(PUMPS)};$W={k}AP;"
            native = ("button", script_udef(script))
        elif kind == "script_paras":
            k = self.next_kks(u, "AA")
            native = ("button", script_udef(
                f"popup=两位门;$S={u}#{rng.choice(VALVES)};$W={k}XQ01;"
                f"paras=DCS{u}.{k}ZO|DCS{u}.{k}ZC;"))
        elif kind == "script_words":
            k = self.next_kks(u, "AA")
            native = ("button", script_udef(
                f"popup=两位门;$S={u}#{rng.choice(VALVES)};$W={k}XQ01;cmd={k}VO;"))
        elif kind == "raw_fallback":
            self.point_idx += 1
            sys_code = SYSTEMS[self.point_idx % len(SYSTEMS)]
            raw = f"{sys_code}{10 + self.point_idx % 90}CT{101 + self.point_idx % 800}"
            native = ("itemGroup", f"[Anim@动画@@0@@IF(({raw}&gt;50)) COLOR(255,0,0)@]")
        elif kind == "refused":
            native = ("itemGroup", f"[Anim@动画@@0@@IF((01{rng.randrange(10, 99)}_X==1)) "
                                   f"COLOR(255,0,0)@]")
        else:  # nothing
            shape = "pump"
            native = ("button", script_udef(f"popup=ACK马达;$S=备用{rng.choice(PUMPS)};"))
            ack_box = True
        self.kind_counts[kind] += 1

        x, y = cx0 + 10, cy0 + 8
        style = rng.choice(["fill:#00ff00;stroke:#e5e7eb", "fill:#ff0000;stroke:#e5e7eb",
                            "fill:#9ca3af;stroke:#e5e7eb;fill-opacity:1"])
        if shape == "pump":
            text, n, w, h = pump_group(dsp, x, y - 5, style)
            y -= 5
        elif shape == "breaker":
            text, n, w, h = breaker_rect(dsp, x + 7, y - 2, style)
            x, y = x + 7, y - 2
        else:
            text, n, w, h = valve_group(dsp, x, y, style)
        box = None
        if ack_box and shape != "breaker":
            # the clickable box laid over the device carries the button; step 2 hands it down
            box = (f'<rect id="{dsp.sid("btn")}" type="button" x="{x - 2}" y="{y - 2}" '
                   f'width="{w + 4}" height="{h + 4}" style="fill:#000000;fill-opacity:0"/>')
            dsp.add(box)
        dsp.add(text, n)
        tag, udef = native
        dsp.native.append(native_box(tag, dsp.nid(), x, y, w, h, udef))
        return x, y, w, h, box is not None

    def filler_kks(self, unit):
        self.filler_idx += 1
        return kks(unit, self.filler_idx, "AA", FILLER_SYSTEMS)

    # ---- one display -------------------------------------------------------------------------
    def display(self, name, title, all_names, idx):
        rng = self.rng
        unit = 1 if idx % 3 != 2 else 2
        dsp = Display(name, unit, title)
        target = rng.randint(self.p["min_elems"], self.p["max_elems"])
        n_dev = max(6, min(300, int(target * 0.055)))
        n_alarm = max(1, n_dev // 8)
        n_bar = max(1, n_dev // 10)
        cells = [(c, r) for r in range(GRID_ROWS) for c in range(GRID_COLS)]
        rng.shuffle(cells)
        centre_cells = {(11, 8), (12, 8), (11, 9), (12, 9), (11, 7), (12, 7)}

        dsp.add(f'<rect id="bg" x="0" y="0" width="1920" height="1080" style="fill:#0f172a"/>')
        dsp.add(f'<text id="title" x="860" y="36" width="200" height="28" '
                f'style="font-size:24px;fill:#ffffff">{title}</text>')

        # bars first: bar binding goes in document order, so nothing earlier may lie near them
        bar_cells = [c for c in cells if c not in centre_cells][:n_bar]
        used = set(bar_cells)
        for (c, r) in bar_cells:
            x0, y0 = GRID_X0 + c * CELL_W, GRID_Y0 + r * CELL_H
            k = self.next_kks(unit, "CL")
            bid = dsp.sid("bar" if rng.random() < 0.3 else "lvl")
            dsp.add(f'<rect id="{bid}" x="{x0 + 30}" y="{y0 + 5}" width="12" height="45" '
                    f'style="fill:#22c55e;stroke:#e5e7eb"/>')
            hi = rng.choice(["100", "800", "16.5", ""])
            lim = (f"[GbHighLimit@上限@@0@@{hi}@][GbLowLimit@下限@@0@@0@]" if hi else "")
            dsp.native.append(native_box("bar", dsp.nid(), x0 + 30, y0 + 5, 12, 45,
                                         f"[GbVar@变量@@0@@{k}.AV@]{lim}"))

        rest = [c for c in cells if c not in used]
        dev_cells, alarm_cells = rest[:n_dev], rest[n_dev:n_dev + n_alarm]
        first = True
        for (c, r) in sorted(dev_cells, key=lambda cr: (cr[1], cr[0])):
            x0, y0 = GRID_X0 + c * CELL_W, GRID_Y0 + r * CELL_H
            # the first device names the drawing's domain, so it is always a plain KKS one
            kind = "fast_valve" if first else rng.choices(self.kinds, self.weights)[0]
            first = False
            x, y, w, h, boxed = self.device(dsp, kind, x0, y0)
            # value text and its value point
            tx, ty = x0 + 50, y0 + 30
            vk = self.next_kks(unit, rng.choice(["CP", "CT", "CF"]))
            dsp.add(f'<text id="{dsp.sid("t")}" x="{tx}" y="{ty}" width="26" height="12" '
                    f'style="font-size:11px;fill:#00ff00">0.00</text>')
            fmt = rng.choice(["0.00", "0.0", "0.000", None])
            var = rng.choice(["", f"DCS{unit}.", f"UNIT{unit}:"]) + vk + rng.choice(["", ".AV"])
            fmt_entry = f"[GbFormat@格式@@0@@{fmt}@]" if fmt else ""
            dsp.native.append(native_box("enPnt", dsp.nid(), tx - 13, ty - 6, 26, 12,
                                         f"[GbVar@变量@@0@@{var}@]{fmt_entry}"))
            dsp.add(f'<text id="{dsp.sid("lb")}" x="{x0 + 6}" y="{y0 + 52}" width="60" '
                    f'height="12" style="font-size:10px;fill:#cbd5e1">{unit}#{rng.choice(PUMPS + VALVES)}'
                    f'</text>')
            roll = rng.random()
            if roll < 0.08:
                # padlock: a shackle arc and a small body, beside the device
                pid = dsp.sid("lock")
                px, py = x0 + 58, y0 + 2
                dsp.add(f'<g id="{pid}" x="{px}" y="{py}" width="10" height="14">'
                        f'<path id="{pid}a" x="{px + 1}" y="{py}" width="8" height="7" '
                        f'd="M{px + 1},{py + 7} a 4 4 0 0 1 8 0" style="fill:none;stroke:#fbbf24"/>'
                        f'<rect id="{pid}b" x="{px}" y="{py + 6}" width="10" height="8" '
                        f'style="fill:#fbbf24"/></g>', 3)
            elif roll < 0.16 and not boxed:
                tid = dsp.sid("tri")
                tx0, ty0 = x - 20, y + 2
                dsp.add(f'<path id="{tid}" x="{tx0}" y="{ty0}" width="8" height="10" '
                        f'd="M{tx0},{ty0} L{tx0 + 8},{ty0 + 5} L{tx0},{ty0 + 10} z" '
                        f'style="fill:#00ffff"/>')
            elif roll < 0.22:
                mid = dsp.sid("mk")
                dsp.add(f'<rect id="{mid}" x="{x0 + 66}" y="{y0 + 40}" width="8" height="8" '
                        f'fill="{rng.choice(["#f5e319", "rgb(225,0,0)"])}"/>')
            elif roll < 0.26 and not boxed:
                # a box laid over the device without a native button of its own
                dsp.add(f'<rect id="{dsp.sid("btn")}" type="button" x="{x - 2}" y="{y - 2}" '
                        f'width="{w + 4}" height="{h + 4}" style="fill:#000000;fill-opacity:0"/>')

        for (c, r) in alarm_cells:
            x0, y0 = GRID_X0 + c * CELL_W, GRID_Y0 + r * CELL_H
            k = self.next_kks(unit, "AP")
            label = f"{unit}#{rng.choice(PUMPS)}跳闸"
            dsp.add(f'<text id="{dsp.sid("al")}" x="{x0 + 5}" y="{y0 + 30}" width="70" '
                    f'height="12" style="font-size:11px;fill:#808080">{label}</text>')
            dsp.native.append(native_box("enText", dsp.nid(), x0 - 30, y0 + 24, 70, 12,
                                         f"[Anim@动画@@0@@IF(({k}XB02==1)) COLOR(255,0,0)@]",
                                         f' label="{label}"'))

        self.navigation(dsp, all_names, idx)

        # pipes fill the drawing up to its element count, in a few layer groups
        layers = 3
        remaining = max(0, target - dsp.count - layers)
        per_layer = [[] for _ in range(layers)]
        for i in range(remaining):
            r = rng.randrange(GRID_ROWS)
            y = GRID_Y0 + r * CELL_H + 53
            x = rng.randrange(0, 1700)
            length = rng.randrange(90, 220)
            pid = dsp.sid("pipe")
            per_layer[i % layers].append(
                f'<path id="{pid}" x="{x}" y="{y}" width="{length}" height="2" '
                f'd="M{x},{y + 1} H{x + length}" style="fill:none;stroke:#64748b;stroke-width:2"/>')
            dsp.native.append(f'<line id="{dsp.nid()}" x="{x}" y="{y}" x1="0" y1="1" '
                              f'x2="{length}" y2="1"/>')
        for li, pipes in enumerate(per_layer):
            dsp.pipes.append(f'<g id="layer{li + 1}" x="0" y="0" width="1920" height="1080">\n'
                             + "\n".join(pipes) + "\n</g>")
        dsp.count += remaining + layers
        return dsp

    def navigation(self, dsp, all_names, idx):
        """Jump links of the display itself in the bottom band, then native jump buttons."""
        rng = self.rng
        n = len(all_names)
        targets = [all_names[(idx + k) % n][0] for k in (1, 2, 3, 5, 8) if n > 1]
        x = 20
        for t in targets:
            href = urllib.parse.quote(t + ".svg") if rng.random() < 0.5 else t + ".svg"
            gid = dsp.sid("nav")
            dsp.add(f'<g id="{gid}" x="{x}" y="1040" width="150" height="30" '
                    f'onclick="window.location.href=\'{href}\'">'
                    f'<rect id="{gid}r" x="{x}" y="1040" width="150" height="30" '
                    f'style="fill:#1e3a8a"/><text id="{gid}t" x="{x + 10}" y="1060" width="130" '
                    f'height="14" style="font-size:12px;fill:#ffffff">{t}</text></g>', 3)
            x += 160
        gid = dsp.sid("nav")
        dsp.add(f'<rect id="{gid}" x="{x}" y="1040" width="150" height="30" '
                f'onclick="window.location.href=\'ACK_confirm.svg\'" style="fill:#7f1d1d"/>')
        x += 160
        for k in (13, 21):
            if n <= 1:
                break
            t = all_names[(idx + k) % n][0]
            rid = dsp.sid("jmp")
            dsp.add(f'<rect id="{rid}" x="{x}" y="1040" width="150" height="30" '
                    f'style="fill:#1e3a8a"/>')
            dsp.add(f'<text id="{dsp.sid("jt")}" x="{x + 10}" y="1060" width="130" height="14" '
                    f'style="font-size:12px;fill:#ffffff">{t}</text>')
            dsp.native.append(native_box("button", dsp.nid(), x, 1040, 150, 30,
                                         script_udef(f"diagram={t};type=0;")))
            x += 160

    # ---- writing -----------------------------------------------------------------------------
    def write(self, path, data):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        self.bytes += len(data)
        self.files += 1

    def svg_text(self, dsp):
        head = ('<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="1920" height="1080" '
                'viewBox="0 0 1920 1080" version="1.1">\n')
        body = "\n".join(dsp.svg[:2] + dsp.pipes + dsp.svg[2:])
        return head + body + "\n</svg>\n"

    def native_text(self, dsp):
        return ('<?xml version="1.0" encoding="GBK"?>\n'
                f'<Graphic name="{dsp.name}" width="1920" height="1080" bgcolor="#0f172a">\n'
                + "\n".join(dsp.native) + "\n</Graphic>\n")

    def sheet_text(self, key):
        dom, d, s = key
        rng = self.rng
        lines = ['<?xml version="1.0" encoding="GBK"?>',
                 f'<SamaSheet domain="{dom}" drop="{d}" sheet="{s}" title="控制逻辑 {d}-{s}">']
        body = list(self.lib.sheets[key])
        unit = 2 if dom == "002" else 1
        for i in range(rng.randint(6, 14)):
            k = self.filler_kks(unit)
            kind = rng.choice(["motor", "valve", "breaker", "pump", "calc"])
            self.lib.block_id += 1
            bid = self.lib.block_id
            if kind == "pump":
                pins = f"[Name@名称@@0@@{k}泵@][Running@运行@@1@@{k}XB01@]"
                body.append(f'<itemGroup id="B{bid}" utype="PumpCtrl" udefpros="{pins}"/>')
            elif kind == "calc":
                pins = f"[In1@输入@@0@@{k}CP01@][In2@@@0@@{k}CT02@][Out@输出@@0@@T{d}_{i}@]"
                body.append(f'<itemGroup id="B{bid}" utype="AnalogCalc" udefpros="{pins}"/>')
            else:
                utype, pins = state_block(kind, k + {"motor": "ZS", "valve": "ZO",
                                                     "breaker": "GS01"}[kind], f"{k}备用",
                                          out=f"X{d}P{s:04d}N{i}")
                udef = "".join(f"[{a}@{b}@@{c}@@{v}@]" for a, b, c, v in pins)
                body.append(f'<itemGroup id="B{bid}" utype="{utype}" udefpros="{udef}"/>')
            body.append(f'<line id="L{bid}" x1="{i * 10}" y1="0" x2="{i * 10 + 90}" y2="0"/>')
        words = self.lib.words[key]
        if words:
            pins = "".join(f"[In{i}@@@0@@{w}@]" for i, w in enumerate(words))
            self.lib.block_id += 1
            body.insert(rng.randrange(len(body) + 1),
                        f'<itemGroup id="B{self.lib.block_id}" utype="AnalogCalc" '
                        f'udefpros="{pins}"/>')
        lines += body
        lines.append('<text id="note">说明：本页为合成逻辑图</text>')
        lines.append("</SamaSheet>")
        return ("\n".join(lines) + "\n").encode("gbk")

    def run(self):
        svg_dir = self.out / "svg"
        proj = self.out / "project"
        sama = proj / "sama"
        names = self.display_names()
        for idx, (name, cn) in enumerate(names):
            dsp = self.display(name, cn, names, idx)
            self.write(svg_dir / f"{name}.svg", self.svg_text(dsp).encode("utf-8"))
            if idx % 10 == 9:
                continue  # a display without a native file
            ext = ".gbw" if idx % 5 == 4 else ".gbp"
            sub = proj / f"area{idx % 4}" if idx % 3 == 1 else proj
            self.write(sub / f"{name}{ext}", self.native_text(dsp).encode("gbk"))
        for key in self.lib.sheets:
            dom, d, s = key
            self.write(sama / f"domain{dom}" / f"drop{d:03d}" / f"SAMA{dom}{d:03d}{s:04d}.gbp",
                       self.sheet_text(key))
        self.library_extras(sama)

    def library_extras(self, sama):
        rng = self.rng
        goc_keys = sorted(self.lib.goc)
        n_goc = max(self.p["goc_files"], len(goc_keys))
        for i in range(n_goc):
            if i < len(goc_keys):
                drop, sheet = goc_keys[i]
                words = self.lib.goc[(drop, sheet)]
            else:
                drop, sheet = GOC_FIRST_DROP + 50 + i % 40, FIRST_SHEET + i // 40
                words = []
            lines = [f"POINTLIST DROP={drop} SHEET={sheet}"]
            for j in range(rng.randint(40, 120)):
                lines.append(f"PT {self.filler_kks(1)}XQ{j % 10} DESC=备用点 TYPE=DI")
            for w in words:
                lines.insert(rng.randrange(1, len(lines) + 1), f"PT {w} DESC=状态 TYPE=DI")
            self.write(sama / "lib" / f"drop{drop:03d}" / f"SH{sheet:04d}.goc",
                       ("\n".join(lines) + "\n").encode("gbk"))
        exts = [".cbp", ".src", ".sama", ".gow"]
        for i in range(self.p["other_files"]):
            ext = exts[i % len(exts)]
            body = "".join(f"BLOCK {j} IN={self.filler_kks(2)}ZO OUT=T{j}\n"
                           for j in range(rng.randint(30, 90)))
            self.write(sama / "lib" / "misc" / f"logic_{i:04d}{ext}", body.encode("ascii"))
        # files the library walk must skip
        self.write(sama / "lib" / "misc" / "SAMA0010010101.gbp.lock", b"locked\n")
        self.write(sama / "lib" / "misc" / "edit.tmp", b"temporary\n")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--profile", choices=sorted(PROFILES), default="small")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", type=Path, required=True)
    args = ap.parse_args(argv)
    if args.out.exists() and any(args.out.iterdir()):
        print(f"generate_plant: {args.out} is not empty; give a new or empty folder",
              file=sys.stderr)
        return 2
    started = time.monotonic()
    writer = PlantWriter(args.profile, args.seed, args.out)
    writer.run()
    kinds = ", ".join(f"{k} {n}" for k, n in writer.kind_counts.items())
    print(f"{args.profile} plant (seed {args.seed}) in {args.out}: {writer.files} files, "
          f"{writer.bytes / 1e6:.1f} MB, {time.monotonic() - started:.1f} s")
    print(f"devices by stage: {kinds}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
