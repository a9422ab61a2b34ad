#!/usr/bin/env python3
"""Writes the pictures of the application shell in the sample pack: the shell's launch
picture, the busy overlay and the loading scene. Run from the repository root; the outputs
are committed, so this is only needed to change them. Pure Python (zlib)."""
import json
import math
import os

from make_sample_art import coverage, rounded_rect, write_png


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def over(dst, src):
    """src over dst, both straight RGBA tuples."""
    sa = src[3] / 255
    da = dst[3] / 255
    out_a = sa + da * (1 - sa)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = [(src[i] * sa + dst[i] * da * (1 - sa)) / out_a for i in range(3)]
    return tuple(int(round(c)) for c in rgb) + (int(round(out_a * 255)),)


def gradient(w, h, top, bottom):
    return [[mix(top, bottom, y / (h - 1)) for _ in range(w)] for y in range(h)]


def stamp(rows, x0, y0, alpha, colour):
    """Paints colour through an alpha mask (rows of 0..1) at (x0, y0)."""
    for y, arow in enumerate(alpha):
        for x, a in enumerate(arow):
            if a > 0 and 0 <= y0 + y < len(rows) and 0 <= x0 + x < len(rows[0]):
                rows[y0 + y][x0 + x] = over(rows[y0 + y][x0 + x], colour[:3] + (int(colour[3] * a),))


def nail_shape(w, h):
    def inside(x, y):
        r = w / 2 - 1
        if y < r + 1:
            return ((x - w / 2) / r) ** 2 + ((y - r - 1) / r) ** 2 <= 1
        return 1 <= x <= w - 1 and y <= h - 4 + 3 * ((x - w / 2) / r) ** 2
    return coverage(w, h, inside)


def sparkle(size):
    def inside(x, y):
        px, py = abs(x - size / 2), abs(y - size / 2)
        return px * py <= size * 0.35 and px + py <= size / 2
    return coverage(size, size, inside)


def launch_picture():
    """The shell's launch picture: a rose gradient, five polished nails and sparkles."""
    w, h = 180, 320
    rows = gradient(w, h, (255, 214, 230, 255), (196, 86, 150, 255))
    polishes = [(230, 40, 90, 255), (250, 140, 40, 255), (120, 200, 90, 255), (60, 140, 230, 255), (170, 80, 210, 255)]
    nail = nail_shape(22, 30)
    for i, colour in enumerate(polishes):
        x = 18 + i * 30
        y = 130 - int(12 * math.sin(math.pi * i / 4))
        stamp(rows, x, y, nail, (255, 255, 255, 255))
        stamp(rows, x + 2, y + 2, nail_shape(18, 26), colour)
    card = coverage(140, 40, rounded_rect(140, 40, 14))
    stamp(rows, 20, 220, card, (255, 255, 255, 200))
    for x, y, s in [(30, 40, 14), (140, 60, 10), (90, 30, 8), (150, 190, 12), (24, 280, 10)]:
        stamp(rows, x, y, sparkle(s), (255, 255, 255, 230))
    write_png("Resources/shell/launch.png", w, h, rows)


def busy_overlay():
    """The busy overlay's panel and the ring that spins on it."""
    panel = coverage(120, 120, rounded_rect(120, 120, 24))
    write_png("Resources/game/ui/new_item/loading_bg.png", 120, 120,
              [[(60, 30, 60, int(a * 200)) for a in row] for row in panel])

    def ring(x, y):
        dx, dy = x - 32, y - 32
        r = math.hypot(dx, dy)
        return 20 <= r <= 28 and math.atan2(dy, dx) > -2.2
    alpha = coverage(64, 64, ring)
    write_png("Resources/game/ui/new_item/loading.png", 64, 64,
              [[(255, 150, 200, int(a * 255)) for a in row] for row in alpha])


LOADING_TINTS = [
    ((255, 222, 235, 255), (224, 120, 170, 255)),
    ((230, 226, 255, 255), (150, 120, 220, 255)),
    ((222, 245, 255, 255), (110, 170, 220, 255)),
    ((226, 255, 232, 255), (110, 190, 140, 255)),
    ((255, 244, 220, 255), (230, 160, 90, 255)),
    ((255, 230, 226, 255), (220, 110, 110, 255)),
]


