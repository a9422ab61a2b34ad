#!/usr/bin/env python3
"""Writes the sign-in boards' sample files: the layouts "Nailsevenday.json" (the seven-day
board: the cells "day1" to "day6" and the day-7 cells "reward1" to "reward3", each with
"award_icon", "text_num" and the image view "light" holding the captions "today" and "next";
the mark templates "claimed" and "supply"; the award box "item_layer" with "awardBg" and its
captions "today" and "next"; the count-down "Text_1" and "Text_2"), "Nailsign.json" (the
daily board: fifteen cells "day1" to "day15" with "award_icon", "text_num", the signed mark
"old" and the image view "new"; the stamp "claimed"; "timeHeadLab", "timeLab" and
"text_login") and "Nailsignover.json" (the reward pop-up: "bg", "flash_layer" with
"flash_bg", "up_bg", "gold_icon" with "reward_num" and a child "gold_icon"); their pictures
under "game/ui/sign/", the day pictures "game/ui/new_item/item_2day.png", "item_2day2.png"
and "item_seven.png", and the halo skeleton "game/skeleton/UI_Halo" ("idle", 2 s turn).
Run from the repository root; the outputs are committed. Pure Python (zlib)."""
import math

from make_sample_art import coverage, rounded_rect, write_png
from make_shell_art import layout_node, stamp, write_layout
from make_chapter_art import DARK, canvas, circle, label, panel, sprite, image
from make_result_art import atlas_text, one_slot_skeleton, write_skeleton

SIGN = "game/ui/sign"
NEW_ITEM = "game/ui/new_item"
CELL = 120          # a seven-day cell, square
DAILY = (100, 120)  # a daily cell


def box(path, w, h, colour, border=None, radius=16):
    rows = canvas(w, h)
    if border:
        stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, radius)), border)
        stamp(rows, 4, 4, coverage(w - 8, h - 8, rounded_rect(w - 8, h - 8, radius - 4)), colour)
    else:
        stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, radius)), colour)
    write_png(f"Resources/{path}", w, h, rows)


def ring(path, w, h, colour, width=8, radius=18):
    rows = canvas(w, h)
    outer = coverage(w, h, rounded_rect(w, h, radius))
    inner = coverage(w, h, lambda x, y: rounded_rect(w - 2 * width, h - 2 * width, radius - width)(x - width, y - width))
    rows = [[(colour[0], colour[1], colour[2], int(colour[3] * max(0.0, o - i))) for o, i in zip(orow, irow)]
            for orow, irow in zip(outer, inner)]
    write_png(f"Resources/{path}", w, h, rows)


def badge(path, size, colour, mark):
    rows = canvas(size, size)
    circle(rows, size / 2, size / 2, size / 2 - 1, colour)
    c = size / 2
    if mark == "check":
        for t in range(40):
            f = t / 39
            # two strokes: down-right from the left, then up-right
            x, y = (c - size * 0.22 + f * size * 0.16, c + f * size * 0.14) if t < 20 else \
                (c - size * 0.06 + (f - 0.5) * 2 * size * 0.3, c + size * 0.14 - (f - 0.5) * 2 * size * 0.34)
            circle(rows, x, y, size * 0.06, (255, 255, 255, 255))
    else:  # a plus
        stamp(rows, int(c - size * 0.25), int(c - size * 0.06), coverage(int(size * 0.5), int(size * 0.12), lambda x, y: True),
              (255, 255, 255, 255))
        stamp(rows, int(c - size * 0.06), int(c - size * 0.25), coverage(int(size * 0.12), int(size * 0.5), lambda x, y: True),
              (255, 255, 255, 255))
    write_png(f"Resources/{path}", size, size, rows)


def rays(size, count, colour):
    """Soft light rays around the centre (drawn additively)."""
    rows = canvas(size, size)
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            d = math.hypot(dx, dy) / (size / 2)
            if d >= 1.0:
                continue
            beam = max(0.0, math.cos(math.atan2(dy, dx) * count)) ** 3
            a = beam * (1.0 - d) * 0.9 + max(0.0, 0.35 - d) * 0.8
            rows[y][x] = (colour[0], colour[1], colour[2], int(min(1.0, a) * 255))
    return rows


