#!/usr/bin/env python3
"""Writes the layouts and small pictures of the nail-item shop and the studio: "Nailshop.json"
(the page tabs "button_nail" .. "button_jewelry" and the polish kinds "button_nail01" ..
"button_nail03", the filter, the list "center_layer" whose first item is the row template of
four cells "icon_bg_1" .. "icon_bg_4"), the buy-count dialog "NailBuynum.json", the locked
note "Nailnote.json", the studio hub "NailStudio.json" (four entries with their lock covers
"bg_unlock"), the drawing list "NailDesign.json", the recipe view "NailDesignready.json" (the
material row template "need_layer" inside "design_layer") and the crafted-item result
"NailSuccessfull.json". Every node a screen looks up by name is here; a list's position is its
lower left corner and a vertical list orders its items from the top. Run from the repository
root; the outputs are committed. Pure Python (zlib)."""
from contest_layouts import Tags, card, disc, image, label, panel, scroll, sprite
from make_sample_art import coverage, rounded_rect, write_png
from make_shell_art import label as text_label, layout_node, stamp, write_layout

UI = "game/ui/UI_shop"
DARK = "tips_brown_30"
WHITE = "title_white_36"
STAR_OFF = "game/ui/common/star_dark.png"
STAR_ON = "game/ui/common/star_lit.png"
ICON = "game/ui/icon/20101001.png"


def hidden(node):
    node["VisibleForFrame"] = False
    return node


def scene_background(t):
    return sprite(t, "bg", (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0))


def content(t):
    return scroll(t, "content_layer", (720, 1000), (0, 140))


def tab(t, name, x, y, text, kind=image):
    return kind(t, name, (140, 64), (x, y), f"{UI}/tab.png", children=[
        hidden(sprite(t, "yes", (140, 64), (70, 32), f"{UI}/tab_yes.png")),
        label(t, "text", (70, 32), text, (130, 40), style=WHITE)])


def stars(t, x0, y):
    return [sprite(t, f"star0{i}", (24, 24), (x0 + 30 * (i - 1), y), STAR_OFF, children=[
        hidden(sprite(t, "yes", (24, 24), (12, 12), STAR_ON))]) for i in range(1, 6)]


def property_panel(t, x, y):
    """Stars, four theme-style badges with their level marks, and the first tag under them."""
    badges = [sprite(t, f"theme_style_{i}", (64, 32), (60 + 120 * (i - 1), 40), "game/ui/UI_filter/bg_Sweet.png",
                     scale=(1.5, 1.0), children=[
                         sprite(t, f"lvl{k}", (8, 8), (8 + 12 * (k - 1), -6), f"{UI}/lvl_off.png", children=[
                             hidden(sprite(t, "yes", (8, 8), (4, 4), f"{UI}/lvl_on.png"))]) for k in range(1, 5)])
              for i in range(1, 5)]
    return stars(t, x - 60, y + 70) + [
        panel(t, "theme_bg", (480, 80), (x - 240, y - 40), children=badges),
        sprite(t, "tag_bg", (64, 24), (x, y - 70), "game/ui/common/tag_bg.png", scale=(3.0, 1.6), children=[
            label(t, "tag", (32, 12), "", (60, 20))]),
    ]


def cell(t, i, marks):
    """A list cell: its icon, its price (money_bg) and its marks."""
    children = [sprite(t, "icon", (32, 32), (70, 100), ICON, scale=(2.5, 2.5))]
    if "money" in marks:
        children.append(sprite(t, "money_bg", (120, 36), (70, 24), f"{UI}/price_bg.png", children=[
            sprite(t, "icon_money", (32, 32), (18, 18), "game/ui/icon/1001.png", scale=(0.8, 0.8)),
            label(t, "num_money", (72, 18), "0", (80, 30))]))
    children.append(hidden(sprite(t, "unlock", (140, 170), (70, 85), f"{UI}/cover.png")))
    children.append(hidden(sprite(t, "button_unlock", (32, 32), (70, 100), f"{UI}/lock.png", scale=(1.5, 1.5))))
    if "buy" in marks:
        children.append(hidden(sprite(t, "button_buy", (60, 30), (70, 24), f"{UI}/buy.png")))
    children.append(hidden(sprite(t, "new", (40, 20), (24, 156), f"{UI}/new.png")))
    if "owned" in marks:
        children.append(hidden(sprite(t, "owned", (24, 24), (120, 156), f"{UI}/owned.png")))
    return sprite(t, f"icon_bg_{i}", (140, 170), (80 + 160 * (i - 1), 95), f"{UI}/cell.png", children=children)


