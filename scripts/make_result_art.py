#!/usr/bin/env python3
"""Writes the sample pack's files of the result screens: the stage result "Nail_award.json"
(stars, four attribute rows with their bars, the penalty line, six digit reels in clipped
windows, the tap hint, the goods row with its 3-star badge, the experience bar and the two
button rows), the sweep result "Nailmopping.json", their pictures under "game/ui/result/",
the attribute-row icons "game/ui/UI_fight/button_*2.png", and the skeletons of the reward
box and its light ("game/skeleton/UI_Reward_Box/box", ".../light": "appearBox", "idleBox",
"appearLight", "idleLight") and of the bar flash ("game/skeleton/UI_LoadingBar": "animation").
It also adds "1Star" to "3Star" and "1Staridle" to "3Staridle" to the pack's "UI_Reward_Star"
(two more star slots, hidden in the setup pose). Run from the repository root; the outputs
are committed, so this is only needed to change them. Pure Python (zlib)."""
import json
import os

from make_sample_art import coverage, write_png
from make_nail_menus_art import card as box
from make_shell_art import stamp, write_layout
from make_chapter_art import DARK, STYLE, canvas, circle, image, label, panel, sprite

UI = "game/ui/result"
CHAPTER = "game/ui/chapter"
ICONS = {"button_nail2": (240, 110, 150, 255), "button_pattern2": (120, 170, 240, 255),
         "button_sticker2": (250, 190, 70, 255), "button_jewelry2": (170, 120, 230, 255)}


# --- pictures -----------------------------------------------------------------------------

def pictures():
    os.makedirs(f"Resources/{UI}", exist_ok=True)
    box(f"Resources/{UI}/panel.png", 600, 760, (255, 250, 245, 255), (230, 140, 170, 255), radius=40)
    box(f"Resources/{UI}/row_bg.png", 300, 28, (235, 220, 228, 255), radius=13)
    box(f"Resources/{UI}/row_fill.png", 300, 28, (240, 110, 150, 255), radius=13)
    box(f"Resources/{UI}/text_bg.png", 120, 44, (250, 235, 240, 255), (230, 140, 170, 255), radius=18)
    box(f"Resources/{UI}/reel.png", 60, 146, (60, 50, 70, 255), radius=10)
    box(f"Resources/{UI}/wrong_bg.png", 240, 44, (250, 220, 220, 255), (220, 80, 80, 255), radius=18)
    box(f"Resources/{UI}/tap.png", 320, 44, (60, 50, 70, 160), radius=20)
    box(f"Resources/{UI}/button_again.png", 220, 80, (150, 190, 240, 255), (90, 130, 200, 255), radius=30)
    box(f"Resources/{UI}/badge.png", 60, 28, (250, 200, 70, 255), radius=12)
    write_png(f"Resources/{UI}/close_layer.png", 16, 16, canvas(16, 16, (20, 10, 20, 120)))
    os.makedirs("Resources/game/ui/UI_fight", exist_ok=True)
    for name, colour in ICONS.items():
        rows = canvas(48, 48)
        circle(rows, 24, 24, 23, colour)
        circle(rows, 24, 24, 9, (255, 255, 255, 255))
        write_png(f"Resources/game/ui/UI_fight/{name}.png", 48, 48, rows)


# --- skeletons ----------------------------------------------------------------------------

