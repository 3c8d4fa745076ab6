#!/usr/bin/env python3
"""Writes the SAMA library of the demo plant (examples/demo_plant/project/sama) as GBK text.

Sheet files are named SAMA<domain 3><drop 3><sheet 4>.gbp and hold one <itemGroup> per function
block; its udefpros lists the block's pins as [Pin@label@@flag@@value@]. The coal-mill sheet
(domain 021, drop 12, sheet 1234) is the one the demo displays reach: the lube-oil lamp names its
output G12P1234O1, and the mill and its dampers are found there by command pin and KKS base.
The same sheet number in domain 001 holds a different lamp block, which the domain filter skips.
The other sheets, and the .goc, .cbp, .src, .sama and .gow files, make the library look like a
plant's and give the library walk something to index.

Usage: python3 scripts/make_demo_sama.py [--out DIR]
"""

import argparse
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_OUT = ROOT / "examples" / "demo_plant" / "project" / "sama"


def block(bid, utype, x, y, pins):
    """One function block; pins are (name, label, value) in writing order."""
    udef = "".join(f"[{name}@{label}@@{1 if name in STATE_PINS else 0}@@{value}@]"
                   for name, label, value in pins)
    return (f'<itemGroup id="{bid}" utype="{utype}" x="{x}" y="{y}" width="120" height="80" '
            f'udefpros="{udef}">\n'
            f'  <text id="{bid}_t" x="{x + 6}" y="{y + 16}">{pins[0][2]}</text>\n'
            f'</itemGroup>')


STATE_PINS = {"Running", "WideOpen", "BreakerOn"}


def motor(bid, x, y, name, running, start=None, out=None, stop=None):
    pins = [("Name", "名称", name)]
    if out:
        pins.append(("AlgStOut", "输出", out))
    pins.append(("Running", "运行", running))
    if start:
        pins.append(("StartCmd", "启动指令", start))
    if stop:
        pins.append(("StopCmd", "停止指令", stop))
    return block(bid, "MotorCtrl", x, y, pins)


def valve(bid, x, y, name, wide_open, open_cmd=None, out=None, utype="ValveCtrl"):
    pins = [("Name", "名称", name)]
    if out:
        pins.append(("AlgStOut", "输出", out))
    pins.append(("WideOpen", "全开", wide_open))
    if open_cmd:
        pins.append(("OpenCmd", "开指令", open_cmd))
    return block(bid, utype, x, y, pins)


def breaker(bid, x, y, name, on, on_cmd=None):
    pins = [("Name", "名称", name), ("BreakerOn", "合闸", on)]
    if on_cmd:
        pins.append(("OnCmd", "合闸指令", on_cmd))
    return block(bid, "BreakerCtrl", x, y, pins)


def other(bid, x, y, utype, pins):
    return block(bid, utype, x, y, pins)


def sheet(domain, drop, number, title, blocks):
    lines = ['<?xml version="1.0" encoding="GBK"?>',
             f'<SamaSheet domain="{domain}" drop="{drop}" sheet="{number}" title="{title}">']
    lines += blocks
    for i in range(len(blocks) - 1):
        lines.append(f'<line id="W{i + 1}" x1="{180 + 160 * i}" y1="120" x2="{220 + 160 * i}" '
                     f'y2="120"/>')
    lines.append("</SamaSheet>")
    return "\r\n".join(lines) + "\r\n"