def panel_png(path, w, h, fill, edge, radius=36, width=6):
    """A board's panel at its shown size (a stretched small picture would blur its border)."""
    def inside(x, y, inset):
        r = radius - inset
        cx = min(max(x, inset + r), w - inset - r)
        cy = min(max(y, inset + r), h - inset - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            row.append(fill if inside(px, py, width) else edge if inside(px, py, 0) else (0, 0, 0, 0))
        rows.append(row)
    write_png(f"Resources/{path}", w, h, rows)


def pictures():
    panel_png(f"{SIGN}/board_bg.png", 620, 900, (255, 244, 248, 255), (236, 140, 175, 255))
    panel_png(f"{SIGN}/daily_bg.png", 620, 760, (255, 244, 248, 255), (120, 180, 210, 255))
    box(f"{SIGN}/cell.png", CELL, CELL, (255, 246, 236, 255), (240, 170, 190, 255))
    box(f"{SIGN}/cell7.png", CELL, CELL, (255, 240, 200, 255), (240, 190, 80, 255))
    ring(f"{SIGN}/light.png", CELL, CELL, (255, 220, 90, 255))
    box(f"{SIGN}/text_today.png", 96, 24, (110, 200, 150, 255), radius=12)
    box(f"{SIGN}/text_next.png", 96, 24, (120, 170, 240, 255), radius=12)
    badge(f"{SIGN}/claimed.png", 80, (220, 80, 110, 230), "check")
    badge(f"{SIGN}/supply.png", 64, (110, 150, 230, 230), "plus")
    box(f"{SIGN}/award_bg.png", 128, 128, (255, 250, 240, 255), (250, 190, 80, 255), radius=24)
    box(f"{SIGN}/daily_cell.png", DAILY[0], DAILY[1], (255, 246, 236, 255), (150, 200, 220, 255), radius=14)
    box(f"{SIGN}/old.png", DAILY[0], DAILY[1], (90, 90, 110, 110), radius=14)
    ring(f"{SIGN}/new.png", DAILY[0], DAILY[1], (255, 210, 70, 255), width=7, radius=14)
    write_png(f"Resources/{SIGN}/flash_bg.png", 128, 128, rays(128, 6, (255, 230, 150)))
    box(f"{SIGN}/up_bg.png", 320, 80, (240, 120, 170, 255), (255, 255, 255, 255), radius=30)
    ring(f"{SIGN}/slot.png", 72, 72, (255, 255, 255, 200), width=4, radius=20)
    write_png(f"Resources/{SIGN}/icon_empty.png", 8, 8, canvas(8, 8))
    write_png(f"Resources/{SIGN}/dim.png", 8, 8, canvas(8, 8, (20, 10, 30, 170)))
    # The day pictures: day 2's energy pack (its cell and the award box) and day 7's chest.
    for name, size in [("item_2day", 48), ("item_2day2", 64)]:
        rows = canvas(size, size)
        stamp(rows, size // 6, size // 6, coverage(size * 2 // 3, size * 2 // 3, rounded_rect(size * 2 // 3, size * 2 // 3, size // 8)),
              (120, 210, 110, 255))
        circle(rows, size / 2, size / 2, size / 6, (255, 255, 255, 255))
        write_png(f"Resources/{NEW_ITEM}/{name}.png", size, size, rows)
    rows = canvas(64, 64)
    stamp(rows, 6, 22, coverage(52, 36, rounded_rect(52, 36, 6)), (214, 92, 140, 255))
    stamp(rows, 4, 14, coverage(56, 14, rounded_rect(56, 14, 5)), (240, 130, 170, 255))
    stamp(rows, 28, 14, coverage(8, 44, lambda x, y: True), (250, 210, 80, 255))
    write_png(f"Resources/{NEW_ITEM}/item_seven.png", 64, 64, rows)


def halo():
    anims = {"idle": {"bones": {"halo": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 180},
                                                    {"time": 2, "angle": 360}]}}}}
    skeleton = one_slot_skeleton("ui-halo", "halo", 128, "additive", anims)
    skeleton["bones"][1]["y"] = 0  # the halo turns about the skeleton's origin
    write_skeleton("Resources/game/skeleton/UI_Halo", "UI_Halo", skeleton,
                   atlas_text("UI_Halo.png", (64, 64), [("halo", (0, 0), (64, 64))]), rays(64, 8, (255, 220, 120)))


def cell_parts(tag, size, picture_light):
    """The children every seven-day cell has: icon, amount and the light with its captions."""
    w, h = size
    return [
        sprite("award_icon", tag, (48, 48), (w / 2, h / 2 + 10), "game/ui/icon/1001.png", scale=(1.3, 1.3)),
        label("text_num", tag + 1, (w / 2, 18), "0", (w - 10, 28), style=DARK),
        image("light", tag + 2, size, (w / 2, h / 2), picture_light, children=[
            sprite("today", tag + 3, (96, 24), (w / 2, h - 6), f"{SIGN}/text_today.png"),
            sprite("next", tag + 4, (96, 24), (w / 2, h - 6), f"{SIGN}/text_next.png"),
        ]),
    ]


