"""The single-finger view: the enlarged finger "hand_single" with its nail "nail" (the bare nail
of shape 1, unscaled), the nail's "nail_layer" (its content size is the size
of the brush canvas and stroke textures) and "draw_layer" (the layer that takes the brush
touches), and "change_layer", the finger-wide layer the sticker and jewel selection box draws
on. The nail's own picture is the nail form, the size of the big-nail template, so the nail's
textures map onto it pixel for pixel; the nail is not scaled, so its pattern texture, which the
whole-hand view draws from where it lies on screen, copies at its own size."""
from make_shell_art import layout_node

TAG_BASE = 3000

NAIL = (96, 128)
FINGER = (200, 420)


def nodes(tag):
    nail = layout_node(
        "SpriteObjectData", "nail", tag(2), NAIL, (FINGER[0] / 2, 330),
        picture="game/nail/nailform_iphone/nailform001.png",
        children=[
            layout_node("PanelObjectData", "nail_layer", tag(3), NAIL, (0, 0), anchor=(0, 0)),
            layout_node("PanelObjectData", "draw_layer", tag(4), NAIL, (0, 0), anchor=(0, 0)),
        ])
    finger = layout_node(
        "SpriteObjectData", "hand_single", tag(1), FINGER, (360, 700),
        picture="game/nail/hand_iphone/finger01.png",
        children=[nail, layout_node("PanelObjectData", "change_layer", tag(5), FINGER, (0, 0), anchor=(0, 0))])
    # Under the single-finger layer, which shows and hides the whole page.
    return [("bg_single", finger)]
