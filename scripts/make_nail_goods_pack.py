#!/usr/bin/env python3
"""Writes the sample pack's pictures of the nail goods: the `picture` file of every polish,
pattern, sticker and jewel row of the goods table (what the goods puts on a nail), and the
icons of the goods table (Resources/game/ui/icon/<key>.png, as scripts/make_dialog_pack.py
writes them, so a new row gets its icon too). Run from the repository root; the outputs are
committed, so this is only needed to change them.

What each kind's picture is, by how the nail scene draws it:
  10 plain polish    a small opaque swatch, stretched over the whole nail
  11 gradient polish an opaque top-to-bottom fade the size of a nail, kept where the nail is
  12 texture polish  an opaque patterned picture the size of a nail
  20 pattern         white shapes on transparent (the pattern's colour is painted through it);
                     "204010000", the no-pattern entry, is fully transparent
  30 sticker         a small picture with a transparent surround
  40 jewel           a small faceted stone with a transparent surround"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_dialog_pack import icon_colour, item_icons  # noqa: E402
from make_nail_art import NAIL_H, NAIL_W  # noqa: E402  the nail forms' size
from make_sample_art import write_png  # noqa: E402

# A plain swatch is drawn scaled by 25 (polish), 20 (brush colour) or 10 (pattern colour)
# about the nail's origin or centre: 16 px cover the whole nail in each case.
PLAIN_SIZE = 16
CLEAR = (0, 0, 0, 0)


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def _lighter(colour, t):
    return _mix(colour, (255, 255, 255, 255), t)


def plain(colour):
    return [[colour] * PLAIN_SIZE for _ in range(PLAIN_SIZE)]


def gradient(colour):
    top, bottom = _lighter(colour, 0.7), colour
    return [[_mix(top, bottom, y / (NAIL_H - 1))] * NAIL_W for y in range(NAIL_H)]


def texture(colour):
    light = _lighter(colour, 0.5)
    return [[light if ((x // 8) + (y // 8)) % 2 else colour for x in range(NAIL_W)] for y in range(NAIL_H)]


def pattern(key):
    """White shapes whose kind follows the key: stripes, dots or diagonal bands."""
    white = (255, 255, 255, 255)
    kind = int(key) % 3
    rows = []
    for y in range(NAIL_H):
        row = []
        for x in range(NAIL_W):
            if kind == 0:
                on = (y // 6) % 2 == 0
            elif kind == 1:
                on = math.hypot((x % 16) - 7.5, (y % 16) - 7.5) < 5
            else:
                on = ((x + y) // 8) % 2 == 0
            row.append(white if on else CLEAR)
        rows.append(row)
    return rows


def _round(size, paint):
    """A size x size picture: paint(dx, dy, c) for each pixel, with (dx, dy) from the centre and
    c the half size."""
    c = size / 2.0
    return [[paint(x + 0.5 - c, y + 0.5 - c, c) for x in range(size)] for y in range(size)]


def sticker(colour, size=40):
    """A five-pointed star with a white rim."""
    def paint(dx, dy, c):
        reach = c * (0.55 + 0.45 * abs(math.cos(2.5 * math.atan2(dy, dx))))
        d = math.hypot(dx, dy)
        if d > reach:
            return CLEAR
        return (255, 255, 255, 255) if d > reach - 3 else colour
    return _round(size, paint)


def jewel(colour, size=24):
    """A round stone: eight facets of alternating shade and a white glint."""
    def paint(dx, dy, c):
        if math.hypot(dx, dy) > c:
            return CLEAR
        if math.hypot(dx + c / 3, dy + c / 3) < c / 5:
            return (255, 255, 255, 255)
        facet = int((math.atan2(dy, dx) + math.pi) / (math.pi / 4)) % 2
        return _lighter(colour, 0.35) if facet else colour
    return _round(size, paint)


def pictures():
    with open("Resources/configXml/Item.xml") as source:
        table = source.read()
    out = {}
    for row in re.findall(r"<Item\s[^>]*>", table, re.S):
        fields = dict(re.findall(r'(\w+)="([^"]*)"', row))
        key, kind, picture = fields["Key"], int(fields["type"]), fields.get("picture", "")
        if not picture:
            continue
        colour = icon_colour(key)
        if key == "666":
            colour = (255, 255, 255, 255)
        if kind == 10:
            rows = plain(colour)
        elif kind == 11:
            rows = gradient(colour)
        elif kind == 12:
            rows = texture(colour)
        elif kind == 20:
            rows = [[CLEAR] * 8 for _ in range(8)] if key == "204010000" else pattern(key)
        elif kind == 30:
            rows = sticker(colour)
        elif kind == 40:
            rows = jewel(colour)
        else:
            continue
        out["Resources/" + picture] = rows
    return out


def main():
    for path, rows in pictures().items():
        write_png(path, len(rows[0]), len(rows), rows)
    item_icons()


if __name__ == "__main__":
    main()
