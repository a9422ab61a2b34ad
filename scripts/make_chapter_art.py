#!/usr/bin/env python3
"""Writes the layouts and pictures of the story screens: the chapter map "NailChapter.json"
(names, arrows, figure, ten stage items with stars, kind marks, new and locked marks and the
moving flash), the stage pop-up "NailChapteropen.json", the chapter unlock pop-up
"Nailunlock.json" (its hand on the nail shapes of scripts/make_nail_art.py), the story dialogue "Nailspeak.json"
(three speaker places and the skip control), the story-stage result "Nailstoryaward.json",
and every speaker, background and nail picture the Dialogue table names. Run from the
repository root; the outputs are committed, so this is only needed to change them. Pure
Python (zlib)."""
import re

from make_sample_art import coverage, rounded_rect, write_png
from make_nail_menus_art import card as box  # a rounded card, optionally bordered
from make_shell_art import gradient, label as text_label, layout_node, stamp, write_layout, nail_shape, sparkle

STYLE = "defaultCssStyle"
UI = "game/ui/chapter"
BLANK = (0, 0, 0, 0)


DARK = "tips_brown_30"


def label(name, tag, position, text, size=(300, 40), style=STYLE, **extra):
    node = text_label(name, tag, position, style, text, size)
    node.update(extra)
    return node


def canvas(w, h, colour=BLANK):
    return [[colour] * w for _ in range(h)]


def circle(rows, cx, cy, r, colour):
    size = int(2 * r + 2)
    x0, y0 = int(cx - r - 1), int(cy - r - 1)
    stamp(rows, x0, y0, coverage(size, size, lambda x, y: (x - (cx - x0)) ** 2 + (y - (cy - y0)) ** 2 <= r * r), colour)


def disc(path, size, colour, dot=None):
    rows = canvas(size, size)
    circle(rows, size / 2, size / 2, size / 2 - 1, colour)
    if dot:
        circle(rows, size / 2, size / 2, size / 4, dot)
    write_png(path, size, size, rows)


def triangle(path, size, colour, pointing_right):
    rows = canvas(size, size)

    def inside(x, y):
        u = x if pointing_right else size - x
        return abs(y - size / 2) <= (size / 2 - 2) * (1 - u / size) and 4 <= u
    stamp(rows, 0, 0, coverage(size, size, inside), colour)
    write_png(path, size, size, rows)


# --- pictures -----------------------------------------------------------------------------

SPEAKERS = {
    "mia": ((250, 150, 180, 255), (120, 70, 50, 255)),
    "lola": ((130, 180, 240, 255), (240, 200, 90, 255)),
    "grace": ((170, 130, 210, 255), (40, 40, 60, 255)),
}
BACKGROUNDS = {
    "salon": ((255, 228, 238, 255), (230, 160, 190, 255)),
    "cafe": ((250, 235, 210, 255), (200, 150, 110, 255)),
    "night": ((60, 60, 120, 255), (20, 20, 50, 255)),
    "beach": ((170, 220, 250, 255), (245, 225, 170, 255)),
    "festival": ((255, 210, 120, 255), (230, 100, 120, 255)),
}


def figure(path, colour):
    """A standing figure 120 x 240: head and dress."""
    w, h = 120, 240
    rows = canvas(w, h)
    stamp(rows, 0, 0, coverage(w, h, lambda x, y: y > 90 and abs(x - w / 2) < 20 + (y - 90) * 0.25), colour)
    circle(rows, w / 2, 55, 34, (250, 220, 200, 255))
    write_png(path, w, h, rows)


def face(path, mood):
    w = h = 68
    rows = canvas(w, h)
    for ex in (24, 44):
        circle(rows, ex, 30, 4, (50, 40, 40, 255))
    mouth = {"happy": 8, "smile": 5, "surprised": 0, "shy": 3}[mood]
    if mood == "surprised":
        circle(rows, 34, 48, 5, (180, 60, 70, 255))
    else:
        stamp(rows, 0, 0, coverage(w, h, lambda x, y: abs(x - 34) < 12 and 44 <= y <= 44 + mouth * (1 - ((x - 34) / 12) ** 2)),
              (200, 70, 90, 255))
    if mood == "shy":
        for cx in (16, 52):
            circle(rows, cx, 42, 5, (250, 150, 160, 200))
    write_png(path, w, h, rows)


