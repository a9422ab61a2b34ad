"""The target-design photos of a picture stage: under "photo_frame" the small hand "hand" with
its nails "001" to "005" (finger n - 1 each), the thumb's mask "006" and "hand_layer" that holds
the fifth nail's clip, and the caption "text_bg" (shown while the photo is enlarged); under
"photo_frame_single" its caption "text_bg" (the photo's hand and nail are made by the blueprint
panel, since the name "nail" belongs to the single-finger editor's nail)."""
from make_shell_art import layout_node

TAG_BASE = 8500
UI = "game/ui/nail/"
FORM = "game/nail/nailform_iphone/nailform001.png"
HAND_W, HAND_H = 480, 560
SCALE = 0.2
NAIL_SIZE = (96, 128)
# The same nail places as the big hand (scripts/nail_layout/20_allhand.py).
NAILS = [(152, 445, -4, 0.7), (246, 485, 0, 0.7), (340, 445, 4, 0.7), (428, 360, 8, 0.6), (58, 255, -12, 0.7)]


def sprite(tag, name, size, position, picture, children=(), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, picture=picture, children=children, **extra)


def caption(tag):
    return sprite(tag, "text_bg", (96, 24), (50, 12), UI + "panel_bg.png", VisibleForFrame=False)


def nodes(tag):
    nails = [sprite(tag(10 + i), f"{i + 1:03d}", NAIL_SIZE, (x, y), FORM, scale=(s, s), RotationSkewX=turn,
                    RotationSkewY=turn) for i, (x, y, turn, s) in enumerate(NAILS)]
    nails.append(sprite(tag(15), "006", NAIL_SIZE, NAILS[4][:2], "game/nail/nailform_iphone/shade01.png",
                        scale=(NAILS[4][3], NAILS[4][3]), RotationSkewX=NAILS[4][2], RotationSkewY=NAILS[4][2],
                        VisibleForFrame=False))
    nails.append(layout_node("PanelObjectData", "hand_layer", tag(16), (HAND_W, HAND_H), (HAND_W / 2, HAND_H / 2),
                             anchor=(0.5, 0.5)))
    hand = sprite(tag(1), "hand", (HAND_W, HAND_H), (50, 65), "game/nail/hand_iphone/hand01.png",
                  scale=(SCALE, SCALE), children=nails)
    return [
        ("photo_frame", hand),
        ("photo_frame", caption(tag(2))),
        ("photo_frame_single", caption(tag(3))),
    ]
