#!/usr/bin/env python3
"""Writes the mall's layouts and pictures: "Nailshoppingmall.json" (the mall: the list
"content_layer" whose one panel holds the tab buttons "button_package", "button_gems" and
"button_others", each with its mark "select", and the row containers "contentLayer" (gems and
others, two columns) and "contentLayer_2" (packages); the hidden row templates "item_layer"
(package), "money_bg" (gem pack), "gems_bg_time" (energy), "gems_bg" (other goods) and
"free_bg" (rewarded video)), "Nailmallbuy.json" (the buy confirm dialog), "Nailpackage.json"
(the package offer: picture, name, price, old price, badge, purchases left, time left and the
content cell template "item_bg") and "NailPromotion.json" (the promotion pages: the scroll
layer "promotion_layer", the page template "item_bg" and the dot template "adver"), with the
offer icons, badges, package pictures and banners the store tables name (game/ui/mall/). Row
templates are laid out from their lower left corner. Run from the repository root; the
outputs are committed. Pure Python."""
from contest_layouts import Tags
from make_sample_art import coverage, rounded_rect, write_png
from make_screen_art import disc as screen_disc
from make_shell_art import gradient, label as text_label, layout_node, stamp, write_layout

UI = "game/ui/mall"
DARK = "tips_brown_30"
WHITE = "button_white_34"


def sprite(t, name, size, position, picture, children=(), **extra):
    return layout_node("SpriteObjectData", name, t(), size, position, picture=picture, children=children, **extra)


def image(t, name, size, picture, children=()):
    """A row template: hidden, anchored at its lower left corner (rows are placed by it)."""
    return layout_node("ImageViewObjectData", name, t(), size, (0, 0), anchor=(0.0, 0.0), picture=picture,
                       children=children, VisibleForFrame=False)


def panel(t, name, size, position, children=(), anchor=(0.0, 0.0)):
    return layout_node("PanelObjectData", name, t(), size, position, anchor=anchor, children=children)


def label(t, name, position, text, size=(300, 40), style=DARK):
    return text_label(name, t(), position, style, text, size)


def hidden(node):
    node["VisibleForFrame"] = False
    return node


# --- pictures ------------------------------------------------------------------------------

def card(name, w, h, colour, radius=12, inner=None):
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, radius), samples=2), colour)
    if inner:
        stamp(rows, 4, 4, coverage(w - 8, h - 8, rounded_rect(w - 8, h - 8, max(radius - 4, 1)), samples=2), inner)
    write_png(f"Resources/{UI}/{name}", w, h, rows)
    return f"{UI}/{name}"


def disc(name, size, colour, dot=None):
    screen_disc(f"Resources/{UI}/{name}", size, colour, dot)
    return f"{UI}/{name}"


def banner(name, w, h, top, bottom):
    rows = gradient(w, h, top, bottom)
    mask = coverage(w, h, rounded_rect(w, h, 16), samples=2)
    rows = [[(p[0], p[1], p[2], int(p[3] * mask[y][x])) for x, p in enumerate(row)] for y, row in enumerate(rows)]
    write_png(f"Resources/{UI}/{name}", w, h, rows)


OFFERS = {
    "offer_1": (120, 180, 250, 255), "offer_2": (90, 150, 240, 255), "offer_3": (60, 110, 220, 255),
    "offer_201": (120, 210, 110, 255), "offer_207": (245, 200, 60, 255), "offer_210": (110, 170, 250, 255),
    "offer_301": (90, 190, 90, 255), "offer_401": (240, 180, 40, 255), "offer_402": (240, 120, 120, 255),
}
PACKS = {
    "100001": ((250, 170, 200, 255), (230, 110, 160, 255)), "100002": ((255, 220, 120, 255), (250, 150, 80, 255)),
    "200001": ((170, 210, 255, 255), (110, 150, 240, 255)), "200002": ((200, 240, 190, 255), (120, 200, 130, 255)),
}