def hair(path, colour):
    w, h = 84, 60
    rows = canvas(w, h)
    stamp(rows, 0, 0, coverage(w, h, lambda x, y: ((x - w / 2) / 42) ** 2 + ((y - 42) / 40) ** 2 <= 1 and y < 34), colour)
    write_png(path, w, h, rows)


def story_nail(path, colour):
    w, h = 120, 120
    rows = canvas(w, h, (255, 255, 255, 230))
    stamp(rows, 45, 20, nail_shape(30, 60), colour)
    stamp(rows, 50, 40, sparkle(20), (255, 255, 255, 255))
    write_png(path, w, h, rows)


def dialogue_pictures():
    """Every picture the Dialogue table names, so that each line shows whole."""
    table = open("Resources/configXml/Dialogue.xml", encoding="utf-8").read()
    named = set(re.findall(r'"(game/ui/(?:npc|story)/[^"]+\.png)"', table))
    for path in sorted(named):
        stem = path.rsplit("/", 1)[1][:-4]
        parts = stem.split("_")
        out = "Resources/" + path
        if parts[0] == "npc":
            figure(out, SPEAKERS.get(parts[1], SPEAKERS["mia"])[0])
        elif parts[0] == "face":
            face(out, parts[2] if len(parts) > 2 and parts[2] in ("happy", "smile", "surprised", "shy") else "smile")
        elif parts[0] == "hair":
            hair(out, SPEAKERS.get(parts[1], SPEAKERS["mia"])[1])
        elif parts[0] == "earring":
            disc(out, 16, (250, 210, 80, 255), (255, 250, 220, 255))
        elif parts[0] == "bg":
            top, bottom = BACKGROUNDS.get(parts[1], BACKGROUNDS["salon"])
            write_png(out, 180, 320, gradient(180, 320, top, bottom))
        elif parts[0] == "nail":
            story_nail(out, (230, 60, 120, 255) if stem.endswith("1") else (80, 150, 230, 255))


def map_pictures():
    box(f"Resources/{UI}/item_base.png", 140, 140, (255, 255, 255, 60), radius=30)
    box(f"Resources/{UI}/item_card.png", 124, 124, (250, 196, 218, 255), (230, 120, 160, 255), radius=26)
    disc(f"Resources/{UI}/mark_bg.png", 40, (255, 255, 255, 255))
    disc(f"Resources/{UI}/mark_graphic.png", 32, (110, 170, 240, 255), (255, 255, 255, 255))
    disc(f"Resources/{UI}/mark_style.png", 32, (240, 150, 60, 255), (255, 255, 255, 255))
    disc(f"Resources/{UI}/mark_story.png", 32, (140, 200, 120, 255), (255, 255, 255, 255))
    box(f"Resources/{UI}/new.png", 56, 24, (240, 70, 90, 255), radius=11)
    lock = canvas(48, 48, (60, 50, 60, 150))
    stamp(lock, 14, 20, coverage(20, 18, rounded_rect(20, 18, 4)), (230, 230, 230, 255))
    stamp(lock, 17, 9, coverage(14, 14, lambda x, y: 16 <= ((x - 7) ** 2 + (y - 7) ** 2) * 1.0 <= 49 and y < 8),
          (230, 230, 230, 255))
    write_png(f"Resources/{UI}/no_open.png", 48, 48, lock)
    # The flash: a soft white stripe that the map slides across a new stage.
    write_png(f"Resources/{UI}/flash.png", 40, 160,
              [[(255, 255, 255, int(150 * max(0.0, 1 - abs(x - 19.5) / 20))) for x in range(40)] for _ in range(160)])
    triangle(f"Resources/{UI}/arrow_left.png", 64, (240, 110, 150, 255), False)
    triangle(f"Resources/{UI}/arrow_right.png", 64, (240, 110, 150, 255), True)
    box(f"Resources/{UI}/name_bg.png", 200, 56, (255, 255, 255, 220), (240, 140, 170, 255), radius=20)
    figure(f"Resources/{UI}/people.png", (240, 120, 160, 255))
    write_png(f"Resources/{UI}/path.png", 45, 80, gradient(45, 80, (255, 240, 246, 255), (250, 200, 220, 255)))


