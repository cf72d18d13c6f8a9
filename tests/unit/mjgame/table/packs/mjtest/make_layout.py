#!/usr/bin/env python3
"""Writes MjTestTable.json, the test pack's table layout: every node the mahjong table base
binds, at places that read on the 1136 x 640 design. Run it after changing the places:
    python3 make_layout.py > MjTestTable.json
"""
import json

PLIST = "mjgame/plist/MjTable.plist"


def frame(name):
    return {"frame": name, "plist": PLIST}


FACE = frame("mjgame/image/tile/zijia1_11.png")   # 56 x 80
BACK = frame("mjgame/image/tile/tile_back.png")   # 60 x 86
BODY = frame("mjgame/image/tile/tile_bg.png")     # 60 x 86


def node(name, pos, children=(), **keys):
    n = {"type": "Node", "name": name, "position": [round(pos[0], 1), round(pos[1], 1)]}
    n.update(keys)
    if children:
        n["children"] = list(children)
    return n


def sprite(name, pos, image, scale, **keys):
    s = {"type": "Sprite", "name": name, "position": list(pos), "image": image, "scale": scale}
    s.update(keys)
    return s


def face_tile(name, pos, w, h, extra=(), **keys):
    """A tile node of size w x h with its face centred."""
    kids = [sprite("sprite_value", (w / 2, h / 2), FACE, round(w / 58, 3))] + list(extra)
    return node(name, pos, kids, size=[w, h], anchor=[0.5, 0.5], **keys)


def own_tile(i, x):
    kids = [
        {"type": "ImageView", "name": "im_bg", "position": [30, 43], "image": BODY},
        sprite("sprite_value", (30, 43), FACE, 1),
        sprite("sprite_icon", (48, 74), frame("mjgame/image/mjIcon/sprite_icon2.png"), 1, visible=False),
    ]
    if i == 15:
        kids.append(node("node_animation", (30, 43), visible=False))
    return node("tile_%d" % i, (x, 0), kids, size=[60, 86], anchor=[0.5, 0])


def meld_tile(t, pos, w, h):
    back = sprite("sprite_back", (w / 2, h / 2), BACK, round(w / 62, 3), visible=False)
    arrow = sprite("sprite_dirction", (w / 2, h + 9), frame("mjgame/image/other/sprite_dirction1.png"), 1,
                   visible=False)
    return face_tile("tile_%d" % t, pos, w, h, [back, arrow])


# Per view seat: where things go. Seat 1 at the bottom, 2 right, 3 top, 4 left.
def hand_positions(view):
    if view == 1:
        return [(120 + 62 * (i - 1), 0) if i <= 13 else ((940, 0) if i == 14 else (1010, 0)) for i in range(1, 16)]
    if view == 3:
        return [(330 + 32 * (i - 1) + (10 if i >= 14 else 0), 606) for i in range(1, 16)]
    ys = [560 - 28 * (i - 1) - (8 if i >= 14 else 0) for i in range(1, 16)]
    x = 1100 if view == 2 else 36
    return [(x, y) for y in ys]


def hand(view):
    kids = []
    for i, pos in enumerate(hand_positions(view), start=1):
        if view == 1:
            kids.append(own_tile(i, pos[0]))
        elif i == 15:
            kids.append(face_tile("tile_15", pos, 30, 42, [node("node_animation", (15, 21), visible=False)],
                                  visible=False))
        else:
            kids.append(sprite("tile_%d" % i, pos, BACK, 0.5, visible=False))
    return node("node_has_tile_%d" % view, (0, 6) if view == 1 else (0, 0), kids)


def melds(view):
    groups = []
    for g in range(1, 5):
        if view == 1:
            w, h, step = 40, 58, 42
            origin = (90 + 180 * (g - 1), 150)
            places = [(origin[0] + step * (t - 1), origin[1]) for t in range(1, 5)]
        elif view == 3:
            w, h, step = 30, 42, 32
            origin = (330 + 136 * (g - 1), 552)
            places = [(origin[0] + step * (t - 1), origin[1]) for t in range(1, 5)]
        else:
            w, h, step = 30, 42, 32
            x0 = 932 if view == 2 else 108
            y = 480 - 70 * (g - 1)
            places = [(x0 + step * (t - 1), y) for t in range(1, 5)]
        groups.append(node("special_%d" % g, (0, 0), [meld_tile(t, p, w, h) for t, p in enumerate(places, 1)],
                           visible=False))
    return node("node_special_%d" % view, (0, 0), groups)


def discards(view):
    slots = []
    for i in range(28):
        if view in (1, 3):
            r, c = divmod(i, 14)
            x = 360 + 32 * c
            y = 205 + 44 * r if view == 1 else 420 + 44 * r
        else:
            r, c = divmod(i, 4)
            x = (816 + 32 * c) if view == 2 else (1136 - 816 - 32 * c)
            y = 200 + 46 * r if view == 2 else 476 - 46 * r
        slots.append(face_tile("tile_%d" % (i + 1), (x, y), 32, 44, visible=False))
    return node("node_beted_%d" % view, (0, 0), slots)