def atlas_text(page, size, regions):
    lines = ["", page, f"size: {size[0]}, {size[1]}", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for name, xy, wh in regions:
        lines += [name, "  rotate: false", f"  xy: {xy[0]}, {xy[1]}", f"  size: {wh[0]}, {wh[1]}",
                  f"  orig: {wh[0]}, {wh[1]}", "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def write_skeleton(folder, name, skeleton, atlas, page_rows):
    os.makedirs(folder, exist_ok=True)
    with open(f"{folder}/{name}.json", "w") as out:
        out.write(json.dumps(skeleton, indent=2) + "\n")
    with open(f"{folder}/{name}.atlas", "w") as out:
        out.write(atlas)
    write_png(f"{folder}/{name}.png", len(page_rows[0]), len(page_rows), page_rows)


def one_slot_skeleton(hash_name, slot, size, blend, animations):
    return {
        "skeleton": {"hash": hash_name, "spine": "3.6.53", "width": size, "height": size},
        "bones": [{"name": "root"}, {"name": slot, "parent": "root", "y": size / 2}],
        "slots": [dict({"name": slot, "bone": slot, "attachment": slot}, **({"blend": blend} if blend else {}))],
        "skins": {"default": {slot: {slot: {"width": size, "height": size}}}},
        "animations": animations,
    }


def reward_box():
    rows = canvas(96, 96)
    stamp(rows, 8, 30, coverage(80, 60, lambda x, y: True), (214, 92, 140, 255))
    stamp(rows, 4, 20, coverage(88, 18, lambda x, y: True), (240, 130, 170, 255))
    stamp(rows, 42, 20, coverage(12, 70, lambda x, y: True), (250, 210, 80, 255))
    box_anims = {
        "appearBox": {"bones": {"box": {"scale": [{"time": 0, "x": 0, "y": 0}, {"time": 0.3, "x": 1.2, "y": 1.2},
                                                  {"time": 0.45, "x": 1, "y": 1}]}}},
        "idleBox": {"bones": {"box": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": 6},
                                                    {"time": 1, "x": 0, "y": 0}]}}},
    }
    write_skeleton("Resources/game/skeleton/UI_Reward_Box/box", "UI_Reward_Box",
                   one_slot_skeleton("ui-reward-box", "box", 96, None, box_anims),
                   atlas_text("UI_Reward_Box.png", (96, 96), [("box", (0, 0), (96, 96))]), rows)
    light = canvas(128, 128)
    circle(light, 64, 64, 62, (255, 230, 140, 110))
    circle(light, 64, 64, 40, (255, 240, 180, 170))
    light_anims = {
        "appearLight": {"bones": {"light": {"scale": [{"time": 0, "x": 0.2, "y": 0.2}, {"time": 0.4, "x": 1, "y": 1}]}},
                        "slots": {"light": {"color": [{"time": 0, "color": "ffffff00"},
                                                      {"time": 0.4, "color": "ffffffff"}]}}},
        "idleLight": {"bones": {"light": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 30}]}}},
    }
    write_skeleton("Resources/game/skeleton/UI_Reward_Box/light", "UI_Reward_Box",
                   one_slot_skeleton("ui-reward-light", "light", 128, "additive", light_anims),
                   atlas_text("UI_Reward_Box.png", (128, 128), [("light", (0, 0), (128, 128))]), light)


def loading_bar():
    rows = canvas(64, 32)
    stamp(rows, 0, 0, coverage(64, 32, lambda x, y: (x - 32) ** 2 / 1024 + (y - 16) ** 2 / 256 <= 1),
          (255, 255, 220, 220))
    anims = {"animation": {
        "bones": {"flash": {"scale": [{"time": 0, "x": 0.3, "y": 0.3}, {"time": 0.25, "x": 1.6, "y": 1.2}]}},
        "slots": {"flash": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.4, "color": "ffffff00"}]}}}}
    skeleton = one_slot_skeleton("ui-loading-bar", "flash", 64, "additive", anims)
    skeleton["skins"]["default"]["flash"]["flash"] = {"width": 64, "height": 32}
    skeleton["bones"][1]["y"] = 0
    write_skeleton("Resources/game/skeleton/UI_LoadingBar", "skeleton", skeleton,
                   atlas_text("skeleton.png", (64, 32), [("flash", (0, 0), (64, 32))]), rows)


STAR_SLOTS = ("star", "star_left", "star_right")   # middle, left, right
LIT = {1: ("star",), 2: ("star_left", "star_right"), 3: ("star_left", "star", "star_right")}