def popup_pictures():
    box(f"Resources/{UI}/panel.png", 48, 48, (255, 246, 250, 255), (230, 120, 160, 255), radius=12)
    box(f"Resources/{UI}/reward_frame.png", 100, 100, (255, 255, 255, 255), (240, 180, 200, 255), radius=18)
    box(f"Resources/{UI}/reward_3star.png", 100, 100, (255, 245, 210, 255), (245, 190, 60, 255), radius=18)
    box(f"Resources/{UI}/photo_frame.png", 140, 110, (250, 250, 255, 255), (150, 150, 200, 255), radius=8)
    box(f"Resources/{UI}/style_bg.png", 200, 80, (240, 240, 255, 255), (170, 150, 220, 255), radius=20)
    box(f"Resources/{UI}/tips_bg.png", 260, 60, (255, 255, 230, 255), (240, 200, 80, 255), radius=20)
    box(f"Resources/{UI}/button_start.png", 220, 80, (240, 100, 140, 255), (200, 60, 100, 255), radius=30)
    box(f"Resources/{UI}/button_sweep.png", 180, 70, (130, 180, 240, 255), (80, 130, 200, 255), radius=26)
    disc(f"Resources/{UI}/gm.png", 48, (200, 200, 200, 255))
    box(f"Resources/{UI}/bar_bg.png", 400, 24, (220, 200, 210, 255), radius=11)
    box(f"Resources/{UI}/bar_fill.png", 400, 24, (110, 200, 120, 255), radius=11)
    box(f"Resources/{UI}/entry_bg.png", 460, 90, (255, 255, 255, 255), (230, 180, 200, 255), radius=20)
    plus = canvas(36, 36)
    circle(plus, 18, 18, 17, (120, 200, 120, 255))
    stamp(plus, 0, 0, coverage(36, 36, lambda x, y: (abs(x - 18) < 3 and abs(y - 18) < 11) or (abs(y - 18) < 3 and abs(x - 18) < 11)),
          (255, 255, 255, 255))
    write_png(f"Resources/{UI}/unlock_add.png", 36, 36, plus)
    box(f"Resources/{UI}/unlock.png", 90, 30, (150, 150, 160, 255), radius=12)
    box(f"Resources/{UI}/bubble.png", 660, 250, (255, 255, 255, 240), (230, 140, 170, 255), radius=40)
    box(f"Resources/{UI}/speaker_name.png", 200, 50, (240, 120, 160, 255), radius=20)
    triangle(f"Resources/{UI}/continue.png", 32, (230, 90, 130, 255), True)
    box(f"Resources/{UI}/skip.png", 120, 56, (60, 60, 70, 180), radius=24)
    write_png(f"Resources/{UI}/clear.png", 4, 4, canvas(4, 4))
    write_png(f"Resources/{UI}/shade.png", 16, 16, canvas(16, 16, (20, 10, 20, 170)))
    box(f"Resources/{UI}/award_bg.png", 560, 200, (255, 250, 240, 255), (245, 190, 60, 255), radius=30)
    box(f"Resources/{UI}/exp_bg.png", 560, 120, (255, 255, 255, 255), (150, 200, 240, 255), radius=30)
    grey = canvas(40, 72)
    stamp(grey, 0, 0, nail_shape(40, 72), (90, 90, 90, 170))
    write_png(f"Resources/{UI}/nail_grey.png", 40, 72, grey)


# --- layouts ------------------------------------------------------------------------------

def sprite(name, tag, size, position, picture, scale=(1.0, 1.0), children=(), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, scale=scale, picture=picture,
                       children=children, **extra)


