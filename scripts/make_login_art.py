#!/usr/bin/env python3
"""Writes the login scene's layout and pictures (game/json/NailLogin.json, game/ui/login/) and
the sample hot-update package's folder (update_sample/: what the loopback server zips and
offers, a table and a login picture that differ from the built-in ones). Run from the
repository root; the outputs are committed. Pure Python (zlib)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_sample_art import coverage, rounded_rect, write_png  # noqa: E402
from make_shell_art import gradient, label, layout_node, stamp, write_layout  # noqa: E402


def background(path, top, bottom):
    w, h = 90, 160
    rows = gradient(w, h, top, bottom)
    # A white band behind the notice.
    stamp(rows, 10, 100, coverage(70, 22, rounded_rect(70, 22, 6)), (255, 255, 255, 150))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, w, h, rows)


def login():
    background("Resources/game/ui/login/login_bg.png", (255, 226, 238, 255), (214, 110, 160, 255))
    write_layout("NailLogin", [
        layout_node("SpriteObjectData", "bg", 2, (90, 160), (360, 640), scale=(8.0, 8.0),
                    picture="game/ui/login/login_bg.png"),
        layout_node("SpriteObjectData", "logo", 3, (160, 80), (360, 960), scale=(3.0, 3.0),
                    picture="game/ui/update/logo.png"),
        label("text_notice", 4, (360, 380), "", "", size=(560, 80)),
        layout_node("SpriteObjectData", "button_play", 5, (32, 16), (360, 620), scale=(8.0, 5.0),
                    picture="game/ui/common/button_pink.png", children=[
                        label("text_play", 6, (16, 8), "fid_login_play", "Play", size=(32, 12))]),
        layout_node("SpriteObjectData", "button_social", 7, (32, 16), (360, 500), scale=(8.0, 5.0),
                    picture="game/ui/common/button_gray.png", children=[
                        label("text_social", 8, (16, 8), "fid_login_social", "Facebook", size=(32, 12))]),
    ])


def update_sample():
    """The sample package: the login background in teal and the energy prices' first step at 12."""
    background("Resources/update_sample/game/ui/login/login_bg.png", (210, 250, 245, 255), (40, 150, 140, 255))
    os.makedirs("Resources/update_sample/configXml", exist_ok=True)
    with open("Resources/update_sample/configXml/Energy.xml", "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<!-- The sample hot-update package\'s energy prices: the first step costs 12. -->\n'
                  '<XML_TABLE>\n'
                  '    <Energy Key="1" num="12" type="1002"/>\n'
                  '    <Energy Key="2" num="20" type="1002"/>\n'
                  '    <Energy Key="3" num="30" type="1002"/>\n'
                  '    <Energy Key="4" num="50" type="1002"/>\n'
                  '    <Energy Key="5" num="80" type="1002"/>\n'
                  '</XML_TABLE>\n')


if __name__ == "__main__":
    login()
    update_sample()
