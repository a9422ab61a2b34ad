#!/usr/bin/env python3
"""Writes the nail views' pictures of the sample pack: the bare nail (nail form) and its
highlight for the six nail shapes, the single finger and the whole hand for the three hand
skins, and the solid brush the single-finger view paints with. Every shape has an opaque core,
a soft (anti-aliased) edge and transparent corners, so the cuts to the nail can be seen in
pixels. Run from the repository root; the outputs are committed, so this is only needed to
change them. Pure Python, no imaging library."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_art import write_png  # noqa: E402

NAIL_W, NAIL_H = 96, 128
SAMPLES = 4  # per axis, for the soft edge


def coverage(inside, width, height):
    """Alpha (0-255) of each pixel of a width x height picture from inside(x, y), a test on
    points in picture units (y down), averaged over SAMPLES x SAMPLES points."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                        hits += 1
            row.append(round(255 * hits / (SAMPLES * SAMPLES)))
        rows.append(row)
    return rows


def rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) <= radius


def nail_shape(shape):
    """inside(x, y) of the nail form of a shape: 1 oval, 2 square, 3 almond, 4 stiletto,
    5 coffin, 6 short round."""
    margin = 2.0
    left, right, top, bottom = margin, NAIL_W - margin, margin, NAIL_H - margin
    half = (right - left) / 2
    cx = (left + right) / 2

    def oval(x, y):
        cap = top + half
        if y < cap:
            return math.hypot((x - cx) / half, (y - cap) / half) <= 1.0
        return rounded_rect(x, y, left, top, right, bottom, 10)

    def square(x, y):
        return rounded_rect(x, y, left, top, right, bottom, 12)

    def almond(x, y):
        tip = top + 1.4 * half
        if y < tip:
            # the width narrows to a rounded point at the top
            t = (tip - y) / (tip - top)
            return abs(x - cx) <= half * math.sqrt(max(0.0, 1 - t * t * t))
        return rounded_rect(x, y, left, top, right, bottom, 10)

    def stiletto(x, y):
        tip = top + 1.9 * half
        if y < tip:
            # straight sides to a sharp point
            return abs(x - cx) <= half * (y - top) / (tip - top)
        return rounded_rect(x, y, left, top, right, bottom, 10)

    def coffin(x, y):
        if y < top + 2 * half:
            # the sides taper to a flat, narrower top
            t = (top + 2 * half - y) / (2 * half)
            return abs(x - cx) <= half * (1 - 0.35 * t) and y >= top + 2
        return rounded_rect(x, y, left, top, right, bottom, 10)

    def short_round(x, y):
        return rounded_rect(x, y, left, top + 24, right, bottom, half)

    return {1: oval, 2: square, 3: almond, 4: stiletto, 5: coffin, 6: short_round}[shape]


SHAPES = (1, 2, 3, 4, 5, 6)


def nail_form(shape):
    alpha = coverage(nail_shape(shape), NAIL_W, NAIL_H)
    return [[(250, 228, 226, a) for a in row] for row in alpha]


def highlight(shape):
    """A white streak down the left third, only inside the nail."""
    inside = nail_shape(shape)
    alpha = coverage(lambda x, y: inside(x, y) and 18 <= x <= 34 and 14 <= y <= NAIL_H - 30, NAIL_W, NAIL_H)
    return [[(255, 255, 255, a * 110 // 255) for a in row] for row in alpha]


SKINS = {1: (244, 206, 178), 2: (170, 118, 86), 3: (112, 72, 52)}
FINGER_W, FINGER_H = 200, 420
HAND_W, HAND_H = 480, 560


def finger(skin):
    colour = SKINS[skin]
    alpha = coverage(lambda x, y: rounded_rect(x, y, 20, 4, FINGER_W - 20, FINGER_H + 80, 80), FINGER_W, FINGER_H)
    return [[colour + (a,) for a in row] for row in alpha]


# Whole hand: (left, top, right) of each finger from thumb to little finger; the palm below.
FINGERS = [(18, 250, 98), (112, 60, 192), (206, 20, 286), (300, 60, 380), (394, 150, 462)]


def hand(skin):
    colour = SKINS[skin]

    def inside(x, y):
        if rounded_rect(x, y, 60, 330, 470, HAND_H + 60, 60):
            return True
        return any(rounded_rect(x, y, l, t, r, 420, (r - l) / 2) for l, t, r in FINGERS)

    alpha = coverage(inside, HAND_W, HAND_H)
    return [[colour + (a,) for a in row] for row in alpha]


def solid_brush(size=8):
    alpha = coverage(lambda x, y: math.hypot(x - size / 2, y - size / 2) <= size / 2 - 0.25, size, size)
    return [[(255, 255, 255, a) for a in row] for row in alpha]


def main():
    for shape in SHAPES:
        write_png(f"Resources/game/nail/nailform_iphone/nailform{shape:03d}.png", NAIL_W, NAIL_H, nail_form(shape))
        write_png(f"Resources/game/nail/nailform_iphone/highlights{shape:02d}.png", NAIL_W, NAIL_H, highlight(shape))
    for skin in SKINS:
        write_png(f"Resources/game/nail/hand_iphone/finger{skin:02d}.png", FINGER_W, FINGER_H, finger(skin))
        write_png(f"Resources/game/nail/hand_iphone/hand{skin:02d}.png", HAND_W, HAND_H, hand(skin))
    write_png("Resources/pen/solid_brush.png", 8, 8, solid_brush())


if __name__ == "__main__":
    main()