def image(name, tag, size, position, picture, scale=(1.0, 1.0), children=(), **extra):
    return layout_node("ImageViewObjectData", name, tag, size, position, scale=scale, picture=picture,
                       children=children, **extra)


def panel(name, tag, size, position, children=(), anchor=(0.0, 0.0), picture=None, **extra):
    return layout_node("PanelObjectData", name, tag, size, position, anchor=anchor, picture=picture,
                       children=children, **extra)


def stars(tag, positions, size=(24, 24), scale=(1.0, 1.0)):
    return [sprite(f"star{i + 1}", tag + 2 * i, size, p, "game/ui/common/star_dark.png", scale=scale, children=[
        sprite("yes", tag + 2 * i + 1, size, (size[0] / 2, size[1] / 2), "game/ui/common/star_lit.png",
               VisibleForFrame=False)]) for i, p in enumerate(positions)]


# Ten stage items along a winding path, two to a row, bottom row first.
ITEM_PLACES = [(220, 330), (500, 330), (500, 480), (220, 480), (220, 630), (500, 630), (500, 780), (220, 780),
               (220, 930), (500, 930)]


def stage_item(i, position):
    tag = 100 + i * 20
    card = sprite("chapter_bg", tag + 1, (124, 124), (70, 70), f"{UI}/item_card.png", children=stars(
        tag + 2, [(32, 104), (62, 110), (92, 104)]) + [
        sprite("bg_num", tag + 8, (40, 40), (24, 30), f"{UI}/mark_bg.png", children=[
            sprite(mark, tag + 9 + k, (32, 32), (20, 20), f"{UI}/mark_{mark}.png", VisibleForFrame=False)
            for k, mark in enumerate(("graphic", "style", "story"))]),
        label("num", tag + 12, (62, 62), f"Stage {i + 1}", (116, 50)),
    ])
    return sprite(f"chapter{i + 1}", tag, (140, 140), position, f"{UI}/item_base.png", children=[
        card,
        sprite("new", tag + 13, (56, 24), (118, 132), f"{UI}/new.png", VisibleForFrame=False),
        sprite("no_open", tag + 14, (48, 48), (70, 70), f"{UI}/no_open.png", VisibleForFrame=False),
        panel("flash_layer", tag + 15, (124, 124), (8, 8), VisibleForFrame=False, children=[
            sprite("flash", tag + 16, (40, 160), (0, 50), f"{UI}/flash.png")]),
    ])


def chapter_map():
    write_layout("NailChapter", [
        sprite("bg", 1, (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0)),
        layout_node("ScrollViewObjectData", "content_layer", 2, (720, 1000), (360, 640), ScrollDirectionType="Vertical",
                    ClipAble=True, children=[
                        panel("map_page", 3, (720, 1000), (0, 0), picture=f"{UI}/path.png")]),
        sprite("chaptername_bg", 4, (200, 56), (360, 1040), f"{UI}/name_bg.png", scale=(2.2, 1.8)),
        label("name", 5, (360, 1060), "Chapter", (400, 40), style=DARK),
        label("name2", 6, (360, 1020), "", (400, 40), style=DARK),
        sprite("left", 7, (64, 64), (56, 630), f"{UI}/arrow_left.png"),
        sprite("right", 8, (64, 64), (664, 630), f"{UI}/arrow_right.png"),
        sprite("people", 9, (120, 240), (80, 220), f"{UI}/people.png", scale=(0.8, 0.8)),
    ] + [stage_item(i, p) for i, p in enumerate(ITEM_PLACES)])


