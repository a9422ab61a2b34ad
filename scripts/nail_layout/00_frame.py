"""The scene's frame: the full-screen background every other piece is placed over."""
from make_shell_art import layout_node

TAG_BASE = 1000


def nodes(tag):
    return [("", layout_node("SpriteObjectData", "bg", tag(1), (45, 80), (360, 640),
                             scale=(16.0, 16.0), picture="game/scene/scene_bg.png"))]
