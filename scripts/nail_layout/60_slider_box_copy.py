"""The single-finger editor's small widgets: the pattern slider "slidebar" (its fill
"slidebar2", which grows upwards from the track's bottom, the knob "slidebar3" and the
invisible handle "slidebar4" that slides along the fill), the selection box's frame under the
finger's "change_layer" (lines "Image_1" to "Image_4": left, top, right and bottom edges,
anchored so that each stops short of the corner button on it; "change_delete" at the
bottom-left corner, "change_yes" at the top-right) and the copy dialog's layer "copy_layer"
(taken out of the layout by the dialog: its panel "copy_bg", the hand "copy_hand" with the
nails "1" to "5", the check marks "selected1" to "selected5" and the buttons "button_apply",
"button_cancel" and "button_close"). Pictures: scripts/make_nail_widgets_art.py."""
from make_shell_art import layout_node

TAG_BASE = 6000
UI = "game/ui/nail/"
NAILFORM = "game/nail/nailform_iphone/nailform001.png"


def sprite(tag, name, size, position, picture, children=(), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, picture=picture, children=children, **extra)


def line(tag, name, size, anchor):
    return layout_node("ImageViewObjectData", name, tag, size, (0, 0), anchor=anchor, picture=UI + "box_line.png",
                       Scale9Enable=True, LeftEage=1, RightEage=1, TopEage=1, BottomEage=1)


def slider(tag):
    track = (40, 300)
    return sprite(tag(1), "slidebar", track, (570, 540), UI + "slider_track.png", VisibleForFrame=False, children=[
        sprite(tag(2), "slidebar2", (16, 300), (20, 0), UI + "slider_fill.png", anchor=(0.5, 0.0)),
        sprite(tag(3), "slidebar3", (44, 44), (20, 150), UI + "slider_knob.png"),
        sprite(tag(4), "slidebar4", (60, 60), (20, 150), UI + "slider_knob.png"),
    ])


def box_frame(tag):
    return [
        line(tag(11), "Image_1", (4, 100), (0.5, 1.0)),
        line(tag(12), "Image_2", (100, 4), (0.0, 0.5)),
        line(tag(13), "Image_3", (4, 100), (0.5, 0.0)),
        line(tag(14), "Image_4", (100, 4), (1.0, 0.5)),
        sprite(tag(15), "change_delete", (40, 40), (0, 0), UI + "box_delete.png"),
        sprite(tag(16), "change_yes", (40, 40), (100, 100), UI + "box_turn.png"),
    ]


def copy_layer(tag):
    size = (560, 620)
    nails = [sprite(tag(30 + i), str(i), (96, 128), (70 + 105 * (i - 1), 330), NAILFORM, scale=(0.7, 0.7))
             for i in range(1, 6)]
    marks = [sprite(tag(40 + i), "selected%d" % i, (36, 36), (70 + 105 * (i - 1), 250),
                    "game/ui/new_item/item_copy_select.png") for i in range(1, 6)]
    return layout_node("PanelObjectData", "copy_layer", tag(21), size, (360, 640), VisibleForFrame=False,
                       children=[
                           layout_node("ImageViewObjectData", "copy_bg", tag(22), size, (280, 310),
                                       picture=UI + "copy_bg.png", Scale9Enable=True, LeftEage=8, RightEage=8,
                                       TopEage=8, BottomEage=8),
                           sprite(tag(23), "copy_hand", (200, 420), (280, 420), "game/nail/hand_iphone/finger01.png",
                                  scale=(0.6, 0.6)),
                           *nails, *marks,
                           sprite(tag(24), "button_apply", (160, 60), (400, 90), UI + "copy_apply.png"),
                           sprite(tag(25), "button_cancel", (160, 60), (160, 90), UI + "copy_cancel.png"),
                           sprite(tag(26), "button_close", (48, 48), (530, 590), UI + "copy_close.png"),
                       ])


def nodes(tag):
    return [("change_layer", node) for node in box_frame(tag)] + [("", slider(tag)), ("", copy_layer(tag))]
