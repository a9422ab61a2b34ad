#!/usr/bin/env python3
"""Writes the achievement and daily-task scene's layout "Nailachievement.json" and its pictures
(game/ui/achievement/): the background, "content_layer" between the bars, the two tab sprites
"button_daily" and "button_achiv" (each with its selected mark "yes" and its claim mark "new"),
"button_all", the achievement list "mission_layer" whose only item is the row template, and the
empty daily-task list "task_layer" (its rows are copies of the same template). The template row
holds "text_bg"/"text", "loading_num", "loading_bg"/"loading" (the bar, anchored at its left
end so that its X scale fills it from there), "icon_bg"/"icon" and "icon_bg"/"num", and the
buttons "button_claim" and "button_go" and the done mark "text_yes" at one place. A list places
its rows by their lower left corner. Run from the repository root; the outputs are committed.
Pure Python (zlib)."""
from contest_layouts import Tags, image, label, scroll, sprite
from make_sample_art import coverage, rounded_rect, write_png
from make_shell_art import layout_node, stamp, write_layout

UI = "game/ui/achievement"
CLAIM = (240, 110, 160, 255)   # the claim button: pink (grey while the step is not reached)
GO = (90, 150, 235, 255)       # the go button: blue
DAILY = (250, 170, 60, 255)
ACHIEVEMENTS = (110, 200, 150, 255)


def box(path, w, h, colour, radius, inner=None):
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, radius)), colour)
    if inner:
        stamp(rows, 3, 3, coverage(w - 6, h - 6, rounded_rect(w - 6, h - 6, max(1, radius - 3))), inner)
    write_png(f"Resources/{path}", w, h, rows)


def disc(path, size, colour):
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    r = size / 2 - 1
    stamp(rows, 0, 0, coverage(size, size, lambda x, y: (x - size / 2) ** 2 + (y - size / 2) ** 2 <= r * r), colour)
    write_png(f"Resources/{path}", size, size, rows)


def pictures():
    box(f"{UI}/row_bg.png", 64, 16, (255, 248, 250, 235), 5, (255, 255, 255, 255))
    box(f"{UI}/button_claim.png", 60, 24, CLAIM, 11)
    box(f"{UI}/button_go.png", 60, 24, GO, 11)
    box(f"{UI}/tab_daily.png", 50, 16, DAILY, 7)
    box(f"{UI}/tab_achiv.png", 50, 16, ACHIEVEMENTS, 7)
    box(f"{UI}/button_all.png", 60, 24, (200, 120, 220, 255), 11)
    disc(f"{UI}/new.png", 20, (230, 50, 50, 255))
    disc(f"{UI}/done.png", 24, (90, 200, 120, 255))


def tab(t, name, position, picture):
    return sprite(t, name, (50, 16), position, picture, scale=(5.0, 5.0), children=[
        sprite(t, "yes", (16, 16), (25, 1), "game/ui/fixed/menu_yes.png", scale=(0.3, 0.3)),
        sprite(t, "new", (20, 20), (48, 14), f"{UI}/new.png", scale=(0.2, 0.2), VisibleForFrame=False)])


def row(t):
    # 640 x 150: the background picture scaled ten times under the panel, then the parts.
    return layout_node("PanelObjectData", "row_item", t(), (640, 150), (320, 785), children=[
        sprite(t, "row_bg", (64, 16), (320, 75), f"{UI}/row_bg.png", scale=(10.0, 9.375)),
        layout_node("PanelObjectData", "text_bg", t(), (420, 50), (20, 90), anchor=(0.0, 0.0),
                    children=[label(t, "text", (210, 25), "", (420, 40))]),
        sprite(t, "loading_bg", (400, 24), (210, 45), "game/ui/chapter/bar_bg.png", scale=(0.95, 1.0), children=[
            sprite(t, "loading", (400, 24), (0, 12), "game/ui/chapter/bar_fill.png", anchor=(0.0, 0.5))]),
        label(t, "loading_num", (210, 45), "0/0", (200, 30)),
        sprite(t, "icon_bg", (100, 100), (470, 75), "game/ui/chapter/reward_frame.png", scale=(0.9, 0.9), children=[
            sprite(t, "icon", (32, 32), (50, 58), "game/ui/fixed/icon_gold.png", scale=(1.8, 1.8)),
            label(t, "num", (50, 14), "0", (90, 30))]),
        image(t, "button_claim", (60, 24), (580, 75), f"{UI}/button_claim.png", scale=(1.8, 2.0)),
        image(t, "button_go", (60, 24), (580, 75), f"{UI}/button_go.png", scale=(1.8, 2.0)),
        sprite(t, "text_yes", (24, 24), (580, 75), f"{UI}/done.png", scale=(2.0, 2.0), VisibleForFrame=False),
    ])


def layout():
    t = Tags()
    write_layout("Nailachievement", [
        sprite(t, "bg", (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0)),
        scroll(t, "content_layer", (720, 1000), (0, 140)),
        tab(t, "button_daily", (200, 1080), f"{UI}/tab_daily.png"),
        tab(t, "button_achiv", (520, 1080), f"{UI}/tab_achiv.png"),
        image(t, "button_all", (60, 24), (360, 1080), f"{UI}/button_all.png"),
        scroll(t, "mission_layer", (640, 860), (40, 160), children=[row(t)]),
        scroll(t, "task_layer", (640, 860), (40, 160)),
    ])


def main():
    pictures()
    layout()


if __name__ == "__main__":
    main()
