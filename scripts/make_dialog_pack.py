#!/usr/bin/env python3
"""Writes the sample pack's files of the common dialogs: the layouts of the rate-us, award,
level-up and developer pop-ups (Resources/game/json), their pictures, an icon per row of the
goods table (Resources/game/ui/icon/<key>.png) and the level-up skeleton
(Resources/game/skeleton/UI_Reward_LevelUp). Run from the repository root; the outputs are
committed, so this is only needed to change them."""
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_art import write_png  # noqa: E402

FONT = {"Type": "Normal", "Path": "fonts/DejaVuSans.ttf", "Plist": ""}
_tag = [100]


def _next_tag():
    _tag[0] += 1
    return _tag[0]


def _base(name, ctype, size, pos, anchor=(0.5, 0.5), scale=(1.0, 1.0)):
    tag = _next_tag()
    return {
        "Name": name, "ActionTag": tag, "Tag": tag, "IconVisible": False,
        "Size": {"X": float(size[0]), "Y": float(size[1])},
        "AnchorPoint": {"ScaleX": anchor[0], "ScaleY": anchor[1]},
        "Position": {"X": float(pos[0]), "Y": float(pos[1])},
        "Scale": {"ScaleX": scale[0], "ScaleY": scale[1]},
        "CColor": {"A": 255, "R": 255, "G": 255, "B": 255},
        "ctype": ctype,
    }


def _file(path):
    return {"Type": "Normal", "Path": path, "Plist": ""}


def panel(name, size, pos, picture=None, children=(), anchor=(0.5, 0.5)):
    node = _base(name, "PanelObjectData", size, pos, anchor)
    if picture:
        node.update({"FileData": _file(picture), "Scale9Enable": True, "Scale9OriginX": 12, "Scale9OriginY": 12,
                     "Scale9Width": 24, "Scale9Height": 24})
    node.update({"ClipAble": False, "BackColorAlpha": 255, "ComboBoxIndex": 0})
    node["Children"] = list(children)
    return node


def sprite(name, size, pos, picture, children=(), scale=(1.0, 1.0)):
    node = _base(name, "SpriteObjectData", size, pos, scale=scale)
    node["FileData"] = _file(picture)
    if children:
        node["Children"] = list(children)
    return node


def image(name, size, pos, picture, children=(), nine=None):
    node = _base(name, "ImageViewObjectData", size, pos)
    node["FileData"] = _file(picture)
    if nine:
        node.update({"Scale9Enable": True, "Scale9OriginX": nine[0], "Scale9OriginY": nine[1],
                     "Scale9Width": nine[2], "Scale9Height": nine[3]})
    if children:
        node["Children"] = list(children)
    return node


def text(name, size, pos, label, style, font_size=30):
    node = _base(name, "TextObjectData", size, pos)
    node.update({"UserData": style, "LabelText": label, "FontSize": font_size, "FontResource": FONT,
                 "IsCustomSize": True})
    return node


def scroll(name, size, pos, children, inner_height):
    node = _base(name, "ScrollViewObjectData", size, pos)
    node.update({"ClipAble": True, "ScrollDirectionType": "Vertical", "InnerNodeSize": {"Width": float(size[0]),
                 "Height": float(inner_height)}, "BackColorAlpha": 0, "ComboBoxIndex": 0})
    node["Children"] = list(children)
    return node


def layout(name, children):
    return {
        "ID": "0c5d2a10-" + name, "Version": "3.10.0.0", "Name": name, "Type": "Layer",
        "Content": {"ctype": "GameProjectContent", "Content": {
            "Animation": {"Duration": 0, "Speed": 1.0, "Timelines": []},
            "AnimationList": [],
            "ObjectData": {"Name": "Layer", "Tag": 0, "ctype": "GameLayerObjectData",
                           "Size": {"X": 720.0, "Y": 1280.0}, "Children": list(children)},
        }},
    }


def write_json(path, value):
    with open(path, "w") as out:
        out.write(json.dumps(value, indent=2) + "\n")


# ---------------------------------------------------------------- pictures

def solid(w, h, colour):
    return [[colour] * w for _ in range(h)]


