#!/usr/bin/env python3
"""Writes the small pictures of the sample pack's layouts (Resources/game/ui) and of the layout
test fixtures (tests/data/framework/layouts). Run from the repository root; the outputs are
committed, so this is only needed to change them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_art import write_png  # noqa: E402


def solid(width, height, colour):
    return [[colour] * width for _ in range(height)]


def framed(width, height, fill, border, thickness):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            edge = x < thickness or y < thickness or x >= width - thickness or y >= height - thickness
            row.append(border if edge else fill)
        rows.append(row)
    return rows


PACK = {
    "Resources/game/ui/common/popup_bg.png": framed(48, 48, (255, 240, 245, 255), (214, 92, 140, 255), 6),
    "Resources/game/ui/common/button_pink.png": framed(32, 16, (240, 120, 170, 255), (180, 60, 110, 255), 2),
    "Resources/game/ui/common/button_pink_s.png": framed(32, 16, (200, 90, 140, 255), (150, 40, 90, 255), 2),
    "Resources/game/ui/common/button_gray.png": framed(32, 16, (190, 190, 190, 255), (120, 120, 120, 255), 2),
    "Resources/game/ui/common/icon_close.png": framed(12, 12, (255, 255, 255, 255), (214, 92, 140, 255), 2),
    "Resources/game/ui/common/title_ribbon.png": solid(24, 8, (214, 92, 140, 255)),
}

FIXTURES = {
    "tests/data/framework/layouts/img/red.png": solid(8, 8, (255, 0, 0, 255)),
    "tests/data/framework/layouts/img/green.png": solid(4, 4, (0, 255, 0, 255)),
    "tests/data/framework/layouts/img/blue.png": solid(6, 2, (0, 0, 255, 255)),
    "tests/data/framework/layouts/img/panel.png": framed(16, 16, (255, 255, 255, 255), (0, 0, 0, 255), 4),
}


def main():
    for path, rows in {**PACK, **FIXTURES}.items():
        write_png(path, len(rows[0]), len(rows), rows)


if __name__ == "__main__":
    main()
