"""The layouts of the contest screens and their small pictures (called by make_contest_pack.py).
Every node a screen looks up by name is here, with pictures of the pack; node tags count up per
layout. Text nodes carry a style of font.json (or a text id of the text table)."""
from make_sample_art import coverage, rounded_rect, write_png
from make_shell_art import label as text_label, layout_node, stamp, write_layout

UI = "game/ui/UI_competition"
CH = "game/ui/chapter"
STYLE = "defaultCssStyle"
DARK = "tips_brown_30"
STAR_OFF = "game/ui/common/star_dark.png"
STAR_ON = "game/ui/common/star_lit.png"
FORM = "game/nail/nailform_iphone/nailform001.png"


BOXES = set()


def box(w, h):
    """A card picture of exactly that size (written by pictures())."""
    BOXES.add((w, h))
    return f"{UI}/box_{w}x{h}.png"


class Tags:
    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


def sprite(t, name, size, position, picture, scale=(1.0, 1.0), children=(), **extra):
    return layout_node("SpriteObjectData", name, t(), size, position, scale=scale, picture=picture,
                       children=children, **extra)


def image(t, name, size, position, picture, scale=(1.0, 1.0), children=(), **extra):
    return layout_node("ImageViewObjectData", name, t(), size, position, scale=scale, picture=picture,
                       children=children, **extra)


def panel(t, name, size, position, children=(), anchor=(0.0, 0.0), **extra):
    return layout_node("PanelObjectData", name, t(), size, position, anchor=anchor, children=children, **extra)


def label(t, name, position, text, size=(300, 40), style=DARK):
    return text_label(name, t(), position, style, text, size)


def scroll(t, name, size, position, children=(), vertical=True, page=False, scale=(1.0, 1.0)):
    kind = "PageViewObjectData" if page else "ScrollViewObjectData"
    key = "DirectionType" if page else "ScrollDirectionType"
    return layout_node(kind, name, t(), size, position, anchor=(0.0, 0.0), scale=scale, children=children, ClipAble=True,
                       **{key: "Vertical" if vertical else "Horizontal"})


def background(t):
    return sprite(t, "bg", (45, 80), (360, 640), "game/scene/scene_bg.png", scale=(16.0, 16.0))


def content(t):
    return scroll(t, "content_layer", (720, 1000), (0, 140))


def stars(t, y, x0=0, step=26, size=24):
    return [sprite(t, f"star0{i}", (size, size), (x0 + step * (i - 1), y), STAR_OFF, children=[
        sprite(t, "yes", (size, size), (size / 2, size / 2), STAR_ON, VisibleForFrame=False),
        sprite(t, "half", (size, size), (size / 2, size / 2), f"{UI}/star_half.png", VisibleForFrame=False)])
        for i in range(1, 6)]


def hand(t, position, scale=1.0):
    return panel(t, "hand_layer", (300, 130), position, children=[
        sprite(t, f"hand00{i}", (96, 128), (30 + 60 * (i - 1), 65), FORM, scale=(0.45 * scale, 0.45 * scale))
        for i in range(1, 6)])


# --- pictures ------------------------------------------------------------------------------

def card(path, w, h, colour, radius=10):
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, radius), samples=2), colour)
    write_png(f"Resources/{path}", w, h, rows)


def disc(path, size, colour):
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    r = size / 2 - 1
    stamp(rows, 0, 0, coverage(size, size, lambda x, y: (x - size / 2) ** 2 + (y - size / 2) ** 2 <= r * r), colour)
    write_png(f"Resources/{path}", size, size, rows)