def shown(view):
    tiles = []
    for i, pos in enumerate(hand_positions(view)[:14], start=1):
        if view == 1:
            tiles.append(face_tile("tile_%d" % i, (pos[0], 49), 60, 86, visible=False))
        else:
            tiles.append(face_tile("tile_%d" % i, pos, 30, 42, visible=False))
    return node("node_show_%d" % view, (0, 0), tiles)


def text(name, pos, size, color, value=""):
    return {"type": "Text", "name": name, "position": list(pos), "fontSize": size, "color": color, "text": value}


def panel_bg(width):
    return {"type": "ImageView", "name": "im_bg", "position": [0, 0], "anchor": [0, 0.5], "size": [width, 54],
            "scale9": True, "capInsets": [10, 10, 20, 20], "image": frame("mjgame/image/other/panel_bg.png"),
            "opacity": 220}


def ting_panel():
    tiles = [face_tile("tile_%d" % i, (30 + 25 * (i - 1) + 12, 0), 23, 33) for i in range(1, 35)]
    return node("node_ting", (60, 390), [panel_bg(60)] + tiles, visible=False, zOrder=20)


def bet_ting_panel():
    items = []
    for i in range(1, 31):
        tile = face_tile("tile", (0, 7), 25, 36)
        items.append(node("tingItem_%d" % i, (25 + 37 * (i - 1) + 18, 0),
                          [tile, text("txt_num", (0, -19), 14, [255, 230, 120], "4")]))
    return node("node_showBetTing", (10, 300), [panel_bg(50)] + items, visible=False, zOrder=20)


def compass():
    lights = []
    # light_ + server seat, placed for a compass that setDNXBRotation turns to the own seat.
    for seat, (x, y, rot) in enumerate([(60, 8, 0), (112, 60, 90), (60, 112, 0), (8, 60, 90)], start=1):
        lights.append(sprite("light_%d" % seat, (x, y), frame("mjgame/image/other/sprite_light.png"), 1,
                             rotation=rot, visible=False))
    dnxb = sprite("sprite_dnxb", (0, 0), frame("mjgame/image/other/sprite_dnxb.png"), 1)
    dnxb["children"] = lights
    return node("node_time", (568, 340), [dnxb, text("txt_time", (0, 0), 36, [255, 255, 255], "0")])


def layout():
    kids = [
        {"type": "Panel", "name": "panel_bg", "size": [1136, 640], "backgroundColor": [28, 88, 60]},
        {"type": "Panel", "name": "panel_tile", "size": [1136, 640], "touchEnabled": True},
    ]
    for v in range(1, 5):
        kids += [discards(v), melds(v), hand(v), shown(v)]
    kids += [
        compass(),
        node("node_game_info", (0, 0), [text("txt_lastNum", (462, 340), 28, [255, 240, 160], "0")]),
        node("node_huInfo", (0, 0), [text("txt_huInfo%d" % v, p, 30, [255, 220, 60])
                                     for v, p in enumerate([(940, 180), (1010, 600), (880, 560), (126, 600)], 1)],
             zOrder=10),
        node("node_animation", (0, 0), [node("move_%d" % i, p) for i, p in
                                        enumerate([(568, 340), (568, 230), (853, 380), (568, 520), (280, 380)])],
             zOrder=15),
        ting_panel(),
        bet_ting_panel(),
        node("node_betPos", (0, 0), [sprite("sprite_move", (0, 0), frame("mjgame/image/other/sprite_move.png"), 1)],
             visible=False, zOrder=25),
        node("select_tile", (0, 0), [{"type": "ImageView", "name": "im_bg", "position": [30, 43], "image": BODY},
                                     sprite("sprite_value", (30, 43), FACE, 1)],
             size=[60, 86], anchor=[0.5, 0.5], visible=False, zOrder=30),
    ]
    return {"version": 1, "root": node("MjTestTable", (0, 0), kids, size=[1136, 640])}


def dump(n, indent):
    """A node a line; nodes with children open their list over the following lines."""
    flat = lambda v: json.dumps(v, ensure_ascii=False, separators=(",", ":"))
    kids = n.get("children")
    own = {k: v for k, v in n.items() if k != "children"}
    if not kids or all("children" not in c for c in kids) and len(kids) <= 3:
        return " " * indent + flat(n)
    head = flat(own)[:-1] + ',"children":[\n'
    body = ",\n".join(dump(c, indent + 1) for c in kids)
    return " " * indent + head + body + "\n" + " " * indent + "]}"


if __name__ == "__main__":
    doc = layout()
    print('{"version":1,"root":\n' + dump(doc["root"], 0) + "\n}")
