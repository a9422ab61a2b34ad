#!/usr/bin/env python3
"""Writes the files of the kit's template screens in the sample pack: the popup menu's buttons,
the app icon, the screenshot frames and flash, the skip button and the stand-in intro video, the
screenshot and info dialogs' layouts and the player survey's layouts with their pictures. Run
from the repository root; the outputs are committed, so this is only needed to change them.
Pure Python (zlib)."""
import json
import os
import struct

from make_sample_art import coverage, rounded_rect, write_png
from make_shell_art import gradient, label, layout_node, stamp

ROSE = (214, 92, 140, 255)
WHITE = (255, 255, 255, 255)
BLUE = (70, 140, 220, 255)


def tinted(alpha, colour):
    return [[colour[:3] + (int(colour[3] * a),) for a in row] for row in alpha]


def disc(size, colour):
    r = size / 2 - 1
    return tinted(coverage(size, size, lambda x, y: (x - size / 2) ** 2 + (y - size / 2) ** 2 <= r * r), colour)


def framed(w, h, fill, border, thickness):
    return [[border if x < thickness or y < thickness or x >= w - thickness or y >= h - thickness else fill
             for x in range(w)] for y in range(h)]


# ---------------------------------------------------------------- pictures

def menu_buttons():
    """The popup menu's round buttons, 64 x 64, each with a white sign on a coloured disc."""
    size = 64
    signs = {
        "menu": lambda x, y: any(abs(y - row) <= 3 for row in (20, 32, 44)) and 16 <= x <= 48,
        "menu_opened": lambda x, y: abs(abs(x - 32) - abs(y - 32)) <= 3 and abs(x - 32) <= 14,
        "home": lambda x, y: (y >= 32 and 20 <= x <= 44 and y <= 48) or (y < 32 and abs(x - 32) <= (y - 14) * 1.3),
        "music_on": lambda x, y: (x - 26) ** 2 + (y - 42) ** 2 <= 49 or (31 <= x <= 35 and 16 <= y <= 42),
        "music_off": lambda x, y: (x - 26) ** 2 + (y - 42) ** 2 <= 49 or (31 <= x <= 35 and 16 <= y <= 42)
        or abs(x - y) <= 2 and 14 <= x <= 50,
        "camera": lambda x, y: (14 <= x <= 50 and 22 <= y <= 46) and not ((x - 32) ** 2 + (y - 34) ** 2 <= 36),
        "rate": lambda x, y: abs(x - 32) + abs(y - 33) * 0.7 <= 14 and abs(x - 32) * abs(y - 33) <= 40,
        "moregame": lambda x, y: any((x - cx) ** 2 + (y - 32) ** 2 <= 20 for cx in (20, 32, 44)),
    }
    colours = {"music_off": (150, 150, 150, 255), "moregame": BLUE}
    for name, sign in signs.items():
        rows = disc(size, colours.get(name, ROSE))
        stamp(rows, 0, 0, coverage(size, size, sign), WHITE)
        write_png(f"Resources/button/{name}.png", size, size, rows)
    # The intro movie's skip button: 100 x 60, a rounded bar with a forward sign.
    rows = tinted(coverage(100, 60, rounded_rect(100, 60, 20)), (0, 0, 0, 170))
    stamp(rows, 0, 0, coverage(100, 60, lambda x, y: abs(y - 30) <= (62 - x) * 0.7 and 38 <= x <= 62), WHITE)
    write_png("Resources/button/next.png", 100, 60, rows)


def snapshot_art():
    """The app icon shown on screenshots, the old screenshot screen's frame and its flash."""
    icon = tinted(coverage(96, 96, rounded_rect(96, 96, 20)), ROSE)
    stamp(icon, 24, 18, coverage(48, 60, lambda x, y: ((x - 24) / 20) ** 2 + ((y - 24) / 22) ** 2 <= 1
                                  or (6 <= x <= 42 and 24 <= y <= 56)), WHITE)
    write_png("Resources/appIcon.png", 96, 96, icon)
    write_png("Resources/snapshotBg.png", 240, 400, framed(240, 400, (255, 244, 248, 255), ROSE, 8))
    write_png("Resources/snapshotEffect.png", 4, 4, [[WHITE] * 4 for _ in range(4)])


def survey_art():
    write_png("Resources/survey/panel.png", 48, 48, framed(48, 48, (255, 250, 240, 255), (240, 170, 60, 255), 6))
    write_png("Resources/survey/key_pink.png", 32, 32, framed(32, 32, (250, 160, 200, 255), ROSE, 3))
    write_png("Resources/survey/key_blue.png", 32, 32, framed(32, 32, (150, 200, 250, 255), BLUE, 3))
    write_png("Resources/survey/input.png", 32, 16, framed(32, 16, WHITE, (120, 120, 120, 255), 2))
    delete = disc(48, (150, 150, 150, 255))
    stamp(delete, 0, 0, coverage(48, 48, lambda x, y: abs(abs(x - 24) - abs(y - 24)) <= 2 and abs(x - 24) <= 10),
          WHITE)
    write_png("Resources/survey/delete.png", 48, 48, delete)
    for name, colour in (("boy", BLUE), ("girl", ROSE)):
        face = disc(160, colour)
        stamp(face, 40, 40, coverage(80, 80, lambda x, y: (x - 40) ** 2 + (y - 40) ** 2 <= 38 ** 2), (255, 224, 196, 255))
        write_png(f"Resources/survey/{name}.png", 160, 160, face)