def framed(w, h, fill, border, thickness):
    return [[border if (x < thickness or y < thickness or x >= w - thickness or y >= h - thickness) else fill
             for x in range(w)] for y in range(h)]


def disc(size, colour, ring=None):
    rows = []
    r = size / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            if d > r:
                row.append((0, 0, 0, 0))
            elif ring and d > r - 4:
                row.append(ring)
            else:
                row.append(colour)
        rows.append(row)
    return rows


def rays(size, colour):
    """An opaque-black-background light: bright rays (the award light, drawn additively)."""
    rows = []
    c = size / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            angle = math.atan2(y + 0.5 - c, x + 0.5 - c)
            d = math.hypot(x + 0.5 - c, y + 0.5 - c) / c
            on = (math.cos(angle * 8) > 0.3) and d <= 1.0
            k = max(0.0, 1.0 - d) if on else 0.0
            row.append((int(colour[0] * k), int(colour[1] * k), int(colour[2] * k), 255 if d <= 1.0 else 0))
        rows.append(row)
    return rows


def icon_colour(key):
    h = 0
    for ch in key:
        h = (h * 131 + ord(ch)) & 0xFFFFFF
    return (64 + (h & 0x7F), 64 + ((h >> 8) & 0x7F), 64 + ((h >> 16) & 0x7F), 255)


def item_icons():
    with open("Resources/configXml/Item.xml") as source:
        table = source.read()
    for key, icon in re.findall(r'<Item Key="([^"]*)"[^>]*?icon="([^"]*)"', table, re.S):
        write_png("Resources/" + icon, 48, 48, disc(48, icon_colour(key), (255, 255, 255, 255)))


# ---------------------------------------------------------------- layouts

def rate_us():
    return layout("Nailrateus", [
        panel("bg", (560, 420), (360, 640), "game/ui/common/popup_bg.png", [
            sprite("ribbon", (24, 8), (280, 390), "game/ui/common/title_ribbon.png", scale=(12.0, 6.0)),
            text("theme", (300, 40), (280, 390), "Rate us", "title_white_36", 36),
            text("text", (480, 180), (280, 245), "Do you like the salon? Give us five stars!", "tips_brown_30"),
            image("button_no", (200, 80), (150, 70), "game/ui/common/button_gray.png",
                  [text("Text_no", (200, 40), (100, 40), "Later", "button_gray_34", 34)], (4, 4, 24, 8)),
            image("button_yes", (200, 80), (410, 70), "game/ui/common/button_pink.png",
                  [text("Text_yes", (200, 40), (100, 40), "Rate", "button_white_34", 34)], (4, 4, 24, 8)),
        ]),
    ])


def award():
    return layout("Nailaward", [
        sprite("bg_night", (128, 128), (360, 700), "game/ui/award/light.png", scale=(2.0, 2.0)),
        sprite("bg_icon", (80, 80), (360, 700), "game/ui/award/icon_bg.png", [
            sprite("icon", (48, 48), (40, 42), "game/ui/icon/1001.png"),
            text("num", (160, 40), (40, -16), "0", "title_white_36", 36),
        ], scale=(2.0, 2.0)),
        text("tip", (600, 40), (360, 420), "Tap anywhere to go on", "update_white_28", 28),
    ])


def level_up():
    return layout("Nail_levelup", [
        image("bg", (720, 1280), (360, 640), "game/ui/levelup/shade.png"),
        panel("flash_layer", (10, 10), (360, 900)),
        image("up_bg", (560, 460), (360, 600), "game/ui/common/popup_bg.png", [
            text("title", (300, 40), (280, 420), "Level up!", "title_white_36", 36),
            text("level_old", (160, 40), (140, 330), "Lv.1", "tips_brown_30"),
            sprite("arrow", (32, 16), (280, 330), "game/ui/levelup/arrow.png"),
            text("level_new", (160, 40), (420, 330), "Lv.2", "tips_brown_30"),
            text("energy", (300, 40), (140, 240), "Energy cap", "tips_brown_30"),
            text("num1", (160, 40), (330, 240), "0", "tips_brown_30"),
            text("num2", (160, 40), (450, 240), "0", "tips_brown_30"),
            sprite("reward_icon", (48, 48), (200, 140), "game/ui/icon/1002.png"),
            text("reward_num", (200, 40), (320, 140), "x%s", "tips_brown_30"),
        ], (12, 12, 24, 24)),
        sprite("close", (12, 12), (600, 810), "game/ui/common/icon_close.png", scale=(4.0, 4.0)),
    ])


