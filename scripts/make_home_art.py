#!/usr/bin/env python3
"""Writes the sample pack's files of the home scene, the settings and their dialogs and the
tutorial: the layouts "Nailhome.json" (the entries, the side menu with its seven-day and daily
buttons, the achievement button's red dot, the contest banner), "NailSetting.json" (name, level
and experience, the music and sound switches, rename, head icon, bind, the hidden "GMuse"),
"NailRename.json", "NailHeadIcon.json", "NailQuestionnaire.json" (their text-field frames and
buttons) and the tutorial overlay "NailGuide.json" (bubble with portrait, note and tap hint,
pulsing frame, skip button); the pictures under "game/ui/home/", "game/ui/guide/",
"game/ui/head/" and "game/ui/help/", the talking head "game/ui/npc/head_mia.png", and the
two pointer skeletons "game/skeleton/UI_Guide_Hint" ("Hint") and "UI_Guide_Drag" ("Drag").
Run from the repository root; the outputs are committed, so this is only needed to change
them. Pure Python (zlib)."""
import os

from make_sample_art import coverage, rounded_rect, write_png
from make_nail_menus_art import card
from make_shell_art import stamp, write_layout
from make_chapter_art import DARK, canvas, circle, label, panel, sprite
from make_result_art import atlas_text, one_slot_skeleton, write_skeleton

HOME = "game/ui/home"
GUIDE = "game/ui/guide"
HEAD = "game/ui/head"
HELP = "game/ui/help"
HEAD_COLOURS = [(250, 160, 190, 255), (150, 190, 240, 255), (250, 200, 90, 255), (160, 210, 150, 255),
                (190, 150, 230, 255), (240, 130, 110, 255)]
ENTRIES = {"competition": (230, 90, 110, 255), "mall": (240, 120, 170, 255), "shop": (250, 170, 60, 255),
           "studio": (150, 110, 220, 255), "achievement": (110, 200, 150, 255), "mail": (120, 170, 240, 255),
           "social": (70, 110, 200, 255), "questionnaire": (250, 120, 200, 255), "sevenday": (250, 140, 90, 255), "daily": (90, 190, 200, 255)}


def disc_png(path, size, colour, inner=None):
    rows = canvas(size, size)
    circle(rows, size / 2, size / 2, size / 2 - 1, colour)
    if inner:
        circle(rows, size / 2, size / 2, size / 4, inner)
    write_png(path, size, size, rows)


def ring_png(path, size, colour, width):
    rows = canvas(size, size)
    stamp(rows, 0, 0, coverage(size, size, lambda x, y: (size / 2 - width) ** 2 <=
                               (x - size / 2) ** 2 + (y - size / 2) ** 2 <= (size / 2 - 1) ** 2), colour)
    write_png(path, size, size, rows)


def frame_png(path, size, colour, width):
    rows = canvas(size, size)
    stamp(rows, 0, 0, coverage(size, size, lambda x, y: min(x, y, size - 1 - x, size - 1 - y) < width), colour)
    write_png(path, size, size, rows)


def face(path, colour):
    rows = canvas(96, 96)
    circle(rows, 48, 48, 46, (255, 250, 245, 255))
    circle(rows, 48, 52, 36, (250, 220, 200, 255))
    stamp(rows, 10, 4, coverage(76, 30, lambda x, y: (x - 38) ** 2 / 1444 + (y - 30) ** 2 / 900 <= 1), colour)
    circle(rows, 36, 54, 4, (60, 40, 50, 255))
    circle(rows, 60, 54, 4, (60, 40, 50, 255))
    stamp(rows, 38, 70, coverage(20, 6, lambda x, y: True), (220, 100, 120, 255))
    write_png(path, 96, 96, rows)


def pictures():
    for folder in (HOME, GUIDE, HEAD, HELP):
        os.makedirs(f"Resources/{folder}", exist_ok=True)
    for name, colour in ENTRIES.items():
        disc_png(f"Resources/{HOME}/button_{name}.png", 64, colour, (255, 255, 255, 230))
    disc_png(f"Resources/{HOME}/new.png", 16, (230, 40, 60, 255))
    card(f"Resources/{HOME}/banner.png", 480, 48, (255, 240, 246, 230), (214, 92, 140, 255), radius=20)
    card(f"Resources/{HOME}/switch_on.png", 96, 44, (120, 200, 130, 255), radius=20)
    card(f"Resources/{HOME}/switch_off.png", 96, 44, (170, 170, 170, 255), radius=20)
    card(f"Resources/{HOME}/exp_bg.png", 300, 20, (235, 220, 228, 255), radius=9)
    card(f"Resources/{HOME}/exp_fill.png", 300, 20, (240, 110, 150, 255), radius=9)
    card(f"Resources/{HOME}/field_bg.png", 400, 60, (255, 255, 255, 255), (214, 92, 140, 255), radius=14)
    card(f"Resources/{GUIDE}/bubble.png", 560, 160, (255, 252, 248, 255), (214, 92, 140, 255), radius=30)
    frame_png(f"Resources/{GUIDE}/frame.png", 64, (255, 220, 90, 255), 5)
    card(f"Resources/{GUIDE}/button_skip.png", 120, 48, (80, 60, 80, 200), radius=20)
    face("Resources/game/ui/npc/head_mia.png", (140, 80, 60, 255))
    for i, colour in enumerate(HEAD_COLOURS, start=1):
        face(f"Resources/{HEAD}/head_{i}.png", colour)
    for key, colour in [("01", (250, 160, 190, 255)), ("02", (150, 190, 240, 255)), ("03", (250, 200, 90, 255)),
                        ("11", (190, 150, 230, 255))]:
        rows = canvas(200, 110, (255, 245, 250, 255))
        circle(rows, 100, 55, 40, colour)
        write_png(f"Resources/{HELP}/help_{key}.png", 200, 110, rows)