def row_template(t, marks):
    # A list lays its rows out by their centres.
    return panel(t, "item_row", (640, 190), (320, 665), children=[cell(t, i, marks) for i in range(1, 5)],
                 AnchorPoint={"ScaleX": 0.5, "ScaleY": 0.5})


# --- pictures ------------------------------------------------------------------------------

def pictures():
    card(f"{UI}/panel.png", 48, 48, (255, 245, 248, 245), 12)
    card(f"{UI}/cell.png", 140, 170, (255, 255, 255, 235), 14)
    card(f"{UI}/cover.png", 140, 170, (90, 90, 100, 140), 14)
    card(f"{UI}/price_bg.png", 120, 36, (255, 228, 238, 255), 12)
    card(f"{UI}/tab.png", 140, 64, (230, 150, 185, 255), 16)
    card(f"{UI}/tab_yes.png", 140, 64, (220, 60, 130, 255), 16)
    card(f"{UI}/button.png", 200, 70, (240, 110, 150, 255), 20)
    card(f"{UI}/buy.png", 60, 30, (90, 190, 120, 255), 10)
    card(f"{UI}/new.png", 40, 20, (250, 80, 80, 255), 8)
    card(f"{UI}/entry.png", 300, 300, (255, 250, 252, 240), 24)
    card(f"{UI}/entry_cover.png", 300, 300, (80, 80, 90, 170), 24)
    card(f"{UI}/material.png", 150, 150, (255, 255, 255, 235), 14)
    disc(f"{UI}/owned.png", 24, (80, 190, 110, 255))
    disc(f"{UI}/lock.png", 32, (110, 110, 120, 255))
    disc(f"{UI}/lose.png", 24, (230, 60, 60, 255))
    disc(f"{UI}/lvl_off.png", 8, (200, 200, 210, 255))
    disc(f"{UI}/lvl_on.png", 8, (240, 90, 150, 255))
    disc(f"{UI}/minus.png", 48, (150, 150, 200, 255))
    disc(f"{UI}/plus.png", 48, (240, 110, 150, 255))
    disc(f"{UI}/add.png", 32, (120, 200, 140, 255))
    disc(f"{UI}/light.png", 128, (255, 240, 150, 120))
    disc(f"{UI}/filter.png", 48, (170, 130, 200, 255))
    disc(f"{UI}/filter_yes.png", 20, (250, 200, 60, 255))


# --- layouts -------------------------------------------------------------------------------

def shop():
    t = Tags()
    write_layout("Nailshop", [
        scene_background(t), content(t),
        tab(t, "button_nail", 120, 1040, "Polish"), tab(t, "button_pattern", 280, 1040, "Pattern"),
        tab(t, "button_chartlet", 440, 1040, "Sticker"), tab(t, "button_jewelry", 600, 1040, "Jewel"),
        *[sprite(t, f"button_nail0{i}", (140, 64), (120 + 160 * (i - 1), 960), f"{UI}/tab.png", scale=(0.8, 0.8),
                 children=[hidden(sprite(t, "yes", (140, 64), (70, 32), f"{UI}/tab_yes.png")),
                           sprite(t, "no", (140, 64), (70, 32), f"{UI}/tab.png"),
                           label(t, "text", (70, 32), text, (130, 40), style=WHITE)])
          for i, text in ((1, "Plain"), (2, "Fade"), (3, "Texture"))],
        image(t, "filter", (48, 48), (640, 960), f"{UI}/filter.png", scale=(1.2, 1.2), children=[
            hidden(sprite(t, "yes", (20, 20), (40, 40), f"{UI}/filter_yes.png"))]),
        scroll(t, "center_layer", (640, 760), (40, 160), children=[row_template(t, ("money", "owned"))]),
    ])


def dialog_panel(t, height):
    return image(t, "bg", (48, 48), (360, 640), f"{UI}/panel.png", scale=(11.5, height / 48.0))


def buy_count():
    t = Tags()
    write_layout("NailBuynum", [
        dialog_panel(t, 700),
        sprite(t, "icon", (32, 32), (360, 880), ICON, scale=(3.0, 3.0)),
        label(t, "num1", (560, 930), "0", (120, 40)),
        *property_panel(t, 360, 720),
        image(t, "button_minus", (48, 48), (230, 540), f"{UI}/minus.png"),
        label(t, "num", (360, 540), "1", (120, 40)),
        image(t, "button_add", (48, 48), (490, 540), f"{UI}/plus.png"),
        sprite(t, "pay_icon", (32, 32), (300, 460), "game/ui/icon/1001.png"),
        label(t, "num2", (400, 460), "0", (160, 40)),
        sprite(t, "button_pay", (200, 70), (360, 370), f"{UI}/button.png", children=[
            label(t, "text", (100, 35), "Buy", (180, 40), style=WHITE)]),
    ])