def star_counts():
    """Adds the lit-star animations: N stars pop in one after another, then shine."""
    path = "Resources/game/skeleton/UI_Reward_Star/UI_Reward_Star.json"
    with open(path) as source:
        skeleton = json.load(source)
    bones = {bone["name"] for bone in skeleton["bones"]}
    for name, x in (("star_left", -80), ("star_right", 80)):
        if name not in bones:
            skeleton["bones"].append({"name": name, "parent": "root", "x": x, "y": 32})
    slots = {slot["name"] for slot in skeleton["slots"]}
    for name in ("star_left", "star_right"):
        if name not in slots:
            skeleton["slots"].append({"name": name, "bone": name})   # empty in the setup pose
        skeleton["skins"]["default"][name] = {"star": {"width": 64, "height": 64}}
    anims = skeleton["animations"]
    for count, lit in LIT.items():
        show = {"bones": {}, "slots": {}}
        idle = {"bones": {}, "slots": {}}
        for slot in STAR_SLOTS:
            on = slot in lit
            show["slots"][slot] = {"attachment": [{"time": 0, "name": "star" if on else None}]}
            idle["slots"][slot] = {"attachment": [{"time": 0, "name": "star" if on else None}]}
        for i, slot in enumerate(lit):
            t0 = 0.2 * i
            show["bones"][slot] = {"scale": [{"time": 0, "x": 0, "y": 0}, {"time": t0, "x": 0, "y": 0},
                                             {"time": t0 + 0.25, "x": 1.2, "y": 1.2}, {"time": t0 + 0.4, "x": 1, "y": 1}]}
            idle["bones"][slot] = {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 1.08, "y": 1.08},
                                             {"time": 1, "x": 1, "y": 1}]}
        show["slots"]["shine"] = {"attachment": [{"time": 0, "name": None}]}
        anims[f"{count}Star"] = show
        anims[f"{count}Staridle"] = idle
    with open(path, "w") as out:
        out.write(json.dumps(skeleton, indent=2) + "\n")


# --- layouts ------------------------------------------------------------------------------

def attribute_row(index, y):
    tag = 100 + index * 10
    return panel(f"tip_layer_{index}", tag, (560, 60), (80, y), children=[
        sprite("tip_1", tag + 1, (300, 28), (300, 30), f"{UI}/row_bg.png", children=[
            sprite("tip_load", tag + 2, (300, 28), (150, 14), f"{UI}/row_fill.png")]),
        sprite("icon", tag + 3, (48, 48), (50, 30), "game/ui/UI_fight/button_nail2.png"),
        sprite("text_bg", tag + 4, (120, 44), (50, 30), f"{UI}/text_bg.png"),
        label("num", tag + 5, (510, 30), "0%", (100, 40), style=DARK),
    ])


def reel_window(index):
    tag = 200 + index * 10
    x = 150 + (index - 1) * 70
    return panel(f"score_window_{index}", tag, (60, 146), (x, 0), ClipAble=True, children=[
        sprite(f"score1_{index}", tag + 1, (60, 146), (30, 0), f"{UI}/reel.png", anchor=(0.5, 0.0), children=[
            label("num", tag + 2, (30, 73), "0", (60, 60))]),
        sprite(f"score2_{index}", tag + 3, (60, 146), (30, 146), f"{UI}/reel.png", anchor=(0.5, 0.0), children=[
            label("num", tag + 4, (30, 73), "0", (60, 60))]),
    ])


def button_row(name, tag):
    return panel(name, tag, (720, 120), (0, 120), children=[
        sprite("button_again", tag + 1, (220, 80), (220, 60), f"{UI}/button_again.png", children=[
            label("text", tag + 2, (110, 40), "Again", (180, 40))]),
        sprite("button_continue", tag + 3, (220, 80), (500, 60), f"{CHAPTER}/button_start.png", children=[
            label("text", tag + 4, (110, 40), "Continue", (180, 40))]),
    ])