def pictures():
    card("row_pack.png", 680, 280, (255, 245, 248, 240))
    card("row_cell.png", 330, 250, (255, 245, 248, 240))
    card("row_free.png", 330, 250, (235, 250, 240, 240))
    card("icon_bg.png", 150, 120, (255, 230, 240, 255))
    card("button_buy.png", 200, 64, (240, 110, 150, 255), 20)
    card("button_video.png", 200, 64, (110, 190, 130, 255), 20)
    card("button_no.png", 200, 64, (170, 170, 180, 255), 20)
    card("tab.png", 200, 70, (250, 160, 190, 255), 20)
    card("tab_select.png", 180, 8, (255, 255, 255, 255), 3)
    card("title_bg.png", 380, 44, (250, 140, 180, 230), 10)
    card("time_bg.png", 220, 36, (120, 40, 80, 180), 10)
    card("corner.png", 100, 44, (240, 80, 90, 255), 10)
    card("claimed.png", 180, 60, (120, 120, 130, 230), 14)
    card("strike.png", 110, 4, (200, 60, 80, 255), 1)
    card("more_bg.png", 120, 40, (0, 0, 0, 0), 1)
    card("badge_popular.png", 110, 34, (250, 120, 60, 255), 10)
    card("badge_best.png", 110, 34, (200, 80, 220, 255), 10)
    card("cell.png", 80, 80, (255, 250, 240, 255), 10)
    card("page.png", 520, 560, (255, 245, 248, 255), 16)
    card("name_bg.png", 480, 60, (250, 140, 180, 255), 14)
    card("need_bg.png", 320, 70, (255, 230, 240, 255), 14)
    disc("dot.png", 14, (200, 200, 210, 255))
    disc("dot_on.png", 14, (240, 100, 150, 255))
    for name, colour in OFFERS.items():
        disc(f"{name}.png", 96, colour, (255, 255, 255, 230))
    for key, (top, bottom) in PACKS.items():
        banner(f"pack_{key}.png", 380, 200, top, bottom)
        banner(f"banner_{key}.png", 520, 560, top, bottom)


# --- layouts -------------------------------------------------------------------------------

def cell_parts(t, money=False):
    """The goods cell of a gem, energy or other-goods row (330 x 250)."""
    button = [label(t, "num", (100, 32), "100000", (180, 40), WHITE)]
    if money:
        button.append(sprite(t, "money", (32, 32), (28, 32), "game/ui/fixed/icon_gem.png"))
    return [
        sprite(t, "more_bg", (120, 40), (70, 222), f"{UI}/more_bg.png", children=[
            sprite(t, "more", (110, 34), (60, 20), f"{UI}/badge_popular.png")]),
        sprite(t, "icon_bg", (150, 120), (165, 150), f"{UI}/icon_bg.png", children=[
            sprite(t, "icon", (96, 96), (75, 62), f"{UI}/offer_1.png"),
            label(t, "num", (75, -14), "test test", (300, 36))]),
        sprite(t, "button_num", (200, 64), (165, 44), f"{UI}/button_buy.png", children=button),
    ]


