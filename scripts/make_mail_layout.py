#!/usr/bin/env python3
"""Writes the mail screens' layouts: "Nailmail.json" (the mail list: its background, title,
close button, the list "mail_list" whose first item "mail_item" is the row template with the
labels "text_title" and "text_time" and the marks "icon_new" and "icon_gift", and the label
"text_empty") and "Nailmaildetail.json" (one mail: title, text, the attachment list
"reward_list" whose first item "reward_item" holds the sprite "icon" and the label "num", the
claim button "button_get" and the close button). They use the pack's shared pictures. Run
from the repository root; the outputs are committed. A list's position is its lower left corner. Pure Python."""
from make_chapter_art import DARK, label as styled_label
from make_screen_art import label, sprite
from make_shell_art import layout_node, write_layout


def mail_list():
    write_layout("Nailmail", [
        sprite("bg", 2, (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(13.0, 20.0)),
        label("text_title", 3, (360, 1080), "Mail", (400, 40)),
        sprite("button_close", 4, (12, 12), (640, 1100), "game/ui/common/icon_close.png", scale=(5.0, 5.0)),
        layout_node("ScrollViewObjectData", "mail_list", 10, (560, 840), (80, 180), ScrollDirectionType="Vertical",
                    ClipAble=True, children=[
                        layout_node("PanelObjectData", "mail_item", 11, (540, 110), (280, 785),
                                    picture="game/ui/common/button_pink.png", children=[
                                        label("text_title", 12, (250, 70), "Title", (420, 36)),
                                        label("text_time", 13, (250, 30), "2026-01-01", (420, 30)),
                                        sprite("icon_new", 14, (16, 16), (24, 86), "game/ui/fixed/menu_yes.png",
                                               scale=(1.5, 1.5)),
                                        sprite("icon_gift", 15, (32, 32), (500, 55), "game/ui/fixed/icon_gem.png",
                                               scale=(1.5, 1.5)),
                                    ])]),
        styled_label("text_empty", 20, (360, 640), "No mail", (400, 40), style=DARK),
    ])


def mail_detail():
    write_layout("Nailmaildetail", [
        sprite("bg", 2, (48, 48), (360, 640), "game/ui/common/popup_bg.png", scale=(12.0, 14.0)),
        label("text_title", 3, (360, 940), "Title", (500, 40)),
        sprite("button_close", 4, (12, 12), (620, 960), "game/ui/common/icon_close.png", scale=(5.0, 5.0)),
        styled_label("text_content", 5, (360, 780), "", (500, 200), style=DARK, IsCustomSize=True),  # wraps in its box
        layout_node("ScrollViewObjectData", "reward_list", 10, (500, 130), (110, 495),
                    ScrollDirectionType="Horizontal", ClipAble=True, children=[
                        layout_node("PanelObjectData", "reward_item", 11, (120, 130), (60, 65), children=[
                            sprite("icon", 12, (32, 32), (60, 80), "game/ui/fixed/icon_gem.png", scale=(2.5, 2.5)),
                            label("num", 13, (60, 20), "x1", (110, 30)),
                        ])]),
        sprite("button_get", 20, (32, 16), (360, 400), "game/ui/common/button_pink.png", scale=(6.0, 4.0)),
        label("text_get", 21, (360, 400), "Claim", (160, 36)),
    ])


def main():
    mail_list()
    mail_detail()


if __name__ == "__main__":
    main()