def pictures():
    card(f"{UI}/panel.png", 48, 48, (255, 245, 248, 240))
    for w, h in sorted(BOXES):
        card(box(w, h), w, h, (255, 245, 248, 240), 14)
    card(f"{UI}/tab.png", 160, 120, (250, 160, 190, 255), 16)
    card(f"{UI}/tab_vote.png", 160, 120, (160, 190, 250, 255), 16)
    card(f"{UI}/tab_rank.png", 160, 120, (250, 200, 110, 255), 16)
    card(f"{UI}/tab_shop.png", 160, 120, (150, 220, 170, 255), 16)
    card(f"{UI}/button.png", 200, 70, (240, 110, 150, 255), 20)
    card(f"{UI}/button_blue.png", 200, 70, (110, 150, 240, 255), 20)
    card(f"{UI}/row.png", 640, 150, (255, 255, 255, 230))
    card(f"{UI}/title.png", 320, 40, (250, 140, 180, 255), 8)
    card(f"{UI}/cell.png", 200, 180, (255, 250, 240, 255))
    card(f"{UI}/plate.png", 300, 50, (255, 230, 240, 255), 8)
    disc(f"{UI}/dot.png", 14, (200, 200, 210, 255))
    disc(f"{UI}/dot_on.png", 14, (240, 100, 150, 255))
    disc(f"{UI}/like.png", 64, (250, 90, 130, 255))
    disc(f"{UI}/eyes.png", 48, (90, 140, 220, 255))
    disc(f"{UI}/change.png", 64, (120, 200, 140, 255))
    disc(f"{UI}/vote_in.png", 40, (250, 200, 60, 255))
    disc(f"{UI}/recommend.png", 36, (250, 80, 80, 255))
    disc(f"{UI}/entered.png", 36, (80, 190, 110, 255))
    disc(f"{UI}/star_half.png", 24, (250, 220, 120, 255))
    disc(f"{UI}/lock.png", 24, (120, 120, 130, 255))
    disc(f"{UI}/unworn.png", 20, (90, 200, 240, 255))
    card(f"{UI}/counter.png", 90, 36, (240, 90, 130, 255), 12)
    for n, colour in enumerate([(180, 180, 190, 255), (250, 200, 40, 255), (200, 200, 210, 255), (210, 140, 80, 255),
                                (150, 170, 220, 255)]):
        disc(f"game/ui/UI_rank/icon_num{n}.png", 48, colour)
    disc("game/ui/UI_vote/icon_rewarded.png", 40, (250, 190, 40, 255))
    disc("game/ui/UI_vote/icon_milestone.png", 40, (210, 210, 220, 255))
    # The kind icons game/ui/new_icon/icon_*2.png are the nail side dialogs' (scripts of their own).


# --- layouts -------------------------------------------------------------------------------

def hub():
    t = Tags()
    write_layout("Nailcompetition", [
        background(t), content(t),
        panel(t, "com_layer", (720, 420), (0, 700), children=[
            scroll(t, "compic_bg", (300, 130), (60, 90), vertical=False, page=True, scale=(2.0, 2.0)),
            label(t, "comp_name", (360, 50), "", (600, 40), style="title_white_36"),
            sprite(t, "night", (14, 14), (360, 20), f"{UI}/dot.png", children=[
                sprite(t, "yes", (14, 14), (7, 7), f"{UI}/dot_on.png", VisibleForFrame=False)]),
        ]),
        sprite(t, "challenge_bg", (160, 120), (200, 560), f"{UI}/tab.png", scale=(1.6, 1.4), children=[
            label(t, "text", (80, 60), "Challenge", (150, 40))]),
        sprite(t, "vote_bg", (160, 120), (520, 560), f"{UI}/tab_vote.png", scale=(1.6, 1.4), children=[
            label(t, "text", (80, 60), "Vote", (150, 40)),
            sprite(t, "vote_num_bg", (90, 36), (130, 105), f"{UI}/counter.png", scale=(0.625, 0.71), children=[
                label(t, "vote_num", (45, 18), "0/30", (90, 36), style="title_white_36")])]),
        panel(t, "rank_layer", (260, 170), (70, 250), children=[
            sprite(t, "rank_pic", (160, 120), (130, 85), f"{UI}/tab_rank.png", scale=(1.6, 1.4)),
            label(t, "text", (130, 85), "Ranks", (200, 40))]),
        panel(t, "comshop_layer", (260, 170), (390, 250), children=[
            sprite(t, "shop_pic", (160, 120), (130, 85), f"{UI}/tab_shop.png", scale=(1.6, 1.4)),
            label(t, "text", (130, 85), "Studio", (200, 40))]),
    ])