def exp_part(tag, with_missing_labels):
    labels = [label("level", tag + 4, (50, 60), "Lv.1", (90, 40), style=DARK)]
    if with_missing_labels:
        labels += [label("up_exp", tag + 5, (300, 100), "+0", (120, 40), style=DARK),
                   label("short", tag + 6, (420, 20), "to the next level", (220, 30), style=DARK),
                   label("num", tag + 7, (520, 60), "0", (80, 40), style=DARK)]
    else:
        labels += [label("num", tag + 5, (520, 60), "0", (80, 40), style=DARK)]
    return panel("exp_layer", tag, (720, 1280), (0, 0), children=[
        sprite("exp_bg", tag + 1, (560, 120), (360, 330), f"{CHAPTER}/exp_bg.png", children=[
            sprite("load_bg", tag + 2, (400, 24), (300, 60), f"{CHAPTER}/bar_bg.png", children=[
                sprite("load", tag + 3, (400, 24), (200, 12), f"{CHAPTER}/bar_fill.png")]),
        ] + labels),
    ])


def reward_icon(tag, badge):
    children = [sprite("gold_icon", tag + 1, (32, 32), (50, 56), "game/ui/fixed/icon_gold.png", scale=(1.8, 1.8)),
                label("gold_num_text", tag + 2, (50, 14), "0", (90, 30), style=DARK)]
    if badge:
        children.append(panel("node_3star", tag + 3, (60, 28), (70, 80), children=[
            sprite("badge", tag + 4, (60, 28), (30, 14), f"{UI}/badge.png"),
            label("reward_text", tag + 5, (30, 14), "3 stars", (60, 24), style=DARK)]))
    return image("reward_icon", tag, (100, 100), (120, 560), f"{CHAPTER}/reward_frame.png", children=children)


def stage_result():
    write_layout("Nail_award", [
        image("bg", 2, (16, 16), (360, 640), f"{CHAPTER}/shade.png", scale=(45.0, 80.0)),
        image("bg_dowm", 3, (600, 760), (360, 700), f"{UI}/panel.png"),
        panel("star_layer", 10, (10, 10), (360, 960)),
        panel("reward_layer", 20, (720, 1280), (0, 0), children=[
            attribute_row(1, 820), attribute_row(2, 750), attribute_row(3, 680), attribute_row(4, 610),
            panel("wrong_layer", 150, (240, 44), (360, 550), anchor=(0.5, 0.5), children=[
                sprite("wrong_bg", 151, (240, 44), (120, 22), f"{UI}/wrong_bg.png"),
                label("text_num", 152, (120, 22), "-0%", (200, 40), style=DARK)]),
            panel("score_layer", 160, (720, 146), (0, 380), children=[reel_window(i) for i in range(1, 7)]),
        ]),
        sprite("tap", 30, (320, 44), (360, 320), f"{UI}/tap.png", children=[
            label("text", 31, (160, 22), "Tap to see your rewards", (300, 40))]),
        button_row("fail_btn_layer", 40),
        button_row("btn_layer", 50),
        panel("award_layer", 60, (720, 1280), (0, 0), children=[
            sprite("reward_bg", 61, (560, 200), (360, 560), f"{CHAPTER}/award_bg.png"),
            reward_icon(70, True),
        ]),
        exp_part(80, False),
    ])


def sweep_result():
    write_layout("Nailmopping", [
        image("bg", 2, (16, 16), (360, 640), f"{CHAPTER}/shade.png", scale=(45.0, 80.0)),
        panel("award_layer", 10, (720, 1280), (0, 0), children=[
            sprite("reward_bg", 11, (560, 200), (360, 560), f"{CHAPTER}/award_bg.png"),
            reward_icon(20, False),
        ]),
        exp_part(40, True),
        panel("skin_layer", 60, (720, 1280), (0, 0), children=[
            image("close_bg", 61, (16, 16), (360, 640), f"{UI}/close_layer.png", scale=(45.0, 80.0)),
            label("text", 62, (360, 200), "Tap to close", (300, 40), style=STYLE)]),
    ])


def main():
    pictures()
    reward_box()
    loading_bar()
    star_counts()
    stage_result()
    sweep_result()


if __name__ == "__main__":
    main()