def stage_popup():
    reward_icon = image("reward_icon", 40, (100, 100), (60, 65), f"{UI}/reward_frame.png", children=[
        sprite("icon", 41, (32, 32), (50, 56), "game/ui/fixed/icon_gold.png", scale=(1.8, 1.8)),
        label("have_num", 42, (30, 14), "Own", (60, 30), style=DARK),
        label("num", 43, (72, 14), "0", (60, 30), style=DARK),
    ])
    write_layout("NailChapteropen", [
        image("bg_up_layer", 2, (48, 48), (360, 640), f"{UI}/panel.png", scale=(12.0, 15.0)),
        label("Text_chapter", 3, (360, 950), "Stage", (440, 40), style=DARK),
    ] + stars(4, [(300, 895), (360, 905), (420, 895)], scale=(1.6, 1.6)) + [
        image("photo_frame", 10, (140, 110), (250, 785), f"{UI}/photo_frame.png"),
        image("style_bg", 11, (200, 80), (470, 785), f"{UI}/style_bg.png", children=[
            label("style_text", 12, (100, 40), "Story", (180, 40), style=DARK)]),
        image("reward_icon_3star", 20, (100, 100), (160, 640), f"{UI}/reward_3star.png", children=[
            sprite("icon", 21, (32, 32), (50, 56), "game/ui/fixed/icon_gem.png", scale=(1.8, 1.8)),
            label("num", 22, (72, 14), "0", (60, 30), style=DARK),
        ]),
        image("reward_layer", 30, (400, 130), (440, 640), f"{UI}/clear.png", children=[reward_icon]),
        sprite("cast_icon", 50, (32, 32), (320, 530), "game/ui/fixed/icon_energy.png"),
        label("cast_num", 51, (380, 530), "0", (80, 40), style=DARK),
        image("button_Mop", 52, (180, 70), (230, 440), f"{UI}/button_sweep.png", children=[
            label("text", 53, (90, 35), "Sweep", (160, 40))]),
        image("button_times", 54, (180, 70), (490, 440), f"{UI}/button_sweep.png", children=[
            label("text", 55, (90, 35), "Sweep x5", (160, 40))]),
        image("button_star", 56, (220, 80), (360, 340), f"{UI}/button_start.png", children=[
            label("text", 57, (110, 40), "Start", (180, 40))]),
        panel("tips_layer", 58, (260, 60), (230, 230), children=[
            sprite("tips_bg", 59, (260, 60), (130, 30), f"{UI}/tips_bg.png"),
            label("tips_text", 60, (130, 30), "Tap Start to play!", (240, 40), style=DARK)]),
        sprite("Sprite_1", 61, (48, 48), (620, 960), f"{UI}/gm.png"),
    ])


def unlock_popup():
    # A sprite, placed by its centre as the list lays its items out.
    entry = sprite("unlock_item", 40, (460, 90), (240, 45), f"{UI}/entry_bg.png", children=[
        sprite("icon", 41, (32, 32), (50, 45), "game/ui/fixed/icon_gold.png", scale=(1.8, 1.8)),
        label("need_text", 42, (200, 45), "Needed", (200, 40), style=DARK),
        sprite("unlock", 43, (90, 30), (370, 45), f"{UI}/unlock.png"),
        sprite("unlock_add", 44, (36, 36), (430, 45), f"{UI}/unlock_add.png"),
        sprite("have", 45, (20, 20), (400, 45), "game/ui/common/check.png", scale=(1.6, 1.6)),
    ])
    hands = [sprite(f"hand00{i}", 60 + 2 * i, (40, 72), (240 + 60 * (i - 1), 760),
                    "game/nail/nailform_iphone/nailform001.png", children=[
                        sprite("graySp", 61 + 2 * i, (40, 72), (20, 36), f"{UI}/nail_grey.png", VisibleForFrame=False)])
             for i in range(1, 6)]
    write_layout("Nailunlock", [
        sprite("bg", 2, (48, 48), (360, 640), f"{UI}/panel.png", scale=(12.0, 16.0)),
        label("text", 3, (360, 990), "Finish chapter %s to go on", (480, 40), style=DARK),
        sprite("load_bg", 4, (400, 24), (330, 930), f"{UI}/bar_bg.png"),
        sprite("load", 5, (400, 24), (330, 930), f"{UI}/bar_fill.png"),
        label("num", 6, (580, 930), "0%", (100, 40), style=DARK),
        label("hand_text", 7, (360, 860), "The design after chapter %s", (480, 40), style=DARK),
    ] + hands + [
        label("need_num", 20, (360, 660), "0/0", (200, 40), style=DARK),
        layout_node("ScrollViewObjectData", "item_layer", 30, (480, 300), (120, 320), anchor=(0.0, 0.0),
                    ScrollDirectionType="Vertical", ClipAble=True, children=[entry]),
    ])