def note():
    t = Tags()
    write_layout("Nailnote", [
        dialog_panel(t, 620),
        sprite(t, "icon", (32, 32), (360, 840), ICON, scale=(3.0, 3.0)),
        label(t, "num1", (560, 890), "0", (120, 40)),
        *property_panel(t, 360, 680),
        label(t, "text", (360, 470), "", (450, 90)),
    ])


def studio():
    t = Tags()

    def entry(name, x, y, text):
        return panel(t, name, (300, 300), (x, y), children=[
            sprite(t, "card", (300, 300), (150, 150), f"{UI}/entry.png"),
            label(t, "text", (150, 150), text, (280, 40)),
            hidden(sprite(t, "bg_unlock", (300, 300), (150, 150), f"{UI}/entry_cover.png", children=[
                sprite(t, "lock", (32, 32), (150, 150), f"{UI}/lock.png", scale=(2.0, 2.0))]))])

    write_layout("NailStudio", [
        scene_background(t), content(t),
        entry("design_layer", 40, 560, "Design"), entry("evolution_layer", 380, 560, "Evolution"),
        entry("synthesis_layer", 40, 220, "Synthesis"), entry("dyeing_layer", 380, 220, "Dyeing"),
    ])


def design_list():
    t = Tags()
    write_layout("NailDesign", [
        image(t, "bg", (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0)), content(t),
        tab(t, "button_pattern", 160, 1040, "Pattern"), tab(t, "button_chartlet", 360, 1040, "Sticker"),
        tab(t, "button_jewelry", 560, 1040, "Jewel"),
        sprite(t, "filter", (48, 48), (640, 960), f"{UI}/filter.png", scale=(1.2, 1.2), children=[
            hidden(sprite(t, "yes", (20, 20), (40, 40), f"{UI}/filter_yes.png"))]),
        scroll(t, "center_layer", (640, 760), (40, 160), children=[row_template(t, ("buy",))]),
    ])


def recipe():
    t = Tags()
    material = panel(t, "need_layer", (180, 220), (-10, 20), children=[
        sprite(t, "icon_bg", (150, 150), (90, 140), f"{UI}/material.png", children=[
            sprite(t, "icon", (32, 32), (75, 75), ICON, scale=(2.5, 2.5)),
            hidden(sprite(t, "lose", (24, 24), (135, 135), f"{UI}/lose.png"))]),
        panel(t, "num_leyer", (180, 50), (0, 10), children=[
            label(t, "res_num", (75, 25), "0/0", (130, 36)),
            sprite(t, "res_add", (32, 32), (160, 25), f"{UI}/add.png")])])
    write_layout("NailDesignready", [
        image(t, "bg", (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0)), content(t),
        sprite(t, "item_icon", (32, 32), (360, 960), ICON, scale=(3.5, 3.5)),
        label(t, "owned_num", (560, 1010), "0", (120, 40)),
        *property_panel(t, 360, 800),
        panel(t, "design_layer", (720, 260), (0, 400), children=[material]),
        sprite(t, "cost_icon", (32, 32), (300, 360), "game/ui/icon/1001.png"),
        label(t, "cost_num", (400, 360), "0", (160, 40)),
        sprite(t, "red_on", (48, 48), (230, 290), f"{UI}/minus.png"),
        label(t, "num", (360, 290), "1", (120, 40)),
        sprite(t, "add", (48, 48), (490, 290), f"{UI}/plus.png"),
        sprite(t, "button_design", (200, 70), (360, 200), f"{UI}/button.png", children=[
            label(t, "text", (100, 35), "Make", (180, 40), style=WHITE)]),
    ])


def success():
    t = Tags()
    write_layout("NailSuccessfull", [
        dialog_panel(t, 640),
        sprite(t, "light", (128, 128), (360, 820), f"{UI}/light.png", scale=(2.0, 2.0)),
        sprite(t, "icon", (32, 32), (360, 820), ICON, scale=(3.5, 3.5)),
        label(t, "num1", (560, 900), "0", (120, 40)),
        *property_panel(t, 360, 620),
        sprite(t, "button_close", (200, 70), (360, 420), f"{UI}/button.png", children=[
            label(t, "text", (100, 35), "OK", (180, 40), style=WHITE)]),
    ])


def main():
    pictures()
    shop()
    buy_count()
    note()
    studio()
    design_list()
    recipe()
    success()


if __name__ == "__main__":
    main()