def mall():
    t = Tags()
    tabs = [sprite(t, name, (200, 70), (130 + 230 * i, 950), f"{UI}/tab.png", CallBackName=name, children=[
        label(t, "text", (100, 35), text, (180, 40), WHITE),
        hidden(sprite(t, "select", (180, 8), (100, 6), f"{UI}/tab_select.png"))])
        for i, (name, text) in enumerate([("button_package", "Packs"), ("button_gems", "Gems"),
                                          ("button_others", "Others")])]
    package_row = image(t, "item_layer", (680, 280), f"{UI}/row_pack.png", children=[
        sprite(t, "bg", (400, 230), (220, 140), f"{UI}/pack_100001.png", children=[
            sprite(t, "pack_bg", (380, 200), (200, 115), f"{UI}/pack_100001.png"),
            sprite(t, "theme_bg", (380, 44), (200, 200), f"{UI}/title_bg.png", children=[
                label(t, "theme", (190, 22), "Package", (360, 40), WHITE)]),
            sprite(t, "dowm_bg", (220, 36), (200, 28), f"{UI}/time_bg.png", children=[
                label(t, "time", (110, 18), "", (210, 32), WHITE)])]),
        sprite(t, "last", (100, 44), (60, 250), f"{UI}/corner.png", children=[
            label(t, "last_num", (50, 22), "", (96, 40), WHITE)]),
        label(t, "num_old", (555, 220), "", (160, 36)),
        sprite(t, "num_old_up", (110, 4), (555, 220), f"{UI}/strike.png"),
        label(t, "avi", (520, 170), "Left", (100, 36)),
        label(t, "avi_num", (600, 170), "", (100, 36)),
        sprite(t, "button_buy", (200, 64), (555, 90), f"{UI}/button_buy.png", children=[
            sprite(t, "icon", (32, 32), (36, 32), "game/ui/fixed/icon_gem.png"),
            label(t, "num", (110, 32), "", (140, 40), WHITE),
            label(t, "num2", (100, 32), "", (180, 40), WHITE)]),
        hidden(sprite(t, "claimed", (180, 60), (555, 90), f"{UI}/claimed.png")),
    ])
    free_row = image(t, "free_bg", (330, 250), f"{UI}/row_free.png", children=[
        label(t, "daily", (90, 222), "Free", (140, 36)),
        label(t, "num", (270, 222), "hello test", (100, 36)),
        sprite(t, "more_bg", (120, 40), (70, 190), f"{UI}/more_bg.png", children=[
            sprite(t, "more", (110, 34), (60, 20), f"{UI}/badge_popular.png")]),
        sprite(t, "icon_bg", (150, 120), (165, 140), f"{UI}/icon_bg.png", children=[
            sprite(t, "icon", (96, 96), (75, 62), f"{UI}/offer_201.png"),
            label(t, "num", (75, -14), "test test", (300, 36))]),
        layout_node("ImageViewObjectData", "button_num", t(), (200, 64), (165, 40), picture=f"{UI}/button_video.png",
                    children=[label(t, "num", (100, 32), "Watch", (180, 40), WHITE)]),
        label(t, "time", (165, 40), "test test", (200, 40)),
    ])
    write_layout("Nailshoppingmall", [
        sprite(t, "bg", (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0)),
        layout_node("ScrollViewObjectData", "content_layer", t(), (720, 1000), (0, 140), anchor=(0.0, 0.0),
                    ScrollDirectionType="Vertical", ClipAble=True, children=[
                        # Centred: the bar pins the list's first item by its middle at the top.
                        panel(t, "mall_panel", (720, 1000), (360, 500), anchor=(0.5, 0.5), children=tabs + [
                            panel(t, "contentLayer_2", (680, 880), (20, 20)),
                            panel(t, "contentLayer", (680, 880), (20, 20))])]),
        package_row,
        image(t, "money_bg", (330, 250), f"{UI}/row_cell.png", children=cell_parts(t)),
        image(t, "gems_bg_time", (330, 250), f"{UI}/row_cell.png", children=cell_parts(t, money=True)),
        image(t, "gems_bg", (330, 250), f"{UI}/row_cell.png", children=cell_parts(t, money=True)),
        free_row,
    ])