def sheets():
    """(relative path, text) of every SAMA sheet file."""
    yield "domain021/drop012/SAMA0210121234.gbp", sheet("021", 12, 1234, "A磨煤机及润滑油系统", [
        motor("B1", 40, 60, "A磨润滑油泵", "COM21:10HFC20AP001ZS", start="COM21:10HFC20AP001XC01",
              out="G12P1234O1"),
        motor("B2", 200, 60, "A磨煤机", "COM21:10HFC10AJ001ZS", start="COM21:10HFC10AJ001XC01",
              stop="COM21:10HFC10AJ001XC02", out="G12P1234O2"),
        valve("B3", 360, 60, "A磨热风调节门", "COM21:10HFC10AA101ZO", out="G12P1234O3",
              utype="SMOV"),
        valve("B4", 520, 60, "A磨冷风调节门", "COM21:10HFC10AA102ZO", out="G12P1234O4",
              utype="SMOV"),
        breaker("B5", 680, 60, "A磨煤机6kV开关", "COM21:10BBA05GS101GS01",
                on_cmd="COM21:10BBA05GS101XB01"),
        other("B6", 840, 60, "PumpCtrl", [("Name", "名称", "A磨润滑油备用泵"),
                                          ("Running", "运行", "COM21:10HFC20AP002ZS")]),
        other("B7", 1000, 60, "AnalogCalc", [("Name", "名称", "A磨出口温度高"),
                                             ("In1", "输入", "COM21:10HFC10CT101"),
                                             ("AlgStOut", "输出", "G12P1234O9")]),
    ])
    # the same drop and sheet in another domain: read only when no domain is known
    yield "domain001/drop012/SAMA0010121234.gbp", sheet("001", 12, 1234, "1号机备用润滑油系统", [
        motor("B1", 40, 60, "备用润滑油泵", "UNIT1:10HFC90AP001ZS", out="G12P1234O1"),
        valve("B2", 200, 60, "备用冷却水门", "UNIT1:10PGB90AA001ZO", out="G12P1234O2"),
    ])
    yield "domain001/drop001/SAMA0010010101.gbp", sheet("001", 1, 101, "给水泵", [
        motor("B1", 40, 60, "1A给水泵", "UNIT1:10LAC10AP001ZS", start="UNIT1:10LAC10AP001XC01",
              out="G1P0101O1"),
        motor("B2", 200, 60, "1B给水泵", "UNIT1:10LAC20AP001ZS", start="UNIT1:10LAC20AP001XC01",
              out="G1P0101O2"),
        breaker("B3", 360, 60, "1A给水泵6kV开关", "UNIT1:10BBA01GS101GS01"),
        breaker("B4", 520, 60, "1B给水泵6kV开关", "UNIT1:10BBA02GS101GS01"),
        other("B5", 680, 60, "PumpCtrl", [("Name", "名称", "1A给水泵辅助油泵"),
                                          ("Running", "运行", "UNIT1:10LAC10AP011ZS")]),
    ])
    yield "domain001/drop001/SAMA0010010102.gbp", sheet("001", 1, 102, "给水阀门", [
        valve("B1", 40, 60, "主给水调节阀", "UNIT1:10LAB20AA101ZO", open_cmd="UNIT1:10LAB20AA101XC01",
              out="G1P0102O1", utype="SMOV"),
        valve("B2", 200, 60, "给水电动门", "COM21:10LAB30AA101ZO", out="G1P0102O2", utype="MOV"),
        other("B3", 360, 60, "PIDCtrl", [("Name", "名称", "汽包水位调节"),
                                         ("PV", "测量", "UNIT1:10HAD10CL101"),
                                         ("AlgStOut", "输出", "G1P0102O3")]),
    ])
    yield "domain001/drop002/SAMA0010020201.gbp", sheet("001", 2, 201, "主蒸汽", [
        valve("B1", 40, 60, "主汽门", "UNIT1:10LBA10AA101ZO", open_cmd="UNIT1:10LBA10AA101XC01",
              out="G2P0201O1"),
        valve("B2", 200, 60, "一级减温水调节阀", "UNIT1:10LAE10AA101ZO",
              open_cmd="UNIT1:10LAE10AA101XC01", utype="SMOV"),
        valve("B3", 360, 60, "主汽管疏水阀", "UNIT1:10LBA30AA101ZO", utype="MOV"),
    ])
    yield "domain002/drop001/SAMA0020010101.gbp", sheet("002", 1, 101, "2号机给水泵", [
        motor("B1", 40, 60, "2A给水泵", "UNIT2:20LAC10AP001ZS", start="UNIT2:20LAC10AP001XC01"),
        motor("B2", 200, 60, "2B给水泵", "UNIT2:20LAC20AP001ZS", start="UNIT2:20LAC20AP001XC01"),
    ])


def extras():
    """(relative path, bytes) of the other library files and of files the walk must skip."""
    crlf = "\r\n"
    yield "lib/drop012/SH1234.goc", crlf.join([
        "POINTS DROP=12 SHEET=1234",
        "PT COM21:10HFC20AP001ZS DESC=A磨润滑油泵运行 TYPE=DI",
        "PT COM21:10HFC10AJ001ZS DESC=A磨煤机运行 TYPE=DI",
        "PT COM21:10HFC10AA101ZO DESC=A磨热风调节门全开 TYPE=DI",
        "PT COM21:10HFC10AA102ZO DESC=A磨冷风调节门全开 TYPE=DI", ""]).encode("gbk")
    yield "lib/unit1_feedwater.cbp", crlf.join([
        "BLOCK 1 TYPE=AND IN=10LAC10AP001ZS,10LAC20AP001ZS OUT=10LAC00XX001",
        "BLOCK 2 TYPE=OR IN=10LAB20AA101ZO OUT=10LAB00XX002", ""]).encode("ascii")
    yield "lib/mill_sequence.src", crlf.join([
        "STEP 1: START 10HFC20AP001XC01",
        "STEP 2: WAIT 10HFC20AP001ZS",
        "STEP 3: START 10HFC10AJ001XC01", ""]).encode("ascii")
    yield "lib/coal_mill.sama", "A磨煤机逻辑总览\r\nSHEETS=SAMA0210121234\r\n".encode("gbk")
    yield "lib/main_steam.gow", "主蒸汽逻辑总图\r\nSHEETS=SAMA0010020201\r\n".encode("gbk")
    # a sheet number of three digits is no SAMA sheet name; the file is an ordinary library file
    yield "domain021/drop012/SAMA021012123.gbp", sheet("021", 12, 123, "旧版草图", [
        motor("B1", 40, 60, "旧A磨煤机", "COM21:10HFC10AJ009ZS", out="G12P0123O1"),
    ]).encode("gbk")
    yield "domain021/drop012/SAMA0210121234.gbp.lock", b"locked by engineering station\r\n"
    yield "domain021/drop012/~SAMA0210121234.tmp", b"unsaved edit\r\n"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", type=Path, default=DEFAULT_OUT)
    args = ap.parse_args(argv)
    for rel, text in sheets():
        path = args.out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(text.encode("gbk"))
    for rel, data in extras():
        path = args.out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