def challenge():
    t = Tags()
    # A vertical list orders its items from the top: the title template first.
    title = image(t, "title_item", (640, 50), (320, 200), f"{UI}/title.png", scale=(2.0, 1.25), children=[
        label(t, "text", (160, 20), "", (300, 40), style="title_white_36")])
    entry = sprite(t, "entry_item", (640, 170), (320, 85), f"{UI}/row.png", scale=(1.0, 1.13), children=[
        sprite(t, "bg", (640, 150), (320, 85), f"{UI}/banner_a.png", children=[
            panel(t, "theme_bg", (320, 40), (20, 105), children=[label(t, "theme", (160, 20), "", (300, 40))]),
            panel(t, "dowm_bg", (320, 40), (20, 5), children=[label(t, "text", (160, 20), "", (300, 40))]),
            label(t, "time", (480, 75), "", (260, 40)),
            sprite(t, "com_icon", (36, 36), (610, 125), f"{UI}/recommend.png"),
            sprite(t, "status", (36, 36), (610, 25), f"{UI}/entered.png"),
        ])])
    write_layout("Nailchallenge", [
        background(t), content(t),
        scroll(t, "challenge_layer", (640, 960), (40, 150), children=[title, entry]),
        label(t, "ticket_num", (600, 1200), "", (120, 40)),
    ])


def read_view():
    t = Tags()
    reward_tiles = [sprite(t, f"bg_reward0{k}", (160, 120), (120 + 160 * (k - 1), 110), f"{CH}/reward_frame.png",
                           scale=(1.5, 1.1), children=[
                               sprite(t, "reward_icon", (100, 100), (60, 55), f"{CH}/reward_frame.png", scale=(0.6, 0.8), children=[
                                   sprite(t, "icon", (32, 32), (50, 56), "game/ui/fixed/icon_gold.png", scale=(1.5, 1.5)),
                                   label(t, "reward_num", (70, 14), "0", (60, 30))])])
                    for k in range(1, 5)]
    requirements = [sprite(t, f"special_req{k}", (560, 70), (320, -40 - 70 * (k - 1)), f"{UI}/plate.png",
                           scale=(1.87, 1.4), children=[
                               label(t, "specialLab", (140, 25), "", (260, 40)),
                               sprite(t, "buttonTip", (48, 48), (280, 25), f"{UI}/eyes.png", scale=(0.5, 0.7))])
                    for k in range(1, 4)]
    requirements += [
        sprite(t, "style_req", (560, 70), (320, -250), f"{UI}/plate.png", scale=(1.87, 1.4), children=[
            sprite(t, "styleBg", (120, 40), (150, 25), "game/ui/UI_filter/bg_Sweet.png", scale=(0.5, 0.7))]),
        sprite(t, "tag_req", (560, 70), (320, -320), f"{UI}/plate.png", scale=(1.87, 1.4), children=[
            sprite(t, "tagBg", (300, 50), (150, 25), "game/ui/common/tag_bg.png", scale=(0.5, 0.7), children=[
                label(t, "tagLab", (150, 25), "", (260, 40))])]),
    ]
    page = panel(t, "page", (640, 900), (320, 450), anchor=(0.5, 0.5), children=[
        image(t, "theme_layer", (640, 260), (0, 900), box(640, 260), anchor=(0.0, 1.0), scale=(1.0, 1.0), children=[
            label(t, "theme", (320, 235), "", (600, 40), style="title_white_36"),
            sprite(t, "challeng_bg", (640, 150), (320, 130), f"{UI}/banner_a.png", scale=(0.9, 1.0)),
            label(t, "timeLab", (320, 25), "", (600, 40))]),
        image(t, "requi_layer", (640, 380), (0, 640), box(640, 380), anchor=(0.0, 1.0), children=[
            label(t, "situation", (320, 350), "", (600, 60)),
            panel(t, "requi_layer_layer", (640, 10), (0, 310), children=requirements)]),
        image(t, "reward_layer", (640, 260), (0, 260), box(640, 260), anchor=(0.0, 1.0), children=reward_tiles + [
            sprite(t, "cost_icon", (32, 32), (380, 30), "game/ui/fixed/icon_gold.png"),
            label(t, "cost_num", (430, 30), "0", (80, 40)),
            sprite(t, "button_start", (200, 70), (560, 30), f"{UI}/button.png", children=[
                label(t, "text", (100, 35), "Start", (180, 40), style="title_white_36")])]),
    ])
    row = sprite(t, "limit_item", (96, 96), (48, 48), f"{CH}/reward_frame.png", scale=(0.96, 0.96), children=[
        sprite(t, "icon", (32, 32), (48, 48), "game/ui/fixed/icon_gold.png", scale=(2.0, 2.0), children=[
            sprite(t, "unlock", (24, 24), (26, 6), f"{UI}/lock.png", scale=(0.5, 0.5))]),
        sprite(t, "unworn", (20, 20), (84, 84), f"{UI}/unworn.png")])
    write_layout("Nailcompready", [
        background(t), content(t),
        scroll(t, "scroll", (640, 960), (40, 150), children=[page]),
        panel(t, "item_layer", (720, 220), (0, 0), children=[
            sprite(t, "item_bg", (48, 48), (360, 110), box(48, 48), scale=(15.0, 4.5)),
            scroll(t, "icon_layer", (680, 110), (20, 50), vertical=False, children=[row])]),
    ])


