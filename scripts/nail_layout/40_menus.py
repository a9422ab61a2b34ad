"""The single-finger editor's two menus, under the single-finger layer "bg_single".

"single_up_layer" (the top bar, placed at the top middle of the screen by the menu itself):
back, home, undo ("revoke"), reset, copy, recommendation ("button_theme" with its "new" mark),
contest requirements ("button_comp"), the filter ("button_filter" with its "yes" and "no"
marks), the contest summary "tips1", studio ("button_design") and shop ("button_boutique").

"single_down_layer" (the bottom menu, placed at the bottom middle): the pattern-colour bar
"menu03_single" (a layer; its strip is made in code), the goods bar "menu02_single" (the goods
scroller is made in code over its whole rectangle; "button_layer" holds the polish-group
buttons and the two pen buttons, hidden in limit mode), the tab bar "menu01_single" drawn
last so that the goods bar slides out of view behind it, and the colour-cell template
"icon_menu03" (hidden; only its size is read)."""
from make_shell_art import layout_node

TAG_BASE = 4000
UI = "game/ui/UI_single/"
STYLE = "defaultCssStyle"


def sprite(name, tag, size, position, picture, children=(), scale=(1.0, 1.0), **extra):
    return layout_node("SpriteObjectData", name, tag, size, position, scale=scale, picture=picture,
                       children=children, **extra)


def panel(name, tag, size, position, children=(), anchor=(0.0, 0.0), **extra):
    return layout_node("PanelObjectData", name, tag, size, position, anchor=anchor, children=children, **extra)


def label(name, tag, position, text, size=(300, 40)):
    return layout_node("TextObjectData", name, tag, size, position, LabelText=text, FontSize=24,
                       FontResource={"Type": "Normal", "Path": "fonts/DejaVuSans.ttf", "Plist": ""},
                       UserData=STYLE)


def top_menu(tag):
    def button(name, n, x, y, picture, children=()):
        return sprite(name, tag(n), (64, 64), (x, y), UI + f"top_{picture}.png", children=children)

    filter_marks = [sprite("yes", tag(30), (20, 20), (54, 54), UI + "filter_yes.png", VisibleForFrame=False),
                    sprite("no", tag(31), (20, 20), (54, 54), UI + "filter_no.png")]
    children = [
        button("button_back", 1, 50, 110, "back"),
        button("home", 2, 130, 110, "home"),
        button("revoke", 3, 450, 110, "revoke"),
        button("reset", 4, 530, 110, "reset"),
        button("copy", 5, 610, 110, "copy"),
        button("button_theme", 6, 670, 30, "theme",
               children=[sprite("new", tag(32), (24, 24), (58, 58), "game/ui/new_icon/icon_new.png")]),
        button("button_comp", 7, 670, 30, "comp"),
        panel("button_filter", tag(8), (64, 64), (578, -2), anchor=(0.0, 0.0),
              children=[sprite("filter_bg", tag(33), (64, 64), (32, 32), UI + "top_filter.png")] + filter_marks),
        label("tips1", tag(9), (300, 30), "", size=(360, 30)),
        button("button_design", 10, 210, 110, "design"),
        button("button_boutique", 11, 290, 110, "boutique"),
    ]
    return panel("single_up_layer", tag(0), (720, 150), (360, 1280), anchor=(0.5, 1.0), children=children)


def bottom_menu(tag):
    tabs = []
    for i, (name, picture) in enumerate([("button_nailpolish", "nailpolish"), ("button_pattern", "pattern"),
                                         ("button_chartlet", "chartlet"), ("button_jewelry", "jewelry")]):
        marks = [sprite("yes", tag(110 + 2 * i), (84, 12), (36, -4), UI + "tab_yes.png", VisibleForFrame=False),
                 sprite("unlock", tag(111 + 2 * i), (40, 40), (36, 36), "game/ui/new_icon/icon_lock.png",
                        VisibleForFrame=False)]
        tabs.append(sprite(name, tag(101 + i), (72, 72), (90 + 180 * i, 56), UI + f"tab_{picture}.png",
                           children=marks))
    menu1 = sprite("menu01_single", tag(100), (720, 110), (360, 55), UI + "menu01_bg.png", children=tabs)

    # Plain polish is the group selected at the start.
    def group(name, n, x, picture, selected):
        return sprite(name, tag(n), (120, 44), (x, 24), UI + f"group_{picture}.png", children=[
            sprite("yes", tag(n + 20), (120, 44), (60, 22), UI + "group_yes.png", VisibleForFrame=selected),
            sprite("no", tag(n + 22), (120, 44), (60, 22), UI + "group_no.png", VisibleForFrame=not selected)])

    button_layer = panel("button_layer", tag(210), (720, 50), (0, 150), children=[
        group("button_nailpolish", 211, 80, "nailpolish", True),
        group("button_texture", 212, 210, "texture", False),
        sprite("button_allpen", tag(213), (56, 56), (560, 26), UI + "pen_allpen.png"),
        sprite("button_pen", tag(214), (56, 56), (640, 26), UI + "pen_pen.png"),
    ])
    menu2 = sprite("menu02_single", tag(200), (720, 150), (360, 185), UI + "menu02_bg.png", children=[button_layer])
    menu3 = panel("menu03_single", tag(300), (720, 100), (0, 260), children=[])
    template = sprite("icon_menu03", tag(301), (64, 64), (60, 300), UI + "icon_menu03.png", VisibleForFrame=False)
    return panel("single_down_layer", tag(400), (720, 360), (360, 0), anchor=(0.5, 0.0),
                 children=[menu3, menu2, menu1, template])


def nodes(tag):
    return [("bg_single", top_menu(tag)), ("bg_single", bottom_menu(tag))]