def hand_rows():
    rows = canvas(64, 64)
    # A pointing finger towards the top-left corner: the tip at the skeleton's origin.
    stamp(rows, 18, 26, coverage(40, 34, rounded_rect(40, 34, 12)), (255, 230, 210, 255))
    stamp(rows, 4, 4, coverage(14, 34, rounded_rect(14, 34, 6)), (255, 230, 210, 255))
    stamp(rows, 6, 6, coverage(10, 8, rounded_rect(10, 8, 4)), (250, 170, 190, 255))
    return rows


def skeletons():
    hint = {"Hint": {"bones": {"hand": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.3, "x": 10, "y": -10},
                                                      {"time": 0.6, "x": 0, "y": 0}],
                                        "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.3, "x": 0.9, "y": 0.9},
                                                  {"time": 0.6, "x": 1, "y": 1}]}}}}
    drag = {"Drag": {"bones": {"hand": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.8, "x": 0, "y": 120},
                                                      {"time": 1.2, "x": 0, "y": 120}]}},
                     "slots": {"hand": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1.0, "color": "ffffffff"},
                                                  {"time": 1.2, "color": "ffffff00"}]}}}}
    for name, anims in [("UI_Guide_Hint", hint), ("UI_Guide_Drag", drag)]:
        skeleton = one_slot_skeleton(name.lower().replace("_", "-"), "hand", 64, None, anims)
        # The fingertip (the picture's top-left corner) on the target's centre.
        skeleton["bones"][1].update({"x": 32, "y": -32})
        write_skeleton(f"Resources/game/skeleton/{name}", name, skeleton,
                       atlas_text(f"{name}.png", (64, 64), [("hand", (0, 0), (64, 64))]), hand_rows())


def entry(name, tag, position, picture, children=()):
    return sprite(f"button_{name}", tag, (64, 64), position, f"{HOME}/{picture}.png", scale=(1.5, 1.5),
                  children=children)


def red_dot(tag):
    return sprite("new", tag, (16, 16), (58, 58), f"{HOME}/new.png", VisibleForFrame=False)