def buy_dialog():
    t = Tags()
    write_layout("Nailmallbuy", [
        sprite(t, "bg", (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(11.0, 9.0)),
        label(t, "text_title", (360, 800), "Buy", (400, 40)),
        sprite(t, "icon_buy", (96, 96), (240, 680), f"{UI}/offer_1.png", scale=(2.0, 2.0)),
        label(t, "num_buy", (240, 600), "", (260, 36)),
        sprite(t, "icon_need", (32, 32), (440, 680), "game/ui/fixed/icon_gem.png", scale=(2.0, 2.0)),
        label(t, "num_need", (520, 680), "", (140, 40)),
        sprite(t, "button_no", (200, 64), (250, 500), f"{UI}/button_no.png", children=[
            label(t, "text", (100, 32), "Cancel", (180, 40), WHITE)]),
        sprite(t, "button_yes", (200, 64), (470, 500), f"{UI}/button_buy.png", children=[
            label(t, "text", (100, 32), "Buy", (180, 40), WHITE)]),
    ])


def package_dialog():
    t = Tags()
    write_layout("Nailpackage", [
        sprite(t, "bg", (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(13.0, 17.0)),
        sprite(t, "pack_bg", (380, 200), (360, 900), f"{UI}/pack_100001.png"),
        label(t, "theme", (360, 1030), "", (500, 40)),
        sprite(t, "last", (100, 44), (150, 990), f"{UI}/corner.png", children=[
            label(t, "last_num", (50, 22), "", (96, 40), WHITE)]),
        sprite(t, "dowm_bg", (220, 36), (360, 775), f"{UI}/time_bg.png", children=[
            label(t, "time", (110, 18), "", (210, 32), WHITE)]),
        label(t, "avi", (300, 725), "Left", (120, 36)),
        label(t, "avi_num", (420, 725), "", (120, 36)),
        sprite(t, "item_bg", (80, 80), (147, 640), f"{UI}/cell.png", children=[
            sprite(t, "icon", (96, 96), (40, 44), f"{UI}/offer_1.png", scale=(0.6, 0.6)),
            label(t, "num", (40, 8), "", (80, 28))]),
        label(t, "num_old", (360, 420), "", (200, 36)),
        sprite(t, "num_old_up", (110, 4), (360, 420), f"{UI}/strike.png"),
        sprite(t, "button_buy", (200, 64), (360, 340), f"{UI}/button_buy.png", children=[
            sprite(t, "icon", (32, 32), (36, 32), "game/ui/fixed/icon_gem.png"),
            label(t, "num", (110, 32), "", (140, 40), WHITE),
            label(t, "num2", (100, 32), "", (180, 40), WHITE)]),
        hidden(sprite(t, "claimed", (180, 60), (360, 340), f"{UI}/claimed.png")),
    ])


def promotion():
    t = Tags()
    page = sprite(t, "item_bg", (520, 560), (360, 660), f"{UI}/page.png", children=[
        sprite(t, "bg_up", (480, 60), (260, 520), f"{UI}/name_bg.png", children=[
            label(t, "theme", (240, 30), "", (460, 40), WHITE)]),
        sprite(t, "bg_lost", (100, 44), (60, 460), f"{UI}/corner.png", children=[
            label(t, "last_num", (50, 22), "", (96, 40), WHITE)]),
        sprite(t, "bg_need", (320, 70), (260, 170), f"{UI}/need_bg.png", children=[
            label(t, "num_old", (80, 35), "", (140, 36)),
            sprite(t, "num_old_up", (110, 4), (80, 35), f"{UI}/strike.png"),
            sprite(t, "icon", (32, 32), (170, 35), "game/ui/fixed/icon_gem.png"),
            label(t, "num", (250, 35), "", (140, 40))]),
        label(t, "avi", (200, 110), "Left", (120, 36)),
        label(t, "avi_num", (320, 110), "", (120, 36)),
        hidden(sprite(t, "claimed", (180, 60), (260, 300), f"{UI}/claimed.png")),
        sprite(t, "button_confirm", (200, 64), (260, 50), f"{UI}/button_buy.png", children=[
            label(t, "text", (100, 32), "Buy", (180, 40), WHITE)]),
    ])
    write_layout("NailPromotion", [
        sprite(t, "bg", (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(12.0, 15.0)),
        layout_node("ScrollViewObjectData", "promotion_layer", t(), (520, 560), (100, 380), anchor=(0.0, 0.0),
                    ScrollDirectionType="Horizontal", ClipAble=True),
        page,
        sprite(t, "adver", (14, 14), (360, 340), f"{UI}/dot.png", children=[
            hidden(sprite(t, "yes", (14, 14), (7, 7), f"{UI}/dot_on.png"))]),
    ])


def main():
    pictures()
    mall()
    buy_dialog()
    package_dialog()
    promotion()


if __name__ == "__main__":
    main()