def gm_use():
    cells = []
    for i in range(1, 5):
        cells.append(sprite("icon_bg_%d" % i, (150, 150), (90 + (i - 1) * 180, 80), "game/ui/gm/cell.png", [
            sprite("icon", (48, 48), (75, 85), "game/ui/icon/1001.png", scale=(2.0, 2.0)),
            text("num", (140, 36), (75, 22), "0", "tips_brown_30"),
        ]))
    row = panel("row", (720, 170), (0, 0), children=cells, anchor=(0.0, 0.0))
    return layout("GMuse", [
        panel("bg", (720, 1280), (360, 640), "game/ui/gm/bg.png"),
        scroll("center_layer", (720, 960), (360, 640), [row], 170),
    ])


def level_up_skeleton():
    folder = "Resources/game/skeleton/UI_Reward_LevelUp"
    os.makedirs(folder, exist_ok=True)
    skeleton = {
        "skeleton": {"hash": "ui-reward-levelup", "spine": "3.6.53", "width": 128, "height": 128},
        "bones": [{"name": "root"}, {"name": "burst", "parent": "root", "y": 64}],
        "slots": [{"name": "burst", "bone": "burst", "attachment": "burst", "blend": "additive"}],
        "skins": {"default": {"burst": {"burst": {"width": 128, "height": 128}}}},
        "animations": {
            "appear": {"bones": {"burst": {
                "scale": [{"time": 0, "x": 0, "y": 0}, {"time": 0.3, "x": 1.3, "y": 1.3}, {"time": 0.5, "x": 1, "y": 1}],
                "rotate": [{"time": 0, "angle": -60}, {"time": 0.5, "angle": 0}]}}},
            "idle": {"bones": {"burst": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 45}]}},
                     "slots": {"burst": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "ffffff99"},
                                                   {"time": 1, "color": "ffffffff"}]}}},
        },
    }
    with open(folder + "/UI_Reward_LevelUp.json", "w") as out:
        out.write(json.dumps(skeleton, indent=2) + "\n")
    with open(folder + "/UI_Reward_LevelUp.atlas", "w") as out:
        out.write("\nUI_Reward_LevelUp.png\nsize: 128, 128\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                  "burst\n  rotate: false\n  xy: 0, 0\n  size: 128, 128\n  orig: 128, 128\n  offset: 0, 0\n"
                  "  index: -1\n")
    write_png(folder + "/UI_Reward_LevelUp.png", 128, 128, rays(128, (255, 230, 120)))


def main():
    pictures = {
        "Resources/game/ui/award/light.png": rays(128, (255, 220, 90)),
        "Resources/game/ui/award/icon_bg.png": disc(80, (255, 240, 245, 255), (214, 92, 140, 255)),
        "Resources/game/ui/levelup/shade.png": solid(8, 8, (0, 0, 0, 160)),
        "Resources/game/ui/levelup/arrow.png": solid(32, 16, (214, 92, 140, 255)),
        "Resources/game/ui/gm/cell.png": framed(30, 30, (255, 250, 240, 255), (180, 160, 120, 255), 3),
        "Resources/game/ui/gm/bg.png": solid(8, 8, (250, 225, 235, 255)),
    }
    for path, rows in pictures.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, len(rows[0]), len(rows), rows)
    os.makedirs("Resources/game/ui/icon", exist_ok=True)
    item_icons()
    level_up_skeleton()
    for name, value in {"Nailrateus": rate_us(), "Nailaward": award(), "Nail_levelup": level_up(),
                        "GMuse": gm_use()}.items():
        write_json("Resources/game/json/%s.json" % name, value)


if __name__ == "__main__":
    main()
