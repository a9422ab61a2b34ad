#!/usr/bin/env python3
"""Writes the card layouts of the painting scene's side dialogs under "game/json/": the goods
tip "Nailitem.json" (the goods picture "icon", the owned count "num1", five stars "star01" to
"star05" and three theme styles "theme_style_1" to "theme_style_3" with the level sprites
"lvl1" to "lvl4", each mark a child "yes", and the tag text "tag" on "tag_bg"). Run from the
repository root; the output is committed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shell_art import label, layout_node, write_layout  # noqa: E402

UI = "game/ui/nail/"
CARD = (480, 360)


def sprite(tag, name, size, position, picture, children=(), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, picture=picture, children=children, **extra)


def mark(tag, size):
    return sprite(tag, "yes", (20, 20), (size[0] / 2, size[1] / 2), UI + "yes.png", VisibleForFrame=False)


def goods_tip():
    stars = [sprite(30 + i, f"star{i + 1:02d}", (28, 28), (200 + 36 * i, 300), UI + "red_point.png",
                    children=[mark(40 + i, (28, 28))]) for i in range(5)]
    styles = []
    for s in range(3):
        levels = [sprite(60 + 10 * s + j, f"lvl{j + 1}", (24, 24), (20 + 26 * j, -16), UI + "red_point.png",
                         children=[mark(65 + 10 * s + j, (24, 24))]) for j in range(4)]
        styles.append(layout_node("ImageViewObjectData", f"theme_style_{s + 1}", 50 + s, (120, 48),
                                  (90 + 150 * s, 180), picture="game/ui/UI_filter/bg_Cool.png", children=levels))
    card = sprite(1, "bg", CARD, (CARD[0] / 2, CARD[1] / 2), "game/ui/common/popup_bg.png", children=[
        sprite(2, "icon", (96, 96), (90, 280), "game/ui/icon/1001.png"),
        label("num1", 3, (120, 220), "", "0", size=(80, 32)),
        *stars,
        *styles,
        sprite(20, "tag_bg", (360, 48), (240, 60), UI + "red_point.png", children=[
            label("tag", 21, (180, 24), "", "", size=(340, 40))]),
    ])
    write_layout("Nailitem", [card], size=CARD)


if __name__ == "__main__":
    goods_tip()
