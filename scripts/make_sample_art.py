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


def soft_dot(size):
    """A white dot whose alpha falls off from the centre."""
    rows = []
    centre = (size - 1) / 2
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - centre, y - centre) / (size / 2)
            a = max(0.0, 1.0 - d) ** 1.5
            row.append((255, 255, 255, int(round(a * 255))))
        rows.append(row)
    return rows


def plist_value(value):
    if isinstance(value, bool):
        return "<true/>" if value else "<false/>"
    if isinstance(value, int):
        return f"<integer>{value}</integer>"
    if isinstance(value, float):
        return f"<real>{value}</real>"
    return f"<string>{value}</string>"


def write_particles(path, settings):
    body = "".join(f"    <key>{k}</key>\n    {plist_value(v)}\n" for k, v in sorted(settings.items()))
    write_text(path, '<?xml version="1.0" encoding="UTF-8"?>\n'
                     '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                     '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                     '<plist version="1.0">\n<dict>\n' + body + '</dict>\n</plist>\n')


def emitter(**overrides):
    """Settings of a particle emitter; colours as (r, g, b, a) tuples in 0..1."""
    base = {
        "emitterType": 0, "maxParticles": 30, "duration": -1.0, "particleLifespan": 0.6,
        "particleLifespanVariance": 0.2, "angle": 90.0, "angleVariance": 180.0, "speed": 120.0,
        "speedVariance": 40.0, "gravityx": 0.0, "gravityy": 0.0, "radialAcceleration": 0.0,
        "radialAccelVariance": 0.0, "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0, "startParticleSize": 24.0,
        "startParticleSizeVariance": 6.0, "finishParticleSize": 4.0, "finishParticleSizeVariance": 2.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0, "blendFuncSource": 770,
        "blendFuncDestination": 1, "textureFileName": "spark.png",
        "startColor": (1.0, 0.85, 0.4, 1.0), "startColorVariance": (0.0, 0.1, 0.2, 0.0),
        "finishColor": (1.0, 0.4, 0.7, 0.0), "finishColorVariance": (0.0, 0.0, 0.0, 0.0),
    }
    base.update(overrides)
    flat = {}
    for key, value in base.items():
        if isinstance(value, tuple):
            for name, channel in zip(("Red", "Green", "Blue", "Alpha"), value):
                flat[key + name] = float(channel)
        else:
            flat[key] = value
    return flat


def pack_particles():
    write_png("Resources/particles/spark.png", 32, 32, soft_dot(32))
    effects = {
        # a tap anywhere: a quick burst of sparks
        "showClick": emitter(maxParticles=16, duration=0.1, particleLifespan=0.45, speed=140.0,
                             finishParticleSize=2.0),
        # the highlight around the current bottom-menu icon: sparks circling it
        "skin": emitter(emitterType=1, maxParticles=24, particleLifespan=1.2, maxRadius=46.0,
                        maxRadiusVariance=4.0, minRadius=-1.0, rotatePerSecond=120.0,
                        rotatePerSecondVariance=20.0, startParticleSize=16.0, finishParticleSize=6.0),
        # a nail changed: sparkles over it
        "get": emitter(maxParticles=40, duration=0.3, particleLifespan=0.8, speed=80.0,
                       sourcePositionVariancex=30.0, sourcePositionVariancey=40.0),
        # the head of a filling bar
        "update": emitter(maxParticles=40, particleLifespan=0.5, angle=180.0, angleVariance=20.0, speed=60.0,
                          startParticleSize=18.0, gravityy=-40.0),
        # a level gained
        "update2": emitter(maxParticles=50, duration=0.2, particleLifespan=0.9, speed=200.0,
                           speedVariance=80.0, blendFuncDestination=771, startColor=(1.0, 0.35, 0.7, 1.0),
                           finishColor=(1.0, 0.8, 0.2, 0.0)),
        # all stars won
        "allstar": emitter(maxParticles=60, duration=0.4, particleLifespan=1.0, speed=180.0, gravityy=-200.0,
                           startColor=(1.0, 0.9, 0.2, 1.0), finishColor=(1.0, 1.0, 1.0, 0.0)),
    }
    for name, settings in effects.items():
        write_particles(f"Resources/particles/{name}.plist", settings)


