"""The whole-hand page: the big hand under "bg" with its five nails ("hand001" to "hand005",
finger n - 1 each), the thumb's mask picture "hand006" and the layer "hand_layer" that holds
the fifth nail's clip; the top strip of "nail_up_layer" (home, reset, submit, shop, studio,
filter, the recommendation button with its bubble, the last design, the contest button and the
contest hint); the two levels of "nail_down_layer" (the tabs of "menu01"; "menu02" with the
skin and nail-shape cells; the polish-group buttons of "button_layer")."""
import math

from make_shell_art import label, layout_node

TAG_BASE = 2000
UI = "game/ui/nail/"
STYLE = "defaultCssStyle"
FORM = "game/nail/nailform_iphone/nailform001.png"
# Nail centres on the hand picture (480 x 560, bottom-up; scripts/make_nail_art.py), their
# turns and scales: the index to the little finger, then the thumb.
HAND_W, HAND_H = 480, 560
NAIL_SIZE = (96, 128)
NAILS = [(152, 445, -4, 0.7), (246, 485, 0, 0.7), (340, 445, 4, 0.7), (428, 360, 8, 0.6), (58, 255, -12, 0.7)]


def sprite(tag, name, size, position, picture, children=(), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, picture=picture, children=children, **extra)


def panel(tag, name, size, position, children=(), anchor=(0.5, 0.5), **extra):
    return layout_node("PanelObjectData", name, tag, size, position, anchor=anchor, children=children, **extra)


def marks(tag, size, with_no):
    children = [sprite(tag, "yes", (20, 20), (size[0] - 10, size[1] - 10), UI + "yes.png", VisibleForFrame=False)]
    if with_no:
        children.append(sprite(tag + 1, "no", (20, 20), (size[0] - 10, size[1] - 10), UI + "no.png"))
    return children


def thumb_corner():
    """The thumb nail's bottom-left corner on the hand: the nail's centre, turned clockwise by
    its turn and scaled, less half the nail."""
    x, y, turn, scale = NAILS[4]
    angle = math.radians(-turn)
    dx, dy = -NAIL_SIZE[0] / 2 * scale, -NAIL_SIZE[1] / 2 * scale
    return (round(x + dx * math.cos(angle) - dy * math.sin(angle), 2),
            round(y + dx * math.sin(angle) + dy * math.cos(angle), 2))


def hand(tag):
    nails = []
    for i, (x, y, turn, scale) in enumerate(NAILS[:4]):
        nails.append(sprite(tag(10 + i), f"hand{i + 1:03d}", NAIL_SIZE, (x, y), FORM, scale=(scale, scale),
                            RotationSkewX=turn, RotationSkewY=turn))
    # The thumb moves into the clip of "hand_layer" at (0, 0), unturned and unscaled: the layer
    # carries its corner, turn and scale, and the nail is anchored at its corner.
    _, _, turn, scale = NAILS[4]
    corner = thumb_corner()
    nails.append(sprite(tag(14), "hand005", NAIL_SIZE, corner, FORM, scale=(scale, scale), anchor=(0.0, 0.0),
                        RotationSkewX=turn, RotationSkewY=turn))
    # The thumb's mask: where the fifth nail may show (over the thumb, not over the palm).
    nails.append(sprite(tag(15), "hand006", NAIL_SIZE, NAILS[4][:2], "game/nail/nailform_iphone/shade01.png",
                        scale=(scale, scale), VisibleForFrame=False))
    nails.append(panel(tag(16), "hand_layer", NAIL_SIZE, corner, anchor=(0.0, 0.0), scale=(scale, scale),
                       RotationSkewX=turn, RotationSkewY=turn))
    return sprite(tag(1), "hand", (HAND_W, HAND_H), (360, 640), "game/nail/hand_iphone/hand01.png", children=nails)


def top_menu(tag):
    def button(n, name, x, picture, y=80, children=(), **extra):
        return sprite(tag(n), name, (64, 64), (x, y), UI + f"button_{picture}.png", children=children, **extra)
    bubble = [
        sprite(tag(60), "new", (20, 20), (58, 58), UI + "red_point.png"),
        sprite(tag(61), "paopao1", (48, 48), (-10, -10), UI + "paopao.png", scale=(0.0, 0.0)),
        sprite(tag(62), "paopao2", (48, 48), (-30, -40), UI + "paopao.png", scale=(0.0, 0.0)),
        sprite(tag(63), "paopao3", (48, 48), (-70, -80), UI + "paopao.png", scale=(0.0, 0.0), children=[
            sprite(tag(64), "icon", (32, 32), (24, 24), "game/ui/icon/1001.png")]),
    ]
    return [
        button(40, "home", 50, "home"),
        button(41, "reset", 130, "reset"),
        button(42, "button_OK", 670, "ok"),
        button(43, "button_boutique", 590, "boutique"),
        button(44, "button_design", 510, "design"),
        button(45, "button_filter", 430, "filter", children=[
            sprite(tag(46), "yes", (20, 20), (54, 54), UI + "yes.png", VisibleForFrame=False),
            sprite(tag(47), "no", (20, 20), (54, 54), UI + "no.png")]),
        button(48, "button_theme", 350, "theme", children=bubble),
        button(49, "button_last", 210, "last"),
        button(50, "button_comp", 350, "comp", VisibleForFrame=False),
        label("tips1", tag(51), (360, 20), STYLE, "", (600, 32)),
    ]


def bottom_menu(tag):
    tabs = []
    for i, name in enumerate(["button_nailpolish", "button_nailfrom", "button_skin", "button_nailall"]):
        tabs.append(sprite(tag(70 + 2 * i), name, (80, 40), (90 + 180 * i, 24), UI + "tab.png",
                           children=marks(tag(71 + 2 * i), (80, 40), False)))
    skins = [sprite(tag(90 + i), str(i + 1), (48, 48), (240 + 120 * i, 80), UI + "cell.png") for i in range(3)]
    shapes = [sprite(tag(100 + i), str(i + 1), (48, 48), (60 + 120 * i, 80), UI + "cell.png") for i in range(6)]
    menu2 = sprite(tag(80), "menu02", (720, 160), (360, 80), UI + "menu_panel.png", scale=(1.0, 1.0), children=[
        panel(tag(81), "skin_layer", (720, 160), (360, 80), children=skins, VisibleForFrame=False),
        panel(tag(82), "nail_layer", (720, 160), (360, 80), children=shapes, VisibleForFrame=False),
    ])
    # The group buttons show on the polish tab only (the menu shows and hides the buttons).
    groups = panel(tag(110), "button_layer", (720, 50), (360, 185), children=[
        sprite(tag(111), "button_nailpolish", (80, 40), (260, 25), UI + "tab.png", children=marks(tag(112), (80, 40), True),
               VisibleForFrame=False),
        sprite(tag(114), "button_texture", (80, 40), (460, 25), UI + "tab.png", children=marks(tag(115), (80, 40), True),
               VisibleForFrame=False),
    ])
    menu1 = sprite(tag(69), "menu01", (720, 48), (360, 254), UI + "menu_tabs.png", children=tabs)
    return [menu2, groups, menu1]


def nodes(tag):
    placed = [("bg", hand(tag))]
    placed += [("nail_up_layer", node) for node in top_menu(tag)]
    placed += [("nail_down_layer", node) for node in bottom_menu(tag)]
    return placed
