#!/usr/bin/env python3
"""Writes the pictures of the single-finger editor's menus and of the goods cells' marks: the
lock, new and unworn marks a goods cell gets ("game/ui/new_icon/", "game/ui/UI_fight/"), the
unworn pop-up's card, and the bars, tabs, group, pen and top-bar buttons under
"game/ui/UI_single/" that scripts/nail_layout/40_menus.py places. Run from the repository
root; the outputs are committed, so this is only needed to change them. Pure Python (zlib)."""
from make_sample_art import coverage, rounded_rect, write_png
from make_shell_art import gradient, stamp

SINGLE = "Resources/game/ui/UI_single/"


def blank(w, h):
    return [[(0, 0, 0, 0)] * w for _ in range(h)]


def card(path, w, h, colour, border=None, radius=None):
    rows = blank(w, h)
    r = radius if radius is not None else min(w, h) // 4
    if border:
        stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, r)), border)
        stamp(rows, 3, 3, coverage(w - 6, h - 6, rounded_rect(w - 6, h - 6, max(r - 3, 1))), colour)
    else:
        stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, r)), colour)
    write_png(path, w, h, rows)


def disc(path, size, colour, dot=None):
    rows = blank(size, size)
    r = size / 2 - 1
    stamp(rows, 0, 0, coverage(size, size, lambda x, y: (x - size / 2) ** 2 + (y - size / 2) ** 2 <= r * r), colour)
    if dot:
        q = size // 4
        stamp(rows, q, q, coverage(size // 2, size // 2, lambda x, y: (x - q) ** 2 + (y - q) ** 2 <= (q - 1) ** 2), dot)
    write_png(path, size, size, rows)


def padlock(path, size):
    rows = blank(size, size)
    body_top = size * 0.45

    def shackle(x, y):
        cx, cy, r = size / 2, body_top, size * 0.28
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return y <= body_top and r - size * 0.09 <= d <= r

    stamp(rows, 0, 0, coverage(size, size, shackle), (70, 70, 80, 255))
    bw, bh = int(size * 0.8), int(size * 0.5)
    stamp(rows, (size - bw) // 2, int(body_top), coverage(bw, bh, rounded_rect(bw, bh, 3)), (90, 90, 100, 255))
    stamp(rows, size // 2 - 2, int(body_top) + bh // 3, coverage(4, bh // 3, lambda x, y: True), (220, 220, 220, 255))
    write_png(path, size, size, rows)


TABS = {"nailpolish": (240, 110, 160, 255), "pattern": (150, 110, 220, 255),
        "chartlet": (110, 180, 240, 255), "jewelry": (245, 190, 70, 255)}
TOP_BUTTONS = {"back": (240, 120, 170, 255), "home": (250, 150, 90, 255), "revoke": (120, 170, 240, 255),
               "reset": (230, 90, 110, 255), "copy": (130, 200, 150, 255), "theme": (245, 190, 70, 255),
               "comp": (200, 110, 210, 255), "filter": (110, 190, 200, 255), "design": (150, 110, 220, 255),
               "boutique": (250, 170, 60, 255)}


def marks():
    padlock("Resources/game/ui/new_icon/icon_lock.png", 40)
    disc("Resources/game/ui/new_icon/icon_new.png", 24, (235, 50, 60, 255), (255, 200, 200, 255))
    card("Resources/game/ui/UI_fight/bg_unworm.png", 80, 24, (150, 90, 200, 235), radius=10)
    card("Resources/game/ui/UI_fight/bg_unwrom.png", 220, 90, (255, 245, 250, 255), (200, 120, 170, 255), 14)
    card("Resources/game/ui/UI_fight/button_unwrom.png", 90, 44, (240, 110, 160, 255), radius=18)


def menus():
    write_png(SINGLE + "menu01_bg.png", 720, 110, gradient(720, 110, (255, 240, 246, 255), (240, 190, 215, 255)))
    write_png(SINGLE + "menu02_bg.png", 720, 150, gradient(720, 150, (255, 250, 252, 240), (250, 225, 236, 240)))
    card(SINGLE + "icon_menu03.png", 64, 64, (255, 255, 255, 255), (230, 180, 205, 255), 12)
    for name, colour in TABS.items():
        disc(SINGLE + f"tab_{name}.png", 72, colour, (255, 255, 255, 220))
    card(SINGLE + "tab_yes.png", 84, 12, (255, 90, 150, 255), radius=5)
    for name, colour in [("nailpolish", (240, 110, 160, 255)), ("texture", (200, 150, 110, 255))]:
        card(SINGLE + f"group_{name}.png", 120, 44, colour, radius=16)
    card(SINGLE + "group_yes.png", 120, 44, (255, 255, 255, 0), (255, 255, 255, 255), 16)
    card(SINGLE + "group_no.png", 120, 44, (60, 60, 60, 90), radius=16)
    for name, colour in [("allpen", (250, 150, 90, 255)), ("pen", (120, 170, 240, 255))]:
        disc(SINGLE + f"pen_{name}.png", 56, colour, (255, 255, 255, 230))
    for name, colour in TOP_BUTTONS.items():
        disc(SINGLE + f"top_{name}.png", 64, colour, (255, 255, 255, 230))
    disc(SINGLE + "filter_yes.png", 20, (90, 200, 120, 255), (255, 255, 255, 255))
    disc(SINGLE + "filter_no.png", 20, (160, 160, 160, 255))
    card(SINGLE + "tips_bg.png", 120, 24, (255, 255, 255, 200), radius=10)


def main():
    marks()
    menus()


if __name__ == "__main__":
    main()
