#!/usr/bin/env python3
"""Writes the pictures of the painting scene's frame, its panels and the whole-hand page
(Resources/game/nail and Resources/game/ui/nail): the two page backgrounds, the fifth nail's
highlight and shade for the six shapes, the top and bottom menu buttons, the theme and
contest panels with their bars, the tip pop-ups, the help button and the unworn pop-up; and
the help card's layout "game/json/Nailhelp.json". Run from the repository root; the outputs
are committed, so this is only needed to change them. Pure Python (zlib)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_art import coverage, rounded_rect, write_png
from make_nail_art import NAIL_H, NAIL_W, SHAPES, highlight, nail_form
from make_shell_art import gradient, label, layout_node, stamp, write_layout

UI = "Resources/game/ui/nail"
NAIL = "Resources/game/nail"


def blank(w, h):
    return [[(0, 0, 0, 0)] * w for _ in range(h)]


def fifth_nail_pictures():
    """The fifth nail (the thumb) lies under the hand's shade: its highlight is a fainter copy of
    the shape's highlight, and its shade (the mask of the fifth nail's clip) the nail form in
    black. The nail forms and highlights themselves come from scripts/make_nail_art.py."""
    for shape in SHAPES:
        write_png(f"{NAIL}/nailform_iphone/highlight_shade{shape:02d}.png", NAIL_W, NAIL_H,
                  [[(255, 240, 240, a // 2) for (_, _, _, a) in row] for row in highlight(shape)])
        write_png(f"{NAIL}/nailform_iphone/shade{shape:02d}.png", NAIL_W, NAIL_H,
                  [[(0, 0, 0, a) for (_, _, _, a) in row] for row in nail_form(shape)])


def pill(path, w, h, colour, inner=None):
    rows = blank(w, h)
    stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, min(w, h) // 2 - 1)), colour)
    if inner:
        stamp(rows, 4, 4, coverage(w - 8, h - 8, rounded_rect(w - 8, h - 8, min(w, h) // 2 - 5)), inner)
    write_png(path, w, h, rows)


def card(path, w, h, colour, radius=10):
    rows = blank(w, h)
    stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, radius)), colour)
    write_png(path, w, h, rows)


def disc(path, size, colour, dot=None):
    rows = blank(size, size)
    r = size / 2 - 1
    stamp(rows, 0, 0, coverage(size, size, lambda x, y: (x - size / 2) ** 2 + (y - size / 2) ** 2 <= r * r), colour)
    if dot:
        q = size // 4
        stamp(rows, q, q, coverage(size // 2, size // 2, lambda x, y: (x - q) ** 2 + (y - q) ** 2 <= (q - 1) ** 2), dot)
    write_png(path, size, size, rows)


# The round buttons of the two top strips (whole hand here; the single-finger menus reuse them).
BUTTONS = {
    "home": (240, 120, 170, 255), "reset": (250, 170, 60, 255), "ok": (110, 200, 150, 255),
    "boutique": (250, 150, 90, 255), "design": (150, 110, 220, 255), "filter": (120, 170, 240, 255),
    "theme": (240, 200, 90, 255), "last": (170, 170, 190, 255), "comp": (230, 90, 110, 255),
    "help": (90, 190, 220, 255),
}


def menus():
    for name, colour in BUTTONS.items():
        disc(f"{UI}/button_{name}.png", 64, colour, (255, 255, 255, 230))
    disc(f"{UI}/yes.png", 20, (90, 200, 120, 255), (255, 255, 255, 255))
    disc(f"{UI}/no.png", 20, (170, 170, 170, 255))
    card(f"{UI}/menu_tabs.png", 720, 48, (255, 255, 255, 210), 12)
    card(f"{UI}/menu_panel.png", 720, 160, (255, 240, 246, 230), 12)
    pill(f"{UI}/tab.png", 80, 40, (240, 120, 170, 255), (255, 220, 236, 255))
    disc(f"{UI}/cell.png", 48, (255, 255, 255, 255), (240, 200, 220, 255))
    # The goods cell template and the bubble of the recommendation button.
    card(f"{UI}/item_icon.png", 96, 96, (255, 255, 255, 240), 16)
    disc(f"{UI}/paopao.png", 48, (255, 255, 255, 235))


def panels():
    card(f"{UI}/panel_bg.png", 64, 64, (255, 255, 255, 200), 12)
    card(f"{UI}/row_bg.png", 220, 40, (255, 236, 244, 230), 8)
    pill(f"{UI}/load_bg.png", 120, 16, (90, 30, 80, 160))
    pill(f"{UI}/load.png", 120, 16, (250, 120, 170, 255))
    pill(f"{UI}/btn_limit.png", 40, 28, (120, 170, 240, 255), (220, 236, 255, 255))
    disc(f"{UI}/red_point.png", 20, (240, 60, 80, 255))
    card(f"{UI}/photo_frame.png", 100, 130, (255, 255, 255, 230), 8)
    card(f"{UI}/tips_bg.png", 240, 80, (255, 250, 220, 240), 16)
    card(f"{UI}/unworn_bg.png", 160, 90, (255, 255, 255, 240), 12)
    card(f"{UI}/guide_anchor.png", 16, 16, (255, 255, 255, 0), 2)


def backgrounds():
    write_png(f"{NAIL}/bg_allhand.png", 720, 1280, gradient(720, 1280, (255, 236, 244, 255), (236, 170, 205, 255)))
    write_png(f"{NAIL}/bg_single.png", 720, 1280, gradient(720, 1280, (250, 232, 240, 255), (220, 180, 220, 255)))


def help_layout():
    """"Nailhelp.json": the used-goods help card of the painting scene and its confirm button."""
    write_layout("Nailhelp", [
        layout_node("SpriteObjectData", "bg", 2, (48, 48), (360, 640), scale=(10.0, 8.0),
                    picture="game/ui/common/popup_bg.png"),
        label("title", 3, (360, 760), "defaultCssStyle", "Used goods", (400, 40)),
        label("text", 4, (360, 660), "defaultCssStyle", "Each goods you use counts once, on any finger.", (440, 120)),
        layout_node("SpriteObjectData", "button_confirm", 5, (32, 16), (360, 520), scale=(5.0, 4.0),
                    picture="game/ui/common/button_pink.png"),
    ], size=(720, 1280))


def main():
    help_layout()
    fifth_nail_pictures()
    menus()
    panels()
    backgrounds()


if __name__ == "__main__":
    main()
