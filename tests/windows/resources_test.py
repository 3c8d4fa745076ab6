#!/usr/bin/env python3
"""Reads a Windows program's icon, manifest and version information back from the .exe (with wrestool).

    resources_test.py EXE VERSION DESCRIPTION

Exits 0 when the program carries its icon, a manifest that asks for no elevation, names Windows 10/11 and
is long-path aware, and version information with VERSION, DESCRIPTION and the product's name in the
Chinese (simplified, Unicode) string table; 1 with the differences; 77 when wrestool is not installed.
"""
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
FIXED_INFO_SIGNATURE = 0xFEEF04BD
TEXT_TYPE = 1


def resource(exe, kind):
    """The raw bytes of the first resource of the numeric type KIND (16 version, 24 manifest)."""
    return subprocess.run(["wrestool", "--extract", "--raw", "--type", str(kind), exe], check=True, capture_output=True).stdout


def align(offset):
    return (offset + 3) & ~3


def parse_block(data, offset):
    """One version-information block: (key, value, children) and the offset after it."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end : key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6 : key_end].decode("utf-16-le")
    pos = align(key_end + 2)
    if kind == TEXT_TYPE:
        # Text values count UTF-16 units, the terminating zero included.
        value = data[pos : pos + 2 * value_length].decode("utf-16-le").rstrip("\0")
        pos += 2 * value_length
    else:
        value = data[pos : pos + value_length]
        pos += value_length
    children = []
    pos = align(pos)
    while pos < end:
        child, pos = parse_block(data, pos)
        children.append(child)
    return (key, value, children), align(end)


def child(block, key):
    return next((c for c in block[2] if c[0] == key), None)


def version_problems(data, version, description, name):
    """What the version information lacks or states wrongly."""
    if not data:
        return ["no version information"]
    root, _ = parse_block(data, 0)
    problems = []
    if root[0] != "VS_VERSION_INFO" or len(root[1]) < 52:
        return [f"no VS_VERSION_INFO block with fixed information (got {root[0]!r})"]
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", root[1])
    major, minor, patch = (int(part) for part in version.split("."))
    expected = ((major << 16) | minor, patch << 16)
    if signature != FIXED_INFO_SIGNATURE:
        problems.append("the fixed information has no signature")
    if (file_ms, file_ls) != expected or (product_ms, product_ls) != expected:
        problems.append(f"fixed file/product version is not {version}.0")
    strings = child(child(root, "StringFileInfo") or ("", b"", []), "080404b0")
    if strings is None:
        return problems + ["no string table 080404b0 (Chinese simplified, Unicode)"]
    values = {key: value for key, value, _ in strings[2]}
    wanted = {
        "ProductName": "DCS Corvane",
        "FileDescription": description,
        "FileVersion": version,
        "ProductVersion": version,
        "OriginalFilename": name,
    }
    for key, value in wanted.items():
        if values.get(key) != value:
            problems.append(f"{key} is {values.get(key)!r}, not {value!r}")
    if "DCS Corvane" not in values.get("LegalCopyright", ""):
        problems.append(f"LegalCopyright is {values.get('LegalCopyright')!r}")
    translation = child(child(root, "VarFileInfo") or ("", b"", []), "Translation")
    if translation is None or struct.unpack_from("<HH", translation[1]) != (0x0804, 1200):
        problems.append("VarFileInfo does not name Chinese (simplified) in Unicode")
    return problems


def manifest_problems(data):
    """What the application manifest lacks."""
    if not data:
        return ["no application manifest"]
    root = ET.fromstring(data)
    found = {element.tag.split("}")[-1]: element for element in root.iter()}
    problems = []
    level = found.get("requestedExecutionLevel")
    if level is None or level.get("level") != "asInvoker":
        problems.append("requestedExecutionLevel is not asInvoker")
    systems = [e.get("Id", "").lower() for e in root.iter() if e.tag.endswith("}supportedOS")]
    if WINDOWS_10_AND_11 not in systems:
        problems.append(f"supportedOS does not name Windows 10/11 (got {systems})")
    long_paths = found.get("longPathAware")
    if long_paths is None or (long_paths.text or "").strip().lower() != "true":
        problems.append("longPathAware is not true")
    return problems


def main():
    exe, version, description = sys.argv[1:4]
    if shutil.which("wrestool") is None:
        print("wrestool (icoutils) is not installed: not checked")
        return 77
    name = exe.replace("\\", "/").rsplit("/", 1)[-1]
    problems = version_problems(resource(exe, 16), version, description, name)
    problems += manifest_problems(resource(exe, 24))
    if not resource(exe, 14):
        problems.append("no icon group")
    for problem in problems:
        print(f"{name}: {problem}")
    if not problems:
        print(f"{name}: icon, manifest and version information {version} ({description}) as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