def loading_scene():
    """Six backgrounds of the loading scene, each with a nail in the middle, and its dot."""
    w, h = 180, 320
    for i, (top, bottom) in enumerate(LOADING_TINTS):
        rows = gradient(w, h, top, bottom)
        stamp(rows, 68, 110, nail_shape(44, 60), (255, 255, 255, 235))
        stamp(rows, 72, 114, nail_shape(36, 52), bottom[:3] + (255,))
        for x, y, size in [(30, 60, 12), (140, 90, 10), (40, 250, 10), (150, 230, 14)]:
            stamp(rows, x, y, sparkle(size), (255, 255, 255, 220))
        write_png(f"Resources/game/scene/loading{i + 1:02d}.png", w, h, rows)
    dot = coverage(16, 16, lambda x, y: (x - 8) ** 2 + (y - 8) ** 2 <= 49)
    write_png("Resources/game/ui/loading/dot.png", 16, 16, [[(255, 255, 255, int(a * 255)) for a in row] for row in dot])


def update_scene():
    """The update scene: its background, the logo panel and the progress bar."""
    w, h = 180, 320
    rows = gradient(w, h, (250, 200, 225, 255), (150, 70, 140, 255))
    for x, y, size in [(20, 30, 12), (150, 40, 10), (100, 280, 12), (30, 200, 8), (160, 170, 10)]:
        stamp(rows, x, y, sparkle(size), (255, 255, 255, 210))
    write_png("Resources/game/ui/update/update_bg.png", w, h, rows)

    logo = [[(0, 0, 0, 0)] * 160 for _ in range(80)]
    stamp(logo, 0, 0, coverage(160, 80, rounded_rect(160, 80, 24)), (255, 255, 255, 220))
    polishes = [(230, 40, 90, 255), (250, 140, 40, 255), (120, 200, 90, 255), (60, 140, 230, 255), (170, 80, 210, 255)]
    for i, colour in enumerate(polishes):
        stamp(logo, 14 + i * 28, 20, nail_shape(20, 40), colour)
    write_png("Resources/game/ui/update/logo.png", 160, 80, logo)

    track = coverage(120, 12, rounded_rect(120, 12, 6))
    write_png("Resources/game/ui/update/progress_bg.png", 120, 12,
              [[(90, 30, 80, int(a * 160)) for a in row] for row in track])
    write_png("Resources/game/ui/update/progress_bar.png", 120, 12,
              [[(255, 170, 210, int(a * 255)) for a in row] for row in track])


# ---------------------------------------------------------------- layouts (second editor format)

def layout_node(ctype, name, tag, size, position, scale=(1.0, 1.0), anchor=(0.5, 0.5), picture=None,
                children=(), **extra):
    node = {
        "Name": name, "ActionTag": tag, "Tag": tag, "IconVisible": False,
        "Size": {"X": float(size[0]), "Y": float(size[1])},
        "AnchorPoint": {"ScaleX": anchor[0], "ScaleY": anchor[1]},
        "Position": {"X": float(position[0]), "Y": float(position[1])},
        "Scale": {"ScaleX": float(scale[0]), "ScaleY": float(scale[1])},
        "CColor": {"A": 255, "R": 255, "G": 255, "B": 255},
    }
    if picture:
        node["FileData"] = {"Type": "Normal", "Path": picture, "Plist": ""}
    node.update(extra)
    node["ctype"] = ctype
    if children:
        node["Children"] = list(children)
    return node


def label(name, tag, position, text_id, text, size=(600, 40)):
    return layout_node("TextObjectData", name, tag, size, position, UserData=text_id, LabelText=text, FontSize=28,
                       FontResource={"Type": "Normal", "Path": "fonts/DejaVuSans.ttf", "Plist": ""})