def intro_movie():
    """A stand-in for the intro video: an empty MP4 (file type and a movie header of no
    length); the Java shell plays the real one."""
    def box(kind, body):
        return struct.pack(">I", 8 + len(body)) + kind + body
    ftyp = box(b"ftyp", b"isom" + struct.pack(">I", 512) + b"isomiso2mp41")
    matrix = struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)
    mvhd = box(b"mvhd", struct.pack(">IIIII", 0, 0, 0, 1000, 0) + struct.pack(">IH", 0x10000, 0x100)
               + bytes(10) + matrix + bytes(24) + struct.pack(">I", 1))
    os.makedirs("Resources/movie", exist_ok=True)
    with open("Resources/movie/cg.mp4", "wb") as out:
        out.write(ftyp + box(b"moov", mvhd))


# ---------------------------------------------------------------- layouts

def keyframes(frame_type, prop, tag, frames):
    return {"FrameType": frame_type, "ActionTag": tag, "Property": prop, "Frames": frames}


def scale_frame(index, s, easing=None):
    frame = {"FrameIndex": index, "Tween": True, "X": s, "Y": s}
    if easing:
        frame["EasingData"] = {"Type": easing}
    return frame


def alpha_frame(index, value):
    return {"FrameIndex": index, "Tween": True, "Value": value}


def write_document(path, name, children, duration=0, timelines=(), ranges=()):
    root = {"Name": "Layer", "Tag": 0, "ctype": "GameLayerObjectData", "Size": {"X": 720.0, "Y": 1280.0},
            "Children": children}
    document = {
        "ID": f"kit-{name}", "Version": "3.10.0.0", "Name": name, "Type": "Layer",
        "Content": {"ctype": "GameProjectContent", "Content": {
            "Animation": {"Duration": duration, "Speed": 1.0, "Timelines": list(timelines)},
            "AnimationList": [{"Name": n, "StartIndex": s, "EndIndex": e} for n, s, e in ranges],
            "ObjectData": root}},
    }
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(document, out, indent=2)
        out.write("\n")


def panel(name, tag, size, position, anchor=(0.5, 0.5), children=(), **extra):
    options = {"ClipAble": False, "BackColorAlpha": 255, "ComboBoxIndex": 0, **extra}
    return layout_node("PanelObjectData", name, tag, size, position, anchor=anchor, children=children, **options)


def nine_slice(name, tag, size, position, picture, inset, children=(), clickable=False, **extra):
    if clickable:
        extra["CallBackName"] = ""
    return layout_node("ImageViewObjectData", name, tag, size, position, picture=picture, children=children,
                       Scale9Enable=True, Scale9OriginX=inset[0], Scale9OriginY=inset[1], Scale9Width=inset[2],
                       Scale9Height=inset[3], **extra)


def dark(node):
    """A label in the dialogs' dark rose, for text on light panels."""
    node["CColor"] = {"A": 255, "R": 120, "G": 40, "B": 80}
    return node


def pink_button(name, tag, size, position, label_name, text, font_size=28):
    caption = label(label_name, tag + 1, (size[0] / 2, size[1] / 2), "", text, size=(size[0] - 20, 40))
    caption["FontSize"] = font_size
    return nine_slice(name, tag, size, position, "game/ui/common/button_pink.png", (4, 4, 24, 8), clickable=True,
                      children=[caption])


def snapshot_layout():
    """The screenshot dialog: a white flash over the window ("aniFlash"), then the body grows in
    ("aniShow") and shrinks away when closed ("aniClose"). The body's "mainLayer" holds the
    frame "bg", the picture area "pic" (in the screen's proportions), the three buttons and the
    close sprite."""
    buttons = [pink_button(f"button{i + 1}", 30 + 2 * i, (180, 70), (105 + 195 * i, 95), f"text{i + 1}", text, 22)
               for i, text in enumerate(("Share", "Email", "Save to photos"))]
    main_layer = panel("mainLayer", 20, (600, 1060), (360, 640), children=[
        nine_slice("bg", 21, (600, 1060), (300, 530), "game/ui/common/popup_bg.png", (12, 12, 24, 24)),
        panel("pic", 22, (450, 800), (75, 190), anchor=(0.0, 0.0)),
        *buttons,
        layout_node("SpriteObjectData", "close", 40, (12, 12), (575, 1035), scale=(4.0, 4.0),
                    picture="game/ui/common/icon_close.png", CallBackName=""),
    ])
    children = [
        panel("body", 10, (720, 1280), (360, 640), children=[main_layer]),
        panel("flash", 11, (720, 1280), (0, 0), anchor=(0.0, 0.0), ComboBoxIndex=1,
              SingleColor={"A": 255, "R": 255, "G": 255, "B": 255}),
    ]
    timelines = [
        keyframes("ScaleFrame", "Scale", 10, [scale_frame(0, 0.3), scale_frame(12, 0.3, 26), scale_frame(30, 1.0),
                                              scale_frame(31, 1.0, 25), scale_frame(45, 0.3)]),
        keyframes("AlphaFrame", "Alpha", 10, [alpha_frame(0, 0), alpha_frame(12, 0), alpha_frame(24, 255),
                                              alpha_frame(31, 255), alpha_frame(45, 0)]),
        keyframes("AlphaFrame", "Alpha", 11, [alpha_frame(0, 255), alpha_frame(12, 0), alpha_frame(45, 0)]),
    ]
    write_document("Resources/game/json/snapshotNormal_portrait.json", "snapshotNormal_portrait", children, 45,
                   timelines, (("aniFlash", 0, 12), ("aniShow", 12, 30), ("aniClose", 31, 45)))