def check_view():
    t = Tags()
    write_layout("Nailcompview", [
        sprite(t, "panel_bg", (48, 48), (360, 640), box(48, 48), scale=(12.0, 14.0)),
        label(t, "title", (360, 940), "Goods of this design", (480, 40)),
        image(t, "tips_bg1", (500, 90), (360, 1000), f"{CH}/entry_bg.png", scale=(1.0, 1.0), children=[
            sprite(t, "theme_icon", (32, 32), (40, 45), "game/ui/new_icon/icon_nail2.png"),
            sprite(t, "tips_icon", (32, 32), (110, 45), "game/ui/fixed/icon_gold.png", scale=(1.8, 1.8)),
            sprite(t, "button_get", (200, 70), (400, 45), f"{UI}/button.png", scale=(0.6, 0.8), children=[
                label(t, "get", (100, 35), "Get", (160, 40), style="title_white_36")])]),
        scroll(t, "tips_layer", (520, 540), (100, 370)),
    ])


def vote_tip():
    t = Tags()
    write_layout("Nailcomvotetip", [
        sprite(t, "panel_bg", (48, 48), (360, 640), box(48, 48), scale=(12.0, 10.0)),
        label(t, "theme", (360, 840), "", (480, 40)),
        sprite(t, "challeng_bg", (640, 150), (360, 730), f"{UI}/banner_a.png", scale=(0.65, 0.8)),
        label(t, "situation", (360, 590), "", (480, 100)),
        sprite(t, "button_cancel", (200, 70), (240, 440), f"{UI}/button_blue.png", children=[
            label(t, "text", (100, 35), "Cancel", (180, 40), style="title_white_36")]),
        sprite(t, "button_confirm", (200, 70), (480, 440), f"{UI}/button.png", children=[
            label(t, "text", (100, 35), "Go", (180, 40), style="title_white_36")]),
    ])


def vote_panel(t, index, x):
    player = panel(t, "player_layer", (300, 120), (0, 0), children=[
        label(t, "name", (150, 95), "", (280, 40)),
        *stars(t, 60, x0=95),
        sprite(t, "vote_in", (40, 40), (270, 100), f"{UI}/vote_in.png", VisibleForFrame=False)])
    return panel(t, f"nail_layer0{index}", (330, 620), (x, 300), children=[
        sprite(t, "nail_bg", (150, 180), (165, 380), f"{UI}/vote_a_1.png", scale=(2.1, 2.9)),
        sprite(t, "bg_nail", (300, 200), (165, 380), box(300, 200), scale=(1.0, 1.0), children=[hand(t, (0, 30))]),
        panel(t, "result_layer", (330, 140), (0, 80), children=[player]),
        sprite(t, "bg_like", (64, 64), (80, 40), f"{UI}/like.png"),
        sprite(t, "bg_eyes", (64, 64), (250, 40), box(64, 64), children=[
            sprite(t, "eyes", (48, 48), (32, 32), f"{UI}/eyes.png")]),
    ])


def vote():
    t = Tags()
    milestones = [sprite(t, f"reward0{i}", (40, 40), (150 + 130 * (i - 1), 1000), "game/ui/UI_vote/icon_milestone.png", children=[
        sprite(t, "icon", (40, 40), (20, 20), "game/ui/UI_vote/icon_milestone.png"),
        sprite(t, "reward_bg", (100, 100), (20, 80), f"{CH}/reward_frame.png", VisibleForFrame=False, children=[
            sprite(t, "icon", (32, 32), (50, 56), "game/ui/fixed/icon_gold.png", scale=(1.5, 1.5)),
            label(t, "num", (70, 14), "0", (60, 30))])]) for i in range(1, 5)]
    write_layout("Nailvote", [
        background(t), content(t),
        label(t, "vote_tip", (360, 1090), "", (640, 40)),
        vote_panel(t, 1, 20), vote_panel(t, 2, 370),
        sprite(t, "change_button", (64, 64), (360, 250), f"{UI}/change.png"),
        sprite(t, "load_bg", (400, 24), (345, 960), f"{CH}/bar_bg.png"),
        sprite(t, "load", (400, 24), (345, 960), f"{CH}/bar_fill.png"),
        sprite(t, "30later", (400, 24), (345, 960), f"{CH}/bar_bg.png", VisibleForFrame=False, children=[
            sprite(t, "load_30", (400, 24), (200, 12), f"{CH}/bar_fill.png")]),
        label(t, "text_random", (360, 920), "", (500, 40)),
    ] + milestones)