def layouts():
    write_layout("Nailhome", [
        sprite("bg", 1, (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0)),
        sprite("button_chapter", 2, (48, 48), (360, 640), "game/ui/fixed/menu_story.png", scale=(3.0, 3.0),
               CallBackName="onChapter"),
        sprite("chapter_hint", 3, (16, 16), (420, 700), "game/ui/fixed/menu_yes.png", scale=(2.0, 2.0)),
        entry("competition", 4, (200, 880), "button_competition"),
        entry("mall", 5, (520, 880), "button_mall"),
        entry("shop", 6, (200, 400), "button_shop"),
        entry("studio", 7, (520, 400), "button_studio"),
        entry("achievement", 8, (640, 1040), "button_achievement", [red_dot(9)]),
        entry("mail", 10, (520, 1040), "button_mail"),
        entry("social", 11, (400, 1040), "button_social"),
        entry("questionnaire", 17, (640, 880), "button_questionnaire"),
        # The side menu: initMenuItems shows its buttons (tag 1 seven-day, tag 2 daily).
        panel("menu_items", 12, (80, 300), (40, 500), [
            sprite("button_7day", 1, (64, 64), (40, 230), f"{HOME}/button_sevenday.png", scale=(1.2, 1.2),
                   VisibleForFrame=False, children=[red_dot(13)]),
            sprite("button_check", 2, (64, 64), (40, 100), f"{HOME}/button_daily.png", scale=(1.2, 1.2),
                   VisibleForFrame=False, children=[red_dot(14)]),
        ]),
        sprite("banner_contest", 15, (480, 48), (360, 1120), f"{HOME}/banner.png", VisibleForFrame=False, children=[
            label("text_banner", 16, (240, 24), "", (460, 40))]),
    ])
    write_layout("NailSetting", [
        sprite("bg", 2, (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(12.0, 18.0)),
        sprite("button_close", 3, (12, 12), (600, 1060), "game/ui/common/icon_close.png", scale=(5.0, 5.0)),
        sprite("GMuse", 4, (32, 16), (360, 300), "game/ui/common/button_gray.png", scale=(6.0, 4.0)),
        sprite("head", 5, (96, 96), (200, 960), f"{HEAD}/head_1.png"),
        label("text_name", 6, (420, 990), "", (300, 40), style=DARK),
        label("text_level", 7, (420, 940), "", (300, 40), style=DARK),
        sprite("exp_bg", 8, (300, 20), (420, 890), f"{HOME}/exp_bg.png", children=[
            sprite("exp_fill", 9, (300, 20), (0, 10), f"{HOME}/exp_fill.png", anchor=(0.0, 0.5)),
            label("text_exp", 10, (150, 10), "", (300, 30))]),
        label("text_music", 11, (230, 790), "Music", (200, 40), style=DARK),
        sprite("button_music", 12, (96, 44), (230, 740), f"{HOME}/switch_on.png", children=[
            sprite("off", 13, (96, 44), (48, 22), f"{HOME}/switch_off.png", VisibleForFrame=False)]),
        label("text_sound", 14, (490, 790), "Sound", (200, 40), style=DARK),
        sprite("button_sound", 15, (96, 44), (490, 740), f"{HOME}/switch_on.png", children=[
            sprite("off", 16, (96, 44), (48, 22), f"{HOME}/switch_off.png", VisibleForFrame=False)]),
        sprite("button_rename", 17, (32, 16), (230, 600), "game/ui/common/button_pink.png", scale=(6.0, 4.0)),
        label("text_rename", 18, (230, 600), "Rename", (180, 40)),
        sprite("button_head", 19, (32, 16), (490, 600), "game/ui/common/button_pink.png", scale=(6.0, 4.0)),
        label("text_head", 20, (490, 600), "Head icon", (180, 40)),
        sprite("button_bind", 21, (32, 16), (360, 460), "game/ui/common/button_pink.png", scale=(8.0, 4.0)),
        label("text_bind", 22, (360, 460), "Bind account", (240, 40)),
    ])
    dialog("NailRename", "Your new name", [
        sprite("field_bg", 4, (400, 60), (360, 660), f"{HOME}/field_bg.png"),
        label("text_tip", 5, (360, 590), "", (460, 40), style=DARK),
    ])
    dialog("NailQuestionnaire", "How old are you?", [
        sprite("field_bg", 4, (400, 60), (360, 660), f"{HOME}/field_bg.png"),
    ])
    write_layout("NailHeadIcon", [
        sprite("bg", 1, (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(11.0, 9.0)),
        label("text_title", 2, (360, 820), "Choose a head icon", (460, 40), style=DARK),
        sprite("button_close", 3, (12, 12), (590, 830), "game/ui/common/icon_close.png", scale=(4.0, 4.0)),
    ] + [sprite(f"head_{i + 1}", 10 + i, (96, 96), (200 + (i % 3) * 160, 700 - (i // 3) * 150), f"{HEAD}/head_{i + 1}.png")
         for i in range(len(HEAD_COLOURS))])
    write_layout("NailGuide", [
        sprite("frame", 1, (64, 64), (360, 640), f"{GUIDE}/frame.png", VisibleForFrame=False),
        sprite("bubble", 2, (560, 160), (360, 400), f"{GUIDE}/bubble.png", children=[
            sprite("portrait", 3, (96, 96), (70, 80), "game/ui/npc/head_mia.png"),
            label("text_note", 4, (330, 100), "", (420, 80), style=DARK),
            label("text_tap", 5, (330, 32), "Tap to go on", (300, 30), style=DARK),
        ]),
        sprite("button_skip", 6, (120, 48), (640, 1180), f"{GUIDE}/button_skip.png", children=[
            label("text", 7, (60, 24), "Skip", (110, 36))]),
    ])


def dialog(name, title, children):
    write_layout(name, [
        sprite("bg", 1, (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(11.0, 7.0)),
        label("text_title", 2, (360, 760), title, (460, 40), style=DARK),
        sprite("button_close", 3, (12, 12), (590, 780), "game/ui/common/icon_close.png", scale=(4.0, 4.0)),
        sprite("button_sure", 6, (32, 16), (360, 520), "game/ui/common/button_pink.png", scale=(6.0, 4.0)),
        label("text_sure", 7, (360, 520), "OK", (160, 40)),
    ] + list(children))


def main():
    pictures()
    skeletons()
    layouts()


if __name__ == "__main__":
    main()