def info_layout():
    """The info dialog: three entries with their captions ("text") and a close sprite;
    "text_limited" is the room a caption may take."""
    entries = [pink_button(name, 20 + 2 * i, (400, 90), (260, 330 - 110 * i), "text", text)
               for i, (name, text) in enumerate((("contact_us", "Contact us"), ("like_us", "Like us"),
                                                ("rate_us", "Rate us")))]
    bg = nine_slice("bg", 10, (520, 440), (360, 640), "game/ui/common/popup_bg.png", (12, 12, 24, 24), children=[
        dark(label("title", 11, (260, 400), "", "Lacquara", size=(400, 40))),
        *entries,
        panel("text_limited", 30, (360, 50), (260, 220)),
        layout_node("SpriteObjectData", "close", 3103, (12, 12), (495, 415), scale=(4.0, 4.0),
                    picture="game/ui/common/icon_close.png", CallBackName=""),
    ])
    write_document("Resources/game/json/infoDialog.json", "infoDialog", [bg])


def gender_layout():
    def choice(name, tag, x, text):
        return layout_node("SpriteObjectData", name, tag, (160, 160), (x, 210), picture=f"survey/{name[:-7]}.png",
                           CallBackName="", children=[dark(label(f"{name}_text", tag + 1, (80, -30), "", text,
                                                                 size=(160, 40)))])
    bg = nine_slice("bg", 10, (560, 440), (360, 640), "survey/panel.png", (12, 12, 24, 24), children=[
        dark(label("title", 11, (280, 380), "", "Are you a boy or a girl?", size=(500, 40))),
        choice("boy_button", 20, 150, "Boy"),
        choice("girl_button", 30, 410, "Girl"),
    ])
    write_document("Resources/survey/GenderSurvey.json", "GenderSurvey", [bg])


def age_layout(name, key_picture, title):
    keys = []
    for digit in range(10):
        # 1 2 3 / 4 5 6 / 7 8 9 / 0 on the middle of the last row.
        row, column = (3, 1) if digit == 0 else ((digit - 1) // 3, (digit - 1) % 3)
        keys.append(nine_slice(f"number_{digit}", 40 + 2 * digit, (140, 90), (140 + 160 * column, 520 - 105 * row),
                               key_picture, (6, 6, 20, 20), clickable=True,
                               children=[label(f"digit_{digit}", 41 + 2 * digit, (70, 45), "", str(digit),
                                               size=(120, 40))]))
    input_field = nine_slice("age_input", 20, (300, 80), (300, 650), "survey/input.png", (4, 4, 24, 8), children=[
        dark(layout_node("TextObjectData", "age_input_label", 21, (280, 60), (150, 40), LabelText="", FontSize=40,
                         HorizontalAlignmentType="HT_Center", VerticalAlignmentType="VT_Center"))])
    bg = nine_slice("bg", 10, (600, 860), (360, 640), "survey/panel.png", (12, 12, 24, 24), children=[
        dark(label("title", 11, (300, 790), "", title, size=(540, 40))),
        input_field,
        layout_node("SpriteObjectData", "delete_button", 22, (48, 48), (500, 650), picture="survey/delete.png",
                    CallBackName=""),
        *keys,
        nine_slice("ok_button", 70, (140, 90), (460, 205), key_picture, (6, 6, 20, 20), clickable=True,
                   children=[label("ok_text", 71, (70, 45), "", "OK", size=(120, 40))]),
    ])
    write_document(f"Resources/survey/{name}.json", name, [bg])


def main():
    menu_buttons()
    snapshot_art()
    survey_art()
    intro_movie()
    snapshot_layout()
    info_layout()
    gender_layout()
    age_layout("AgeSurveyGirls", "survey/key_pink.png", "How old are you?")
    age_layout("AgeSurveyKids", "survey/key_blue.png", "How old are you?")


if __name__ == "__main__":
    main()
