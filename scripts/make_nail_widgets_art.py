#!/usr/bin/env python3
"""Writes the pictures of the single-finger editor's small widgets: the pattern slider (its
track, fill and knob), the sticker and jewel selection box (frame line, delete button, turn
and scale handle), and the copy-a-design dialog (panel, buttons, the finger check marks
"game/ui/new_item/item_copy_select.png" and "item_copy_selected.png"). Their nodes are in
scripts/nail_layout/60_slider_box_copy.py. Run from the repository root; the outputs are
committed, so this is only needed to change them."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_dialog_pack import disc, framed, solid  # noqa: E402
from make_sample_art import write_png  # noqa: E402

UI = "Resources/game/ui/nail/"
PINK = (214, 92, 140, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def cross(size, colour):
    """A disc with a white diagonal cross."""
    rows = disc(size, colour)
    for y in range(size):
        for x in range(size):
            if rows[y][x][3] and (abs(x - y) < 3 or abs(x + y - size + 1) < 3) and 6 <= x < size - 6:
                rows[y][x] = WHITE
    return rows


def arrows(size, colour):
    """A disc with a white ring: the turn-and-scale handle."""
    rows = disc(size, colour)
    c = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if rows[y][x][3] and c * 0.45 < d < c * 0.62:
                rows[y][x] = WHITE
    return rows


def check(size, selected):
    """A round check box: a white ring, filled pink with a white tick when selected."""
    rows = disc(size, PINK if selected else (255, 255, 255, 200), WHITE)
    if selected:
        for x in range(size // 4, size * 3 // 4):
            y = int(size * 0.55 + (x - size * 0.4) * (1 if x < size * 0.45 else -1.2))
            for dy in (-1, 0, 1):
                if 0 <= y + dy < size:
                    rows[y + dy][x] = WHITE
    return rows


def main():
    pictures = {
        UI + "slider_track.png": framed(40, 300, (250, 225, 235, 255), PINK, 3),
        UI + "slider_fill.png": solid(16, 300, PINK),
        UI + "slider_knob.png": disc(44, WHITE, PINK),
        UI + "box_line.png": solid(4, 4, WHITE),
        UI + "box_delete.png": cross(40, (220, 60, 60, 255)),
        UI + "box_turn.png": arrows(40, (70, 170, 90, 255)),
        UI + "copy_bg.png": framed(60, 60, (255, 250, 240, 255), PINK, 4),
        UI + "copy_apply.png": framed(160, 60, (120, 200, 130, 255), WHITE, 3),
        UI + "copy_cancel.png": framed(160, 60, (200, 200, 200, 255), WHITE, 3),
        UI + "copy_close.png": cross(48, PINK),
        "Resources/game/ui/new_item/item_copy_select.png": check(36, False),
        "Resources/game/ui/new_item/item_copy_selected.png": check(36, True),
    }
    for path, rows in pictures.items():
        write_png(path, len(rows[0]), len(rows), rows)


if __name__ == "__main__":
    main()