def speaker(index, figure_x):
    tag = 100 + index * 20
    return panel(f"person{index}", tag, (720, 1280), (0, 0), VisibleForFrame=False, children=[
        sprite("person", tag + 1, (120, 240), (figure_x, 560), "game/ui/npc/npc_mia.png", scale=(2.0, 2.0)),
        sprite("phiz", tag + 2, (68, 68), (figure_x, 720), "game/ui/npc/face_mia_happy.png", scale=(2.0, 2.0)),
        sprite("hair", tag + 3, (84, 60), (figure_x, 770), "game/ui/npc/hair_mia.png", scale=(2.0, 2.0)),
        sprite("earring", tag + 4, (16, 16), (figure_x + 66, 690), "game/ui/npc/earring_mia.png", scale=(2.0, 2.0)),
        sprite("bg_new", tag + 5, (660, 250), (360, 230), f"{UI}/bubble.png", children=[
            sprite("name_bg", tag + 6, (200, 50), (130, 250), f"{UI}/speaker_name.png"),
            label("name", tag + 7, (130, 250), "", (190, 40)),
            label("content", tag + 8, (330, 120), "", (600, 180), style=DARK),
            sprite("continue", tag + 9, (32, 32), (620, 36), f"{UI}/continue.png", VisibleForFrame=False),
        ]),
    ])


def dialogue_view():
    write_layout("Nailspeak", [
        sprite("bg", 2, (180, 320), (360, 640), "game/ui/story/bg_salon.png", scale=(4.0, 4.0)),
        sprite("bg_nail", 3, (120, 120), (360, 1000), "game/ui/story/nail_sample_01.png", scale=(1.5, 1.5),
               VisibleForFrame=False),
        speaker(1, 190), speaker(2, 530), speaker(3, 360),
        panel("skipPanel", 80, (120, 56), (580, 1170), children=[
            sprite("skip", 81, (120, 56), (60, 28), f"{UI}/skip.png"),
            label("skip_text", 82, (60, 28), "Skip", (110, 40))]),
    ])


def story_result():
    write_layout("Nailstoryaward", [
        image("bg_01", 2, (16, 16), (360, 640), f"{UI}/shade.png", scale=(45.0, 80.0)),
        panel("award_layer", 3, (720, 1280), (0, 0), children=[
            sprite("reward_bg", 4, (560, 200), (360, 760), f"{UI}/award_bg.png"),
            image("reward_icon", 5, (100, 100), (200, 760), f"{UI}/reward_frame.png", children=[
                sprite("gold_icon", 6, (32, 32), (50, 56), "game/ui/fixed/icon_gold.png", scale=(1.8, 1.8)),
                label("gold_num_text", 7, (50, 14), "0", (90, 30), style=DARK),
            ]),
        ]),
        panel("exp_layer", 10, (720, 1280), (0, 0), children=[
            sprite("exp_bg", 11, (560, 120), (360, 560), f"{UI}/exp_bg.png", children=[
                sprite("load_bg", 12, (400, 24), (300, 60), f"{UI}/bar_bg.png", children=[
                    sprite("load", 13, (400, 24), (200, 12), f"{UI}/bar_fill.png")]),
                label("level", 14, (50, 60), "Lv.1", (90, 40), style=DARK),
                label("num", 15, (520, 60), "0", (80, 40), style=DARK),
            ]),
        ]),
        sprite("button_continue", 20, (220, 80), (360, 380), f"{UI}/button_start.png", children=[
            label("text", 21, (110, 40), "Continue", (180, 40))]),
    ])


def main():
    dialogue_pictures()
    map_pictures()
    popup_pictures()
    chapter_map()
    stage_popup()
    unlock_popup()
    dialogue_view()
    story_result()


if __name__ == "__main__":
    main()