def rank_list():
    t = Tags()
    row = sprite(t, "rank_item", (640, 150), (320, 75), f"{UI}/row.png", children=[
        sprite(t, "bg", (640, 150), (320, 75), f"{UI}/banner_a.png", children=[
            label(t, "time", (480, 30), "", (260, 40)),
            panel(t, "theme_bg", (320, 40), (20, 105), children=[label(t, "theme", (160, 20), "", (300, 40))])])])
    page = sprite(t, "pic_item", (600, 300), (360, 920), box(600, 300), scale=(1.0, 1.0), children=[
        sprite(t, "nail_bg", (150, 180), (150, 150), f"{UI}/vote_a_2.png", scale=(1.6, 1.5)),
        hand(t, (150, 120), 0.8),
        label(t, "theme", (300, 280), "", (560, 40)),
        panel(t, "challenge_item", (260, 60), (320, 20), children=[
            sprite(t, "bg_challenge", (48, 48), (30, 30), "game/ui/UI_rank/icon_num1.png"),
            label(t, "name", (150, 30), "", (200, 40)),
            label(t, "text_num", (30, 30), "", (50, 40))])])
    write_layout("NailRank", [
        background(t), content(t),
        scroll(t, "pic_layer", (600, 300), (60, 770), vertical=False, page=True),
        page,
        sprite(t, "night", (14, 14), (360, 750), f"{UI}/dot.png", children=[
            sprite(t, "yes", (14, 14), (7, 7), f"{UI}/dot_on.png", VisibleForFrame=False)]),
        scroll(t, "ScrollView", (640, 580), (40, 150), children=[row]),
    ])


def rank_cell(t, k):
    return sprite(t, f"challenge_item{k}", (200, 180), (110 + 210 * (k - 1), 95), f"{UI}/cell.png", children=[
        sprite(t, "icon", (48, 48), (40, 150), "game/ui/UI_rank/icon_num4.png"),
        label(t, "text_num", (40, 150), "", (60, 40)),
        label(t, "name", (120, 110), "", (160, 40)),
        label(t, "num", (100, 70), "", (160, 40)),
        *stars(t, 30, x0=48)])


