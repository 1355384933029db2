#!/usr/bin/env python3
"""Draws the browser build's app icons: a basketball on the sky of the game's menu, as PNG files.

usage: web-icons.py OUTDIR      writes icon-192.png and icon-512.png (safe for round masks)
Only the standard library: the pixels are worked out here and packed with zlib.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SKY_TOP = (0x5A, 0xA9, 0xE6)
SKY_BOTTOM = (0xFF, 0x7E, 0xB6)
BALL = (0xF2, 0x7A, 0x1A)
BALL_SHADE = (0xC8, 0x56, 0x0C)
SEAM = (0x3A, 0x1E, 0x0C)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def pixel(x, y, size):
    # Centre-relative coordinates in -1..1; the ball fills the inner 70%, inside a maskable
    # icon's safe zone.
    u = (x + 0.5) / size * 2 - 1
    v = (y + 0.5) / size * 2 - 1
    colour = mix(SKY_TOP, SKY_BOTTOM, (v + 1) / 2)
    r = 0.7
    d = math.hypot(u, v)
    edge = 1.5 / size * 2  # about a pixel and a half of soft edge
    if d > r + edge:
        return colour
    bu, bv = u / r, v / r
    ball = mix(BALL, BALL_SHADE, max(0.0, min(1.0, (bu + bv) * 0.35 + 0.3)))
    width = 0.05
    seams = [abs(bu), abs(bv),
             abs(math.hypot(bu - 1.25, bv) - 0.9), abs(math.hypot(bu + 1.25, bv) - 0.9)]
    if min(seams) < width:
        ball = SEAM
    t = max(0.0, min(1.0, (r + edge - d) / (2 * edge)))
    return mix(colour, ball, t)


def png(size):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            row.extend(pixel(x, y, size))
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
