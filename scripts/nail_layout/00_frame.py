"""The scene's frame and its own nodes: the shared "common" layer with the goods-cell
template, the whole-hand background "bg" (the hand hangs under it), the big-nail template, the
two whole-hand menu layers (filled by the whole-hand piece), the target-design pictures, the
theme and contest panels of both pages, the help button, the tutorial tips and anchors, the
single-finger layer "bg_single" (hidden; the single-finger pieces hang their nodes under it)
and the unworn pop-up. Root children are drawn in this order, so the single-finger layer lies
over the whole-hand page and the unworn pop-up over both."""
from make_shell_art import label, layout_node

TAG_BASE = 1000
UI = "game/ui/nail/"
STYLE = "defaultCssStyle"


def sprite(tag, name, size, position, picture, children=(), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, picture=picture, children=children, **extra)


def panel(tag, name, size, position, children=(), anchor=(0.5, 0.5), **extra):
    return layout_node("PanelObjectData", name, tag, size, position, anchor=anchor, children=children, **extra)


def image_view(tag, name, size, position, picture, children=(), **extra):
    return layout_node("ImageViewObjectData", name, tag, size, position, picture=picture, children=children,
                       Scale9Enable=True, LeftEage=12, RightEage=12, TopEage=12, BottomEage=12, **extra)


def text(tag, name, position, words, size=(200, 32)):
    return label(name, tag, position, STYLE, words, size)


def theme_panel(tag, base, name, position):
    """A theme panel: the "new" mark, the tag row, the requirement rows' templates and the
    background that fits three rows (59 each)."""
    t = lambda n: tag(base + n)  # noqa: E731
    return panel(t(0), name, (240, 300), position, children=[
        image_view(t(1), "com_bg", (240, 300), (120, 150), UI + "panel_bg.png"),
        sprite(t(2), "theme1_bg", (220, 40), (120, 270), UI + "row_bg.png", children=[
            sprite(t(3), "tag_bg", (64, 24), (60, 20), "game/ui/common/tag_bg.png", children=[
                text(t(4), "text", (32, 12), "Tag", (120, 24))]),
        ]),
        sprite(t(5), "theme2_bg", (220, 180), (120, 140), UI + "row_bg.png", children=[
            text(t(6), "Special1", (80, 150), "Requirement(0/1)"),
            sprite(t(7), "btn1", (40, 28), (190, 150), UI + "btn_limit.png"),
        ]),
        sprite(t(8), "new", (20, 20), (232, 292), UI + "red_point.png"),
    ])


def contest_panel(tag, base, name, position):
    """A contest panel: the style picture, the tag, the style-and-tag bar, the unworn bar, the
    requirement rows' templates and the background."""
    t = lambda n: tag(base + n)  # noqa: E731
    return panel(t(0), name, (240, 300), position, children=[
        image_view(t(1), "com_bg", (240, 300), (120, 150), UI + "panel_bg.png"),
        sprite(t(2), "theme1_bg", (220, 110), (120, 240), UI + "row_bg.png", children=[
            panel(t(3), "tag_style", (220, 50), (110, 80), children=[
                sprite(t(4), "style_bg", (64, 32), (40, 25), "game/ui/UI_filter/bg_Sweet.png"),
                sprite(t(5), "tag_bg", (64, 24), (110, 25), "game/ui/common/tag_bg.png", children=[
                    text(t(6), "text", (32, 12), "Tag", (120, 24))]),
                sprite(t(7), "load_bg", (120, 16), (160, 10), UI + "load_bg.png", children=[
                    sprite(t(8), "load", (120, 16), (60, 8), UI + "load.png")]),
            ]),
            panel(t(9), "unworn_layer", (220, 40), (110, 20), children=[
                sprite(t(10), "load_bg", (120, 16), (160, 20), UI + "load_bg.png", children=[
                    sprite(t(11), "load", (120, 16), (60, 8), UI + "load.png")]),
            ]),
        ]),
        sprite(t(12), "theme2_bg", (220, 180), (120, 100), UI + "row_bg.png", children=[
            text(t(13), "Special1", (80, 150), "Requirement(0/1)"),
            sprite(t(14), "btn1", (40, 28), (190, 150), UI + "btn_limit.png"),
        ]),
    ])


def tips(tag, base, name, position):
    return sprite(tag(base), name, (240, 80), position, UI + "tips_bg.png", VisibleForFrame=False)


def nodes(tag):
    common = panel(tag(1), "common", (10, 10), (0, 0), children=[
        # The goods-cell template: hidden here; the scene's pool shows each clone it hands out.
        sprite(tag(2), "item_icon", (96, 96), (100, 100), UI + "item_icon.png", VisibleForFrame=False),
        sprite(tag(3), "style", (64, 32), (100, 200), "game/ui/UI_filter/bg_Sweet.png", VisibleForFrame=False),
        sprite(tag(4), "tag", (64, 24), (100, 240), "game/ui/common/tag_bg.png", VisibleForFrame=False),
    ])
    bg = sprite(tag(10), "bg", (720, 1280), (360, 640), "game/nail/bg_allhand.png")
    big_nail = sprite(tag(11), "big_nail", (96, 128), (360, 640), "game/nail/nailform_iphone/nailform001.png",
                      VisibleForFrame=False)
    # The whole-hand menus: filled by the whole-hand piece, placed by their menus.
    up = panel(tag(12), "nail_up_layer", (720, 150), (360, 1280), anchor=(0.5, 1.0))
    down = panel(tag(13), "nail_down_layer", (720, 300), (360, 0), anchor=(0.5, 0.0))
    single = sprite(tag(20), "bg_single", (720, 1280), (360, 640), "game/nail/bg_single.png", VisibleForFrame=False)
    unworn = panel(tag(30), "unwrom_item", (160, 90), (360, 640), VisibleForFrame=False, children=[
        sprite(tag(31), "bg_unwrom", (160, 90), (80, 45), UI + "unworn_bg.png", children=[
            sprite(tag(32), "button", (80, 40), (80, 28), "game/ui/common/button_pink.png", scale=(2.5, 2.5)),
            text(tag(33), "num", (96, 66), "0", (60, 28)),
            sprite(tag(34), "icon", (32, 32), (50, 66), "game/ui/fixed/icon_gem.png"),
        ]),
    ])
    return [
        ("", common),
        ("", bg),
        ("", big_nail),
        ("", up),
        ("", down),
        ("", sprite(tag(40), "photo_frame", (100, 130), (90, 1020), UI + "photo_frame.png")),
        ("", theme_panel(tag, 100, "theme_layer", (140, 980))),
        ("", contest_panel(tag, 200, "com_layer", (140, 980))),
        ("", sprite(tag(41), "button_newhelp", (64, 64), (660, 1000), UI + "button_help.png", VisibleForFrame=False)),
        ("", tips(tag, 42, "tips_new", (360, 860))),
        ("", tips(tag, 43, "tips_new2", (360, 860))),
        ("", image_view(tag(44), "bg_times", (120, 48), (600, 900), UI + "panel_bg.png")),
        ("", panel(tag(45), "guide_tips", (240, 80), (360, 760))),
        ("", single),
        ("bg_single", sprite(tag(50), "photo_frame_single", (100, 130), (90, 1020), UI + "photo_frame.png")),
        ("bg_single", theme_panel(tag, 300, "theme_layer_single", (140, 980))),
        ("bg_single", contest_panel(tag, 400, "com_layer_single", (140, 980))),
        ("bg_single", tips(tag, 51, "tips_new_single", (360, 860))),
        ("bg_single", tips(tag, 52, "tips_new2_single", (360, 860))),
        ("", unworn),
    ]
