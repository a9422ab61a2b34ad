#!/usr/bin/env python3
"""Writes the small pictures, bitmap fonts and particle files of the sample pack and of the
drawing-node test fixtures. Run from the repository root; the outputs are committed, so this is
only needed to change them. Pure Python (zlib), no imaging library."""
import math
import os
import struct
import zlib


def write_png(path, width, height, pixels):
    """pixels: list of rows (top-down), each a list of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)
    return png


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def block_font():
    """Test bitmap font: '0' red, '1' green, '2' blue blocks of 4 x 6 on a 16 x 8 page."""
    colours = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)]
    rows = [[(0, 0, 0, 0)] * 16 for _ in range(8)]
    for i, colour in enumerate(colours):
        for y in range(6):
            for x in range(4):
                rows[y][i * 4 + x] = colour
    write_png("tests/data/nodes/fonts/blocks.png", 16, 8, rows)
    chars = "".join(
        f"char id={48 + i} x={i * 4} y=0 width=4 height=6 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n"
        for i in range(3))
    write_text("tests/data/nodes/fonts/blocks.fnt",
               "info face=\"Blocks\" size=8 bold=0 italic=0\n"
               "common lineHeight=8 base=7 scaleW=16 scaleH=8 pages=1 packed=0\n"
               "page id=0 file=\"blocks.png\"\n"
               "chars count=3\n" + chars)


def main():
    block_font()


if __name__ == "__main__":
    main()
