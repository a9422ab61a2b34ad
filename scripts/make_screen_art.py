#!/usr/bin/env python3
"""Writes the layouts and pictures of the shared bar, the filter and where-to-get pop-ups, the
scenes that the bottom menu leads to and their small boards: "NailFixed.json" (counters with
their particle nodes, title, setting button with level and name, back button, five menu
entries), "NailFilter.json", "Nailjump.json", the scene and board layouts (the story screens: make_chapter_art.py), the six title
pictures and the filter's style pictures. Run from the repository root; the outputs are
committed, so this is only needed to change them. Pure Python (zlib)."""
from make_sample_art import coverage, rounded_rect, write_png
from make_shell_art import gradient, label as text_label, layout_node, stamp, write_layout

STYLE = "defaultCssStyle"
SPARKLE = "particles/skin.plist"


def label(name, tag, position, text, size=(300, 40)):
    return text_label(name, tag, position, STYLE, text, size)


def pill(path, w, h, colour, inner=None):
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, min(w, h) // 2 - 1)), colour)
    if inner:
        stamp(rows, 4, 4, coverage(w - 8, h - 8, rounded_rect(w - 8, h - 8, min(w, h) // 2 - 5)), inner)
    write_png(path, w, h, rows)


def disc(path, size, colour, dot=None):
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    r = size / 2 - 1
    stamp(rows, 0, 0, coverage(size, size, lambda x, y: (x - size / 2) ** 2 + (y - size / 2) ** 2 <= r * r), colour)
    if dot:
        q = size // 4
        stamp(rows, q, q, coverage(size // 2, size // 2, lambda x, y: (x - q) ** 2 + (y - q) ** 2 <= (q - 1) ** 2), dot)
    write_png(path, size, size, rows)


TITLE_COLOURS = {
    "boutique": (240, 120, 170, 255), "shop": (250, 170, 60, 255), "story": (120, 170, 240, 255),
    "studio": (150, 110, 220, 255), "task": (110, 200, 150, 255), "competition": (230, 90, 110, 255),
}
STYLES = ["Sweet", "Elegant", "Cool", "Fresh", "Gorgeous", "Sweet"]
STYLE_COLOURS = {"Sweet": (250, 150, 190, 255), "Elegant": (170, 130, 200, 255), "Cool": (110, 170, 230, 255),
                 "Fresh": (130, 210, 150, 255), "Gorgeous": (240, 190, 80, 255)}
TAGS = ["Flower", "Heart", "Ocean", "Star", "Glitter", "Pastel", "Neon", "Lace", "Marble", "Stripe", "Dot",
        "Leaf", "Fruit", "Candy", "Gem", "Moon", "Sun", "Cloud", "Wave", "Bow", "Gold"]


def pictures():
    for name, colour in TITLE_COLOURS.items():
        pill(f"Resources/game/ui/text/text_theme/text_{name}.png", 96, 24, colour, (255, 255, 255, 200))
    for style, colour in STYLE_COLOURS.items():
        pill(f"Resources/game/ui/UI_filter/bg_{style}.png", 64, 32, colour)
    disc("Resources/game/ui/fixed/icon_energy.png", 32, (120, 210, 110, 255), (255, 255, 255, 255))
    disc("Resources/game/ui/fixed/icon_gold.png", 32, (245, 200, 60, 255), (255, 240, 180, 255))
    disc("Resources/game/ui/fixed/icon_gem.png", 32, (110, 170, 250, 255), (220, 240, 255, 255))
    disc("Resources/game/ui/fixed/icon_ticket.png", 32, (240, 120, 120, 255), (255, 230, 230, 255))
    disc("Resources/game/ui/fixed/icon_moneyA.png", 32, (190, 120, 230, 255), (240, 220, 255, 255))
    for name, colour in [("home", (240, 120, 170, 255)), ("com", (230, 90, 110, 255)), ("story", (120, 170, 240, 255)),
                         ("bou", (250, 170, 60, 255)), ("studio", (150, 110, 220, 255))]:
        disc(f"Resources/game/ui/fixed/menu_{name}.png", 48, colour, (255, 255, 255, 230))
    disc("Resources/game/ui/fixed/menu_yes.png", 16, (255, 255, 255, 255))
    disc("Resources/game/ui/fixed/menu_lock.png", 20, (90, 90, 90, 230), (200, 200, 200, 255))
    pill("Resources/game/ui/fixed/counter_bg.png", 64, 24, (120, 40, 80, 160))
    disc("Resources/game/ui/common/star_dark.png", 24, (120, 110, 120, 255))
    disc("Resources/game/ui/common/star_lit.png", 24, (255, 210, 60, 255))
    disc("Resources/game/ui/common/check.png", 20, (90, 200, 120, 255), (255, 255, 255, 255))
    pill("Resources/game/ui/common/tag_bg.png", 64, 24, (255, 230, 240, 255))
    write_png("Resources/game/scene/scene_bg.png", 45, 80, gradient(45, 80, (255, 236, 244, 255), (236, 170, 205, 255)))


def sprite(name, tag, size, position, picture, scale=(1.0, 1.0), children=(), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, scale=scale, picture=picture,
                       children=children, **extra)


def particle(name, tag, position):
    return layout_node("ParticleObjectData", name, tag, (32, 32), position, picture=SPARKLE)


def bar():
    counters = []
    # Energy, gold and gems side by side; tickets and money A take the gold counter's place.
    for i, (layer, num, icon, part, x) in enumerate([
            ("energy_layer", "num_energy", "icon_energy", "energy_Particle", 300),
            ("gold_layer", "num_gold", "icon_gold", "gold_Particle", 460),
            ("gem_layer", "num_gem", "icon_gem", "gem_Particle", 620),
            ("ticket_layer", "ticket_num", "icon_ticket", "ticket_Particle", 460),
            ("moneyA_layer", "moneyA_num", "icon_moneyA", "moneyA_Particle", 460)]):
        tag = 20 + i * 5
        counters.append(layout_node("PanelObjectData", layer, tag, (150, 50), (x, 60), picture="game/ui/fixed/counter_bg.png",
                                    children=[
                                        sprite(f"{icon}_pic", tag + 1, (32, 32), (22, 25), f"game/ui/fixed/{icon}.png"),
                                        label(num, tag + 2, (90, 25), "0", (100, 40)),
                                        particle(part, tag + 3, (22, 25)),
                                    ]))
    top = layout_node("PanelObjectData", "bg_up_layer", 2, (720, 120), (360, 1160), anchor=(0.5, 0.0),
                      picture="game/ui/fixed/bar_up.png", children=[
                          layout_node("ImageViewObjectData", "button_set", 3, (96, 96), (70, 60),
                                      picture="game/ui/fixed/button_set.png", children=[
                                          label("level", 5, (48, 10), "Lv.1", (96, 30)),
                                          label("name", 6, (150, 48), "", (160, 30)),
                                      ]),
                          layout_node("ImageViewObjectData", "button_back", 4, (96, 96), (70, 60),
                                      picture="game/ui/fixed/button_back.png"),
                          sprite("theme", 7, (96, 24), (190, 60), "game/ui/text/text_theme/text_story.png",
                                 scale=(1.5, 1.5)),
                      ] + counters)
    icons = []
    for i, (name, pic) in enumerate([("icon_home", "home"), ("icon_com", "com"), ("icon_story", "story"),
                                     ("icon_bou", "bou"), ("icon_studio", "studio")]):
        tag = 60 + i * 4
        children = [sprite("icon_yes", tag + 1, (16, 16), (60, 10), "game/ui/fixed/menu_yes.png",
                           VisibleForFrame=i == 0)]
        if name in ("icon_bou", "icon_studio"):
            children.append(sprite("unlock", tag + 2, (20, 20), (95, 95), "game/ui/fixed/menu_lock.png",
                                   VisibleForFrame=False))
        icons.append(layout_node("ImageViewObjectData", name, tag, (120, 120), (72 + 144 * i, 70),
                                 picture=f"game/ui/fixed/menu_{pic}.png", children=children))
    bottom = layout_node("PanelObjectData", "bg_down_layer", 5, (720, 140), (360, 0), anchor=(0.5, 0.0),
                         picture="game/ui/fixed/bar_down.png", children=icons)
    write_layout("NailFixed", [top, bottom])


def filter_layout():
    rows = []
    for r in range(1, 4):
        tips = []
        for t in (1, 2):
            style = STYLES[(r - 1) * 2 + t - 1]
            tag = 100 + r * 10 + t * 3
            tips.append(sprite(f"tip{t}", tag, (200, 80), (140 + (t - 1) * 300, 60), "game/ui/common/tag_bg.png",
                               scale=(1.0, 1.0), children=[
                                   sprite("bg", tag + 1, (64, 32), (100, 40), f"game/ui/UI_filter/bg_{style}.png",
                                          UserData=style),
                                   sprite("yes", tag + 2, (20, 20), (180, 60), "game/ui/common/check.png",
                                          VisibleForFrame=False)]))
        rows.append(sprite(f"style_bg{r}", 100 + r * 10, (600, 120), (300, 420 - r * 130), "game/ui/common/popup_bg.png",
                           children=tips))
    tags = []
    for t in range(1, 22):
        row, col = divmod(t - 1, 3)
        tag = 200 + t * 3
        tags.append(sprite(f"tag_{t}", tag, (160, 60), (100 + col * 200, 660 - row * 90), "game/ui/common/tag_bg.png",
                           children=[label("text_tag", tag + 1, (80, 30), TAGS[t - 1], (150, 40)),
                                     sprite("yes", tag + 2, (20, 20), (150, 50), "game/ui/common/check.png",
                                            VisibleForFrame=False)]))
    style_layer = layout_node("ScrollViewObjectData", "style_layer", 10, (600, 420), (360, 560), children=rows,
                              ScrollDirectionType="Vertical", ClipAble=True)
    tag_layer = layout_node("ScrollViewObjectData", "tag_layer", 11, (600, 420), (360, 560),
                            ScrollDirectionType="Vertical", ClipAble=True, children=[
                                layout_node("PanelObjectData", "tag_page", 12, (600, 700), (300, 350),
                                            children=tags)])
    write_layout("NailFilter", [
        sprite("bg", 2, (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(14.0, 15.0)),
        sprite("button_style", 3, (32, 16), (240, 860), "game/ui/common/button_pink_s.png", scale=(5.0, 4.0), children=[
            sprite("yes", 4, (20, 20), (30, 14), "game/ui/common/check.png", scale=(0.25, 0.25), VisibleForFrame=False)]),
        sprite("button_tag", 5, (32, 16), (480, 860), "game/ui/common/button_pink_s.png", scale=(5.0, 4.0), children=[
            sprite("yes", 6, (20, 20), (30, 14), "game/ui/common/check.png", scale=(0.25, 0.25), VisibleForFrame=False)]),
        style_layer, tag_layer,
        sprite("button_submit", 13, (32, 16), (360, 300), "game/ui/common/button_pink.png", scale=(6.0, 4.0)),
    ])


def jump_layout():
    stars = [sprite(f"star0{i}", 20 + i * 2, (24, 24), (260 + i * 34, 760), "game/ui/common/star_dark.png", children=[
        sprite("yes", 21 + i * 2, (24, 24), (12, 12), "game/ui/common/star_lit.png", VisibleForFrame=False)])
        for i in range(1, 6)]
    write_layout("Nailjump", [
        sprite("bg", 2, (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(12.0, 12.0)),
        sprite("icon", 3, (32, 32), (360, 860), "game/ui/fixed/icon_gem.png", scale=(3.0, 3.0)),
        label("num", 4, (480, 860), "0", (120, 40)),
    ] + stars + [
        layout_node("ScrollViewObjectData", "button_layer", 40, (480, 400), (360, 500), ScrollDirectionType="Vertical",
                    ClipAble=True, children=[
                        layout_node("PanelObjectData", "address_item", 41, (480, 90), (240, 355),
                                    picture="game/ui/common/button_pink.png", children=[
                                        label("text", 42, (240, 45), "Source", (400, 40))])]),
        label("unavailable_text", 43, (360, 500), "No way to get it yet", (400, 40)),
    ])


def scene(name, children):
    write_layout(name, [sprite("bg", 1, (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0))] + children)


def board(name, button, children=()):
    write_layout(name, [
        sprite("bg", 2, (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(10.0, 10.0)),
        label("text_name", 3, (360, 760), name, (420, 40)),
        sprite(button, 4, (32, 16), (360, 480), "game/ui/common/button_pink.png", scale=(6.0, 4.0)),
    ] + list(children))


def screens():
    # "Nailhome.json" and "NailSetting.json" are written by make_home_art.py, the shop's and the
    # studio's layouts by make_shop_layouts.py.
    scene("Nailcompetition", [label("text_title", 2, (360, 900), "Contests", (500, 40))])
    # The mall's layouts ("Nailshoppingmall.json", "Nailpackage.json"): make_mall_layout.py.


def main():
    pictures()
    bar()
    filter_layout()
    jump_layout()
    screens()


if __name__ == "__main__":
    main()