def seven_day():
    xs = [170, 360, 550]
    cells = []
    for d in range(1, 7):
        x, y = xs[(d - 1) % 3], 910 if d <= 3 else 760
        cells.append(sprite(f"day{d}", 10 * d, (CELL, CELL), (x, y), f"{SIGN}/cell.png",
                            children=[label("text_day", 10 * d + 5, (CELL / 2, CELL + 14), f"Day {d}", (120, 28),
                                            style=DARK)] + cell_parts(10 * d + 1, (CELL, CELL), f"{SIGN}/light.png")))
    for j in range(1, 4):
        cells.append(sprite(f"reward{j}", 70 + 10 * j, (CELL, CELL), (xs[j - 1], 600), f"{SIGN}/cell7.png",
                            children=cell_parts(70 + 10 * j + 1, (CELL, CELL), f"{SIGN}/light.png")))
    write_layout("Nailsevenday", [
        sprite("bg", 2, (620, 900), (360, 640), f"{SIGN}/board_bg.png"),
        label("text_title", 3, (360, 1050), "Seven-day sign-in", (500, 40), style=DARK),
        label("text_day7", 4, (360, 682), "Day 7", (200, 28), style=DARK),
    ] + cells + [
        panel("item_layer", 110, (200, 170), (260, 310), children=[
            sprite("awardBg", 112, (128, 128), (100, 90), f"{SIGN}/award_bg.png", children=[
                sprite("award_icon", 113, (48, 48), (64, 70), "game/ui/icon/1001.png", scale=(1.5, 1.5)),
                label("text_num", 114, (64, 20), "0", (120, 28), style=DARK),
            ]),
            sprite("today", 115, (96, 24), (100, 160), f"{SIGN}/text_today.png"),
            sprite("next", 116, (96, 24), (100, 160), f"{SIGN}/text_next.png"),
        ]),
        label("Text_1", 120, (300, 250), "Next day in", (220, 30), style=DARK),
        label("Text_2", 121, (470, 250), "00:00:00", (160, 30), style=DARK),
        sprite("claimed", 130, (80, 80), (80, 120), f"{SIGN}/claimed.png"),
        sprite("supply", 131, (64, 64), (640, 120), f"{SIGN}/supply.png"),
    ])


def daily():
    cells = []
    w, h = DAILY
    for k in range(1, 16):
        x, y = 120 + 120 * ((k - 1) % 5), 900 - 160 * ((k - 1) // 5)
        cells.append(sprite(f"day{k}", 10 * k, DAILY, (x, y), f"{SIGN}/daily_cell.png", children=[
            sprite("award_icon", 10 * k + 1, (48, 48), (w / 2, h / 2 + 10), "game/ui/icon/1001.png", scale=(1.2, 1.2)),
            label("text_num", 10 * k + 2, (w / 2, 16), "0", (w - 8, 26), style=DARK),
            sprite("old", 10 * k + 3, DAILY, (w / 2, h / 2), f"{SIGN}/old.png", VisibleForFrame=False),
            image("new", 10 * k + 4, DAILY, (w / 2, h / 2), f"{SIGN}/new.png", VisibleForFrame=False),
        ]))
    write_layout("Nailsign", [
        sprite("bg", 2, (620, 760), (360, 640), f"{SIGN}/daily_bg.png"),
        label("text_title", 3, (360, 980), "Daily sign-in", (500, 40), style=DARK),
    ] + cells + [
        sprite("claimed", 200, (80, 80), (80, 330), f"{SIGN}/claimed.png"),
        label("timeHeadLab", 201, (300, 400), "Next sign-in in", (240, 30), style=DARK),
        label("timeLab", 202, (480, 400), "00:00:00", (160, 30), style=DARK),
        label("text_login", 203, (360, 400), "Tap to sign in today", (400, 30), style=DARK),
    ])


def sign_over():
    write_layout("Nailsignover", [
        image("bg", 2, (8, 8), (360, 640), f"{SIGN}/dim.png", scale=(90.0, 160.0)),
        panel("flash_layer", 3, (256, 256), (360, 640), anchor=(0.5, 0.5), children=[
            sprite("flash_bg", 4, (128, 128), (128, 128), f"{SIGN}/flash_bg.png", scale=(4.0, 4.0)),
        ]),
        sprite("up_bg", 5, (320, 80), (360, 860), f"{SIGN}/up_bg.png", children=[
            label("text_title", 6, (160, 40), "Reward", (280, 36)),
        ]),
        sprite("gold_icon", 7, (72, 72), (360, 640), f"{SIGN}/slot.png", scale=(1.5, 1.5), children=[
            sprite("gold_icon", 8, (8, 8), (36, 36), f"{SIGN}/icon_empty.png"),
            label("reward_num", 9, (36, -14), "", (140, 30)),
        ]),
    ])


def main():
    pictures()
    halo()
    seven_day()
    daily()
    sign_over()


if __name__ == "__main__":
    main()
