#!/usr/bin/env python3
"""Writes a copy of a display SVG with large embedded images, to make a display of a given size.

Usage: python3 bench/embed_images.py --in SVG --out SVG --megabytes 1024 [--images 8]

Displays exported with background pictures carry them as base64 data in <image> elements; this turns
an ordinary generated display into one of about the given size that way. The payload is written in
chunks, so the script itself needs little memory. The same arguments always give the same bytes.
"""

import argparse
import base64
import sys
from pathlib import Path

CHUNK = 3 * (1 << 20)  # raw bytes per base64 chunk; a multiple of 3 keeps the chunks joinable


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--in", dest="src", type=Path, required=True)
    ap.add_argument("--out", type=Path, required=True)
    ap.add_argument("--megabytes", type=int, required=True)
    ap.add_argument("--images", type=int, default=8)
    args = ap.parse_args(argv)

    text = args.src.read_text(encoding="utf-8")
    root = text.find("<svg")
    head_end = text.find(">", root) + 1
    if root < 0 or head_end <= 0:
        print(f"embed_images: no <svg> start tag in {args.src}", file=sys.stderr)
        return 2
    encoded_per_image = args.megabytes * (1 << 20) // args.images
    raw_per_image = encoded_per_image * 3 // 4
    pattern = bytes(range(256)) * (CHUNK // 256)
    with args.out.open("w", encoding="utf-8") as out:
        out.write(text[:head_end])
        for i in range(args.images):
            out.write(f'\n<image id="picture{i}" x="0" y="0" width="1920" height="1080" '
                      f'href="data:image/png;base64,')
            left = raw_per_image
            while left > 0:
                n = min(left, CHUNK)
                out.write(base64.b64encode(pattern[:n]).decode("ascii"))
                left -= n
            out.write('"/>')
        out.write(text[head_end:])
    print(f"{args.out}: {args.out.stat().st_size / (1 << 20):.0f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