def rank_view():
    t = Tags()
    row = panel(t, "rank_row", (640, 190), (0, 0), children=[rank_cell(t, k) for k in (1, 2, 3)])
    high = panel(t, "high_layer", (720, 1000), (0, 140), children=[
        sprite(t, "nail_layer", (640, 400), (360, 760), box(640, 400), scale=(1.0, 1.0), children=[
            sprite(t, "bg_nail", (300, 300), (170, 200), box(300, 300), children=[
                sprite(t, "nail_bg", (150, 180), (150, 150), f"{UI}/vote_a_2.png", scale=(1.9, 1.6)),
                hand(t, (0, 80)),
                label(t, "time", (150, 280), "", (280, 40))]),
            panel(t, "num_layer", (300, 80), (330, 280), children=[
                panel(t, "challenge_item", (300, 80), (0, 0), children=[
                    sprite(t, "bg_challenge", (48, 48), (40, 40), "game/ui/UI_rank/icon_num1.png"),
                    label(t, "text_num", (40, 40), "", (60, 40)),
                    label(t, "name", (180, 40), "", (220, 40))])]),
            sprite(t, "bg_name", (300, 50), (480, 200), f"{UI}/plate.png", children=[
                label(t, "mark", (60, 25), "", (120, 40)), *stars(t, 25, x0=140)]),
            sprite(t, "bg_eyes", (64, 64), (480, 100), box(64, 64), children=[
                sprite(t, "eyes", (48, 48), (32, 32), f"{UI}/eyes.png")])]),
        scroll(t, "scroll", (640, 520), (40, 20), children=[row]),
    ])
    tiers = [sprite(t, f"bg_reward0{k}", (160, 120), (480, 330 - 130 * (k - 1)), f"{CH}/reward_frame.png", scale=(1.5, 1.1),
                    children=[sprite(t, "reward_icon", (100, 100), (130, 55), f"{CH}/reward_frame.png", scale=(0.6, 0.8), children=[
                        sprite(t, "icon", (32, 32), (50, 56), "game/ui/fixed/icon_gold.png", scale=(1.5, 1.5)),
                        label(t, "reward_num", (70, 14), "0", (60, 30))])]) for k in (1, 2, 3)]
    mine = panel(t, "result_layer", (720, 1000), (0, 140), children=[
        sprite(t, "menail_layer", (640, 400), (360, 760), box(640, 400), children=[
            sprite(t, "bg_nail", (300, 300), (170, 200), box(300, 300), children=[
                sprite(t, "nail_bg", (150, 180), (150, 150), f"{UI}/vote_a_2.png", scale=(1.9, 1.6)),
                hand(t, (0, 80)),
                label(t, "time", (150, 280), "", (280, 40))]),
            panel(t, "num_layer", (300, 80), (330, 280), children=[
                sprite(t, "bg_challenge", (48, 48), (40, 40), "game/ui/UI_rank/icon_num4.png", children=[
                    label(t, "name", (150, 24), "", (220, 40))]),
                label(t, "text_num", (40, 40), "", (60, 40))]),
            sprite(t, "bg_name", (300, 50), (480, 200), f"{UI}/plate.png", children=[
                label(t, "num", (60, 25), "", (120, 40)), *stars(t, 25, x0=140)])]),
        panel(t, "requi_layer", (320, 400), (20, 60), children=[
            sprite(t, "light01", (300, 50), (160, 330), f"{UI}/plate.png", children=[label(t, "vote1", (220, 25), "", (140, 40))]),
            sprite(t, "light02", (300, 50), (160, 260), f"{UI}/plate.png", children=[
                label(t, "vote2", (220, 25), "", (140, 40)),
                sprite(t, "styleBg", (120, 40), (70, 25), "game/ui/UI_filter/bg_Sweet.png", scale=(0.8, 0.8)),
                sprite(t, "tagBg", (300, 50), (70, 25), "game/ui/common/tag_bg.png", scale=(0.4, 0.8), children=[
                    label(t, "tagLab", (150, 25), "", (260, 40))])]),
            sprite(t, "light03", (300, 50), (160, 190), f"{UI}/plate.png", children=[label(t, "vote3", (220, 25), "", (140, 40))])]),
        panel(t, "reward_layer", (720, 400), (0, 60), children=tiers),
    ])
    write_layout("NailRankready", [
        background(t), content(t),
        sprite(t, "score_button", (160, 120), (220, 1090), f"{UI}/tab_rank.png", scale=(1.2, 0.6), children=[
            label(t, "text", (80, 60), "Top list", (150, 40)),
            sprite(t, "yes", (36, 36), (150, 100), f"{UI}/vote_in.png")]),
        sprite(t, "me_button", (160, 120), (500, 1090), f"{UI}/tab.png", scale=(1.2, 0.6), children=[
            label(t, "text", (80, 60), "My result", (150, 40)),
            sprite(t, "yes", (36, 36), (150, 100), f"{UI}/vote_in.png", VisibleForFrame=False)]),
        high, mine,
    ])


def teacher():
    t = Tags()
    slots = [sprite(t, f"reward_icon{i}", (100, 100), (160 + 200 * ((i - 1) % 3), 760 - 160 * ((i - 1) // 3)),
                    f"{CH}/reward_frame.png", children=[
                        sprite(t, "gold_icon", (32, 32), (50, 56), "game/ui/fixed/icon_gold.png", scale=(1.8, 1.8)),
                        label(t, "gold_num_text", (50, 14), "0", (90, 30))]) for i in range(1, 7)]
    write_layout("Nailteacher", [
        sprite(t, "panel_bg", (48, 48), (360, 660), box(48, 48), scale=(12.0, 10.0)),
        label(t, "title", (360, 880), "Your first contest award!", (560, 40)),
    ] + slots + [
        sprite(t, "button_claim", (200, 70), (360, 450), f"{UI}/button.png", children=[
            label(t, "text", (100, 35), "Claim", (180, 40), style="title_white_36")]),
    ])


def layouts():
    hub()
    challenge()
    read_view()
    check_view()
    vote_tip()
    vote()
    rank_list()
    rank_view()
    teacher()
    pictures()