def test_particles():
    folder = "tests/data/nodes/particles/"
    write_png(folder + "dot.png", 8, 8, soft_dot(8))
    write_particles(folder + "gravity.plist",
                    emitter(maxParticles=50, particleLifespan=1.0, particleLifespanVariance=0.4, speed=0.0,
                            speedVariance=0.0, gravityy=-100.0, textureFileName="dot.png", startParticleSize=4.0,
                            finishParticleSize=-1.0, blendFuncSource=1, blendFuncDestination=771,
                            startColor=(1.0, 0.0, 0.0, 1.0), startColorVariance=(0.0, 0.0, 0.0, 0.0),
                            finishColor=(1.0, 0.0, 0.0, 1.0)))
    write_particles(folder + "burst.plist",
                    emitter(maxParticles=10, duration=0.2, particleLifespan=0.3, particleLifespanVariance=0.0,
                            textureFileName="dot.png"))
    dot = write_png("/tmp/salon-dot.png", 4, 4, soft_dot(4))
    import base64, gzip
    write_particles(folder + "radial_embedded.plist",
                    emitter(emitterType=1, maxParticles=20, particleLifespan=2.0, particleLifespanVariance=0.0,
                            maxRadius=30.0, maxRadiusVariance=0.0, minRadius=-1.0, rotatePerSecond=90.0,
                            textureFileName="embedded_dot.png",
                            textureImageData=base64.b64encode(gzip.compress(dot, mtime=0)).decode()))
    write_particles(folder + "broken_texture.plist",
                    emitter(textureFileName="missing.png", textureImageData="bm90IGFuIGltYWdl"))
    write_particles(folder + "huge.plist", emitter(maxParticles=99999999, textureFileName="dot.png"))


def coverage(size_x, size_y, inside, samples=4):
    """Alpha of each pixel: the share of sub-samples for which inside(x, y) holds."""
    rows = []
    for y in range(size_y):
        row = []
        for x in range(size_x):
            hits = sum(inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples)
                       for i in range(samples) for j in range(samples))
            row.append(hits / (samples * samples))
        rows.append(row)
    return rows


def rounded_rect(w, h, r):
    def inside(x, y):
        cx = min(max(x, r), w - r)
        cy = min(max(y, r), h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def demo_art():
    # A panel for nine-slicing: white inside, a 4-pixel rose border, round corners.
    outer = coverage(48, 48, rounded_rect(48, 48, 14))
    inner = coverage(48, 48, lambda x, y: rounded_rect(40, 40, 10)(x - 4, y - 4))
    panel = [[(int(255 - 55 * (o - i)), int(255 - 135 * (o - i)), int(255 - 85 * (o - i)), int(o * 235))
              for o, i in zip(orow, irow)] for orow, irow in zip(outer, inner)]
    write_png("Resources/demo/panel.png", 48, 48, panel)

    # A nail: rounded top, straight sides, a softly curved base; white, to be tinted.
    def nail(x, y):
        w, h = 48.0, 64.0
        if y < 24:
            return ((x - 24) / 22) ** 2 + ((y - 24) / 22) ** 2 <= 1
        return 2 <= x <= w - 2 and y <= h - 6 + 4 * ((x - 24) / 22) ** 2
    alpha = coverage(48, 64, nail)
    shine = [[(255, 255, 255, int(a * 255)) for a in row] for row in alpha]
    write_png("Resources/demo/nail.png", 48, 64, shine)

    # A pill-shaped white bar for progress bars.
    write_png("Resources/demo/bar.png", 64, 16,
              [[(255, 255, 255, int(a * 255)) for a in row] for row in coverage(64, 16, rounded_rect(64, 16, 8))])

    # A five-pointed star.
    def star(x, y):
        px, py = x - 16, 16 - y
        angle = math.atan2(py, px)
        radius = math.hypot(px, py)
        k = (angle - math.pi / 2) % (2 * math.pi / 5) / (2 * math.pi / 5)
        edge = 6 + 9 * abs(1 - 2 * k) ** 1.5
        return radius <= edge
    write_png("Resources/demo/star.png", 32, 32,
              [[(255, 240, 120, int(a * 255)) for a in row] for row in coverage(32, 32, star)])


DIGITS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "%": ["11001", "11010", "00010", "00100", "01000", "01011", "10011"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
}


def pixel_digits():
    """The pack's bitmap font: 5 x 7 pixel digits drawn 3 times as large, white."""
    scale, cell_w, cell_h = 3, 18, 24
    page_w, page_h = cell_w * len(DIGITS), cell_h
    rows = [[(0, 0, 0, 0)] * page_w for _ in range(page_h)]
    chars = []
    for index, (char, pattern) in enumerate(DIGITS.items()):
        for gy, line in enumerate(pattern):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            rows[gy * scale + dy][index * cell_w + gx * scale + dx] = (255, 255, 255, 255)
        chars.append(f"char id={ord(char)} x={index * cell_w} y=0 width={5 * scale} height={7 * scale} "
                     f"xoffset=0 yoffset=2 xadvance={5 * scale + 3} page=0 chnl=15\n")
    chars.append(f"char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance={3 * scale + 3} page=0 chnl=15\n")
    write_png("Resources/fonts/pixel_digits.png", page_w, page_h, rows)
    write_text("Resources/fonts/pixel_digits.fnt",
               "info face=\"Pixel Digits\" size=24 bold=0 italic=0\n"
               f"common lineHeight=26 base=23 scaleW={page_w} scaleH={page_h} pages=1 packed=0\n"
               "page id=0 file=\"pixel_digits.png\"\n"
               f"chars count={len(chars)}\n" + "".join(chars))


def main():
    block_font()
    pack_particles()
    test_particles()
    demo_art()
    pixel_digits()


if __name__ == "__main__":
    main()