def write_layout(name, children, size=(720, 1280)):
    root = {"Name": "Layer", "Tag": 0, "ctype": "GameLayerObjectData",
            "Size": {"X": float(size[0]), "Y": float(size[1])}, "Children": children}
    document = {
        "ID": f"shell-{name}", "Version": "3.10.0.0", "Name": name, "Type": "Layer",
        "Content": {"ctype": "GameProjectContent", "Content": {
            "Animation": {"Duration": 0, "Speed": 1.0, "Timelines": []}, "AnimationList": [],
            "ObjectData": root}},
    }
    path = f"Resources/game/json/{name}.json"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(document, out, indent=2)
        out.write("\n")


def shell_layouts():
    # The loading scene: its background (the game picks one of six) and three dots.
    dots = [layout_node("SpriteObjectData", f"item_loading_{i + 1}", 3 + i, (16, 16), (312 + 48 * i, 200),
                        picture="game/ui/loading/dot.png") for i in range(3)]
    write_layout("loading", [
        layout_node("SpriteObjectData", "Sprite", 2, (180, 320), (360, 640), scale=(4.0, 4.0),
                    picture="game/scene/loading01.png"),
    ] + dots)
    # The update scene: background, logo, the check's text and its progress bar.
    write_layout("NailUpdate", [
        layout_node("SpriteObjectData", "bg", 2, (180, 320), (360, 640), scale=(4.0, 4.0),
                    picture="game/ui/update/update_bg.png"),
        # A slow glow turning behind the logo (the sample skeleton UI_Glow).
        layout_node("KXSpineObjectData", "logo_glow", 7, (128, 128), (360, 900), scale=(5.0, 5.0),
                    JsonFile={"Type": "Normal", "Path": "game/skeleton/UI_Glow/UI_Glow.json", "Plist": ""},
                    Animation="loop", Loop=True),
        layout_node("SpriteObjectData", "logo", 3, (160, 80), (360, 900), scale=(3.0, 3.0),
                    picture="game/ui/update/logo.png"),
        label("text", 4, (360, 330), "fid_update_check", "Checking for updates..."),
        layout_node("SpriteObjectData", "progress_bg", 5, (120, 12), (360, 260), scale=(4.0, 2.0),
                    picture="game/ui/update/progress_bg.png", children=[
                        layout_node("SpriteObjectData", "progress_bar", 6, (120, 12), (0, 6), anchor=(0.0, 0.5),
                                    scale=(0.35, 1.0), picture="game/ui/update/progress_bar.png")]),
        # Shown when a step failed: the step again.
        layout_node("SpriteObjectData", "button_retry", 8, (32, 16), (360, 160), scale=(6.0, 4.0),
                    picture="game/ui/common/button_pink.png", children=[
                        label("text_retry", 9, (16, 8), "fid_update_retry", "Retry", size=(32, 12))]),
    ])
    # "NailFixed.json" is written by make_screen_art.py.


def bar_art():
    """The bars of the top currency bar and the bottom menu, and the two buttons of the top bar."""
    write_png("Resources/game/ui/fixed/bar_up.png", 48, 16, gradient(48, 16, (214, 92, 140, 230), (240, 150, 190, 230)))
    write_png("Resources/game/ui/fixed/bar_down.png", 48, 16, gradient(48, 16, (255, 235, 245, 240), (214, 92, 140, 240)))
    disc = coverage(48, 48, lambda x, y: (x - 24) ** 2 + (y - 24) ** 2 <= 22 ** 2)
    gear = [[(255, 255, 255, int(a * 255)) for a in row] for row in disc]
    stamp(gear, 14, 14, coverage(20, 20, lambda x, y: (x - 10) ** 2 + (y - 10) ** 2 <= 81), (214, 92, 140, 255))
    write_png("Resources/game/ui/fixed/button_set.png", 48, 48, gear)
    back = [[(255, 255, 255, int(a * 255)) for a in row] for row in disc]
    arrow = coverage(24, 24, lambda x, y: abs(y - 12) <= (x - 4) * 0.8 and x <= 14 or (12 <= x <= 20 and abs(y - 12) <= 3))
    stamp(back, 12, 12, [row[::-1] for row in arrow], (214, 92, 140, 255))
    write_png("Resources/game/ui/fixed/button_back.png", 48, 48, back)


def main():
    shell_layouts()
    bar_art()
    launch_picture()
    busy_overlay()
    loading_scene()
    update_scene()


if __name__ == "__main__":
    main()
