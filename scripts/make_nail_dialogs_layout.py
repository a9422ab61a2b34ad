#!/usr/bin/env python3
"""Writes the card layouts of the painting scene's side dialogs under "game/json/" and the
pictures they alone use. Run from the repository root; the outputs are committed.

- "Nailitem.json", the goods tip: the goods picture "icon", the owned count "num1", five stars
  "star01" to "star05" and three theme styles "theme_style_1" to "theme_style_3" with the level
  sprites "lvl1" to "lvl4", each mark a child "yes", and the tag text "tag" on "tag_bg".
- "Nailtips.json", the recommended goods: the list "tips_layer" and, left of the card where
  it is never seen, the row template "tips_bg1" with "button_get" (caption "get"), "owned",
  the kind badge "theme_icon" and the goods picture "tips_icon". The kind badges of the four
  goods groups are "game/ui/new_icon/icon_nail2.png", "icon_pattern2.png", "icon_sticker2.png"
  and "icon_jewelry2.png" (one colour each, so a readback tells them apart); the template's own,
  kept by goods of any other kind, is the grey "icon_goods2.png".
- "Nailfindstory.json", a stage's requirements: the title "theme_find", the rows
  "special_req1" to "special_req3" (label "specialLab", 50 high, one under the other), the tag
  "tag_req" > "tagBg" > "tagLab", the style "style_req" > "styleBg", the story list
  "story_scroll" and the close mark "close".
- "Nailcomhint.json", a contest's requirements: the title "theme", the banner "challeng_bg", the
  description "situation", the rows as above, "style_req" and "tag_req".
- "Nailcompfail.json", the submit-failed notice: the rows as above and "button_ok".

The layouts but the goods tip's cover the window, their card "bg" at its centre. The rows, the
tag and the style share one parent, the card, so that the dialogs can place the tag and the
style a number of row heights below the first row."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_nail_menus_art import card as picture_card, disc  # noqa: E402
from make_shell_art import label as shell_label, layout_node, write_layout  # noqa: E402

UI = "game/ui/nail/"
CARD = (480, 360)
CENTRE = (360, 640)  # of the 720 x 1280 window the side dialogs' layouts cover
POPUP = "game/ui/common/popup_bg.png"
DARK = "tips_brown_30"
ROW_HEIGHT = 50
BADGES = {
    "icon_nail2.png": (240, 110, 160, 255),     # polish: pink
    "icon_pattern2.png": (90, 150, 235, 255),   # pattern: blue
    "icon_sticker2.png": (245, 200, 60, 255),   # sticker: yellow
    "icon_jewelry2.png": (160, 90, 210, 255),   # jewel: purple
}


def sprite(tag, name, size, position, picture, children=(), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, picture=picture, children=children, **extra)


def panel(tag, name, size, position, picture, children=(), inset=(12, 12, 24, 24), **extra):
    """An image view stretched to its size (nine-slice), so that its children sit in that size."""
    return layout_node("ImageViewObjectData", name, tag, size, position, picture=picture, children=children,
                       Scale9Enable=True, Scale9OriginX=inset[0], Scale9OriginY=inset[1], Scale9Width=inset[2],
                       Scale9Height=inset[3], **extra)


def text(name, tag, position, content, size=(300, 40), style=DARK):
    return shell_label(name, tag, position, style, content, size)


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
    card = sprite(1, "bg", CARD, (CARD[0] / 2, CARD[1] / 2), POPUP, children=[
        sprite(2, "icon", (96, 96), (90, 280), "game/ui/icon/1001.png"),
        shell_label("num1", 3, (120, 220), "", "0", size=(80, 32)),
        *stars,
        *styles,
        sprite(20, "tag_bg", (360, 48), (240, 60), UI + "red_point.png", children=[
            shell_label("tag", 21, (180, 24), "", "", size=(340, 40))]),
    ])
    write_layout("Nailitem", [card], size=CARD)


def badges():
    for name, colour in BADGES.items():
        disc("Resources/game/ui/new_icon/" + name, 40, colour, (255, 255, 255, 255))
    # The template's own badge, which a goods of another kind keeps: grey.
    disc("Resources/game/ui/new_icon/icon_goods2.png", 40, (170, 170, 170, 255), (255, 255, 255, 255))
    picture_card("Resources/game/ui/nail/button_get.png", 120, 48, (240, 110, 160, 255), radius=16)


def recommendation():
    size = (560, 640)
    row = (480, 110)
    template = panel(10, "tips_bg1", row, (-400, CENTRE[1]), UI + "row_bg.png", children=[
        sprite(11, "tips_icon", (96, 96), (60, row[1] / 2), "game/ui/icon/1001.png", scale=(0.9, 0.9)),
        sprite(12, "theme_icon", (40, 40), (130, 80), "game/ui/new_icon/icon_goods2.png"),
        sprite(13, "button_get", (120, 48), (400, row[1] / 2), UI + "button_get.png", children=[
            text("get", 14, (60, 24), "Get", (110, 40), style="button_white_34")]),
        sprite(15, "owned", (20, 20), (400, row[1] / 2), "game/ui/common/check.png", scale=(2.0, 2.0)),
    ])
    card = panel(1, "bg", size, CENTRE, POPUP, children=[
        text("title", 2, (size[0] / 2, size[1] - 40), "Recommended goods", (480, 40)),
        layout_node("ScrollViewObjectData", "tips_layer", 3, (row[0], 520), (40, 40), anchor=(0.0, 0.0),
                    ScrollDirectionType="Vertical", ClipAble=True),
    ])
    write_layout("Nailtips", [card, template])


LEFT = 20  # the left edge of the rows, the tag and the style (anchored at their left middle)


def requirement_rows(top, base_tag):
    """The three rows, ROW_HEIGHT apart downwards from (LEFT, top), each with its label."""
    return [panel(base_tag + 2 * i, f"special_req{i + 1}", (440, ROW_HEIGHT), (LEFT, top - ROW_HEIGHT * i),
                  UI + "row_bg.png", anchor=(0.0, 0.5), children=[text("specialLab", base_tag + 2 * i + 1, (220, ROW_HEIGHT / 2), "", (420, 40))])
            for i in range(3)]


def tag_row(tag, position):
    return panel(tag, "tag_req", (200, ROW_HEIGHT), position, UI + "row_bg.png", anchor=(0.0, 0.5), children=[
        panel(tag + 1, "tagBg", (180, 36), (100, ROW_HEIGHT / 2), "game/ui/common/tag_bg.png", inset=(10, 6, 44, 12), children=[
            text("tagLab", tag + 2, (90, 18), "", (170, 36))])])


def style_row(tag, position):
    return panel(tag, "style_req", (200, ROW_HEIGHT), position, UI + "row_bg.png", anchor=(0.0, 0.5), children=[
        sprite(tag + 1, "styleBg", (64, 32), (100, ROW_HEIGHT / 2), "game/ui/UI_filter/bg_Cool.png", scale=(2.0, 1.2))])


def stage_requirements():
    size = (480, 900)
    top = 740
    card = panel(1, "bg", size, CENTRE, POPUP, children=[
        text("theme_find", 2, (240, 840), "", (440, 40)),
        sprite(3, "close", (12, 12), (450, 870), "game/ui/common/icon_close.png", scale=(2.5, 2.5)),
        *requirement_rows(top, 10),
        tag_row(20, (LEFT, top - 3 * ROW_HEIGHT)),
        style_row(30, (LEFT + 240, top - 3 * ROW_HEIGHT)),
        layout_node("ScrollViewObjectData", "story_scroll", 40, (440, 300), (20, 40), anchor=(0.0, 0.0),
                    ScrollDirectionType="Vertical", ClipAble=True),
    ])
    write_layout("Nailfindstory", [card])


def contest_requirements():
    size = (480, 900)
    top = 440
    card = panel(1, "bg", size, CENTRE, POPUP, children=[
        text("theme", 2, (240, 850), "", (440, 40)),
        sprite(3, "challeng_bg", (96, 96), (240, 740), "game/ui/icon/1001.png", scale=(1.5, 1.5)),
        dict(text("situation", 4, (240, 580), "", (420, 160)), IsCustomSize=True),
        *requirement_rows(top, 10),
        style_row(30, (LEFT, top - 3 * ROW_HEIGHT)),
        tag_row(20, (LEFT, top - 4 * ROW_HEIGHT)),
    ])
    write_layout("Nailcomhint", [card])


def submit_failed():
    size = (480, 420)
    card = panel(1, "bg", size, CENTRE, POPUP, children=[
        text("title", 2, (240, 370), "Not met yet", (440, 40)),
        *requirement_rows(300, 10),
        sprite(20, "button_ok", (120, 48), (240, 70), UI + "button_get.png", children=[
            text("ok", 21, (60, 24), "OK", (110, 40), style="button_white_34")]),
    ])
    write_layout("Nailcompfail", [card])


if __name__ == "__main__":
    goods_tip()
    badges()
    recommendation()
    stage_requirements()
    contest_requirements()
    submit_failed()
