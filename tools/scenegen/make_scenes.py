#!/usr/bin/env python3
"""Writes the game's scene data: assets/scenes/main.json and the eight stage
templates assets/Stage/1.json .. 8.json.

The scenes are data, committed as JSON; this script is how they are made and
changed, because a board of a hundred pins is easier to describe as a pattern
than to type. Run it from anywhere: python3 tools/scenegen/make_scenes.py
(--out DIR writes the same files under DIR instead of assets/; the test
scenes_match_generator does that and compares them with the committed ones).

Coordinates. Everything under the UI root is in design pixels (720 x 1280,
origin at the centre, y up). The playfield node holds the board in board
units: it sits at PLAYFIELD_POS and is scaled by PLAYFIELD_SCALE, so one board
unit is 0.62 design pixels. The ball rests at the shoot point (-509, -339) in
the launch lane on the left; the bonus target appears within x -500..349,
y -120..469. See docs/machine.md for the layout and the reasons behind it.
"""
import argparse
import json
import math
import os
import random

import coin_loop_scenes
import menu_panels
import update_strip

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

PLAYFIELD_POS = (0.0, 90.0)
PLAYFIELD_SCALE = 0.62
PIXELS_PER_UNIT = 640.0

# Board frame.
LEFT, RIGHT, TOP = -540.0, 540.0, 560.0
LANE_X = -509.0
LANE_RIGHT = -478.0
LANE_WALL_BOTTOM = -308.0
LANE_WALL_TOP = 340.0
SHOOT = (-509.0, -339.0)
BALL_RADIUS = 14.0
PIN_RADIUS = 6.0
LAMP_COUNT = 10
# The lamp row spans wall to wall: a slot narrower than the ball beside a wall
# would be a pocket the ball could rest in.
LAMP_LEFT, LAMP_RIGHT = LANE_RIGHT, RIGHT
LAMP_Y = -196.0
DIVIDER_BOTTOM, DIVIDER_TOP = -226.0, -168.0
FLOOR_RIGHT_Y = -282.0   # floor height at the right wall
FLOOR_LANE_Y = -350.0    # floor height where it meets the lane
FIELD_BOTTOM = -110.0    # lowest pin row: a ball must pass freely between it and the divider caps
FIELD_TOP = 420.0        # highest pin row
# The inner edge of the board art's frame (its rim is 20 of 640 art pixels,
# drawn 1080 wide): art that stops at the walls would overlap the rim.
FRAME_INNER_RIGHT = RIGHT - 34.0


def node(name, components=None, children=None, position=None, scale=None, rotation=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    if position is not None:
        n["position"] = [round(v, 2) for v in position]
    if rotation:
        n["rotation"] = round(rotation, 3)
    if scale is not None:
        n["scale"] = scale
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def sprite(name, w, h, depth, color=None, **extra):
    c = {"type": "Sprite", "spriteName": name, "width": w, "height": h, "depth": depth}
    if color:
        c["color"] = color
    c.update(extra)
    return c


def label(text, size, depth, w=300, h=60, align="Center", color=None, outline=False, fit=True):
    """A text in a w x h box. By default it shrinks to fit the box, so a large
    number or a long translation never spills out of its frame."""
    c = {"type": "Label", "text": text, "fontSize": size, "depth": depth, "width": w, "height": h,
         "alignment": align}
    if color:
        c["color"] = color
    if outline:
        c["outline"] = True
    if fit:
        c["shrinkToFit"] = True
    return c


def button(on_click=None, on_press=None, on_release=None, size=None):
    c = {"type": "Button"}
    if size:
        c["size"] = size
    if on_click:
        c["onClick"] = on_click
    if on_press:
        c["onPress"] = on_press
    if on_release:
        c["onRelease"] = on_release
    return c


def key_tap(key, pull_per_second=0, pull_max=0):
    """A desktop key (or the game controller's button for it) that plays a
    finger on this node's button, so it obeys every rule a tap does."""
    c = {"type": "KeyTap", "key": key}
    if pull_per_second:
        c["pullPixelsPerSecond"] = pull_per_second
        c["pullMaxPixels"] = pull_max
    return c


def bind(target, component, method, arg=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def chain(points, loop=False, friction=0.2, restitution=0.2):
    return {"type": "ChainCollider", "points": [[round(x, 2), round(y, 2)] for x, y in points], "loop": loop,
            "friction": friction, "restitution": restitution}


def arc(cx, cy, r, a0, a1, steps):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def floor_y(x):
    """The floor under the lamp row slopes down to the left, into the lane."""
    t = (x - LANE_RIGHT) / (RIGHT - LANE_RIGHT)
    return FLOOR_LANE_Y + (FLOOR_RIGHT_Y - FLOOR_LANE_Y) * t


def board_to_world(x, y):
    return ((PLAYFIELD_POS[0] + x * PLAYFIELD_SCALE) / PIXELS_PER_UNIT,
            (PLAYFIELD_POS[1] + y * PLAYFIELD_SCALE) / PIXELS_PER_UNIT)


# ---------------------------------------------------------------------------
# The machine: walls, lane, lamps, ball, plunger (in the main scene).

def machine_walls():
    r_top = 200.0
    outer = []
    # From the lane's floor up the left wall, over the top in two arcs, down the right wall to the floor.
    outer.append((LEFT, FLOOR_LANE_Y - 4))
    outer += arc(LEFT + r_top, TOP - r_top, r_top, 180, 90, 12)
    outer += arc(RIGHT - r_top, TOP - r_top, r_top, 90, 0, 12)
    outer.append((RIGHT, floor_y(RIGHT)))
    # The floor, back to the lane; a shallow V at the lane's foot keeps the
    # resting ball on the shoot point.
    outer.append((LANE_RIGHT, floor_y(LANE_RIGHT)))
    outer.append((SHOOT[0], SHOOT[1] - BALL_RADIUS - 1))
    outer.append((LEFT, FLOOR_LANE_Y - 4))
    walls = [node("Frame", [chain(outer, loop=False)])]
    # The lane's right wall: open at the foot so a returning ball rolls in.
    walls.append(node("LaneWall", [chain([(LANE_RIGHT, LANE_WALL_BOTTOM), (LANE_RIGHT, LANE_WALL_TOP)])]))
    # Lamp dividers: thin posts that end well above the floor, so the ball
    # rolls on underneath them.
    width = (LAMP_RIGHT - LAMP_LEFT) / LAMP_COUNT
    for i in range(1, LAMP_COUNT):  # the lane wall and the right wall are the outer dividers
        x = LAMP_LEFT + width * i
        walls.append(node(f"Divider{i}", [chain([(x, DIVIDER_BOTTOM), (x, DIVIDER_TOP)])],
                          children=[node("Cap", [sprite("pin", 16, 16, 6)], position=(x, DIVIDER_TOP))]))
    return walls


def machine_visuals():
    lane_h = LANE_WALL_TOP - (SHOOT[1] - BALL_RADIUS)
    return [
        node("LaneArt", [sprite("lane", 66, lane_h + 60, 1)], position=(LANE_X, (LANE_WALL_TOP + SHOOT[1]) / 2)),
        node("LaneWallArt", [sprite("plunger_rod", 8, LANE_WALL_TOP - LANE_WALL_BOTTOM, 4, color="#E8D9B0")],
             position=(LANE_RIGHT, (LANE_WALL_TOP + LANE_WALL_BOTTOM) / 2)),
        # The return ramp along the floor, from the lane to the frame's inner edge.
        node("FloorArt", [sprite("plunger_rod", 8, math.hypot(FRAME_INNER_RIGHT - LANE_RIGHT,
                                                              floor_y(FRAME_INNER_RIGHT) - floor_y(LANE_RIGHT)),
                                 4, color="#E8D9B0")],
             position=((FRAME_INNER_RIGHT + LANE_RIGHT) / 2, (floor_y(FRAME_INNER_RIGHT) + floor_y(LANE_RIGHT)) / 2),
             rotation=90 + math.degrees(math.atan2(floor_y(RIGHT) - floor_y(LANE_RIGHT), RIGHT - LANE_RIGHT))),
    ]


def lamps():
    width = (LAMP_RIGHT - LAMP_LEFT) / LAMP_COUNT
    out = []
    for i in range(LAMP_COUNT):
        x = LAMP_LEFT + width * (i + 0.5)
        out.append(node(f"Lamp{i}", [
            sprite("lamp_off", 74, 74, 5),
            {"type": "BoxCollider", "isTrigger": True, "size": [width - 20, 30]},
            {"type": "LightTrigger"},
        ], children=[
            # The first child is the light: active means lit. A lit lamp also
            # wears a ring, so it reads without telling colours apart. Its
            # Panel lets the roulette's run-down hold the chosen lamps out of
            # sight until the light running along the row comes to rest.
            node("On", [sprite("lamp_on", 84, 84, 6), {"type": "Panel"}],
                 children=[node("Ring", [sprite("lamp_ring", 104, 104, 7)])]),
        ], position=(x, LAMP_Y)))
    return out


def ball():
    # The ball may sleep: the only place it comes to rest is the shoot point
    # (the floor leads there from anywhere), and a sleeping ball costs the
    # physics nothing while the player bets. A launch, the nudge at Stop, a
    # barrier or pusher placed on it and a pusher's throw all wake it.
    return node("Ball", [
        sprite("ball", 34, 34, 12),
        {"type": "Rigidbody", "bodyType": "Dynamic", "bullet": True, "mass": 0.1, "sleepingAllowed": True},
        {"type": "CircleCollider", "radius": BALL_RADIUS, "friction": 0.1, "restitution": 0.25},
        {"type": "Ball", "Streath": 0.1, "rigbody": "UIRoot/Main/Playfield/Ball"},
    ], position=SHOOT)


def plunger():
    # The knob slides along the plunger node's vertical axis; the rod is drawn
    # from the node's origin to the knob by scaling (8 x the distance in y),
    # so its 80-pixel sprite hangs below the rod's anchor.
    return node("Plunger", [
        {"type": "MyJoyStick", "MaxDistance": 0.2, "_button": "UIRoot/Main/Plunger/Knob",
         "_back": "UIRoot/Main/Plunger/Back", "_line": "UIRoot/Main/Plunger/Rod"},
    ], children=[
        node("Base", [sprite("plunger_base", 128, 72, 20)], position=(0, -115)),
        node("Spring", [sprite("plunger_spring", 40, 90, 19)], position=(0, -60)),
        node("Rod", [], children=[node("Art", [sprite("plunger_rod", 40, 80, 21)], position=(0, -40))]),
        node("Back", []),
        node("Knob", [
            sprite("plunger_knob", 88, 88, 22),
            button(on_press=[bind("UIRoot/Main/Plunger", "MyJoyStick", "ClickBt")],
                   on_release=[bind("UIRoot/Main/Plunger", "MyJoyStick", "ReleaseBt")], size=[130, 130]),
            # Held Down pulls the knob 100 pixels a second, to the full pull (128) and a little past.
            key_tap("Down", 100, 140),
        ]),
    ], position=(-300, -235))


def special_bonus():
    return node("SpecialBonus", [
        # Small on purpose: its prizes (up to 98 tickets) dwarf a round's, so it
        # should be a lucky catch, not a sure thing.
        {"type": "CircleCollider", "isTrigger": True, "radius": 26},
        {"type": "SpecialBonus"},
    ], children=[
        node("Glow", [sprite("glow", 90, 90, 7, color="#FFF3A0C0")]),
        node("Sprite", [sprite("icon_0", 60, 60, 8)]),
    ], position=(0, 200))


# ---------------------------------------------------------------------------
# The main screen and the overlay.

M = "UIRoot/Main"


def main_screen():
    tween_pulse = {"type": "TweenScale", "enabled": False, "from": [1, 1, 1], "to": [1.12, 1.12, 1],
                   "duration": 0.5, "style": "PingPong", "method": "EaseInOut"}
    round_button = lambda name, sprite_name, x, y, on_click, label_name, extra=None, children=None, comps=None: node(
        name, [sprite(sprite_name, 150, 150, 30), button(on_click=on_click)] + (comps or []),
        children=[node(label_name, [label("", 28, 32, 150, 50, outline=True)], position=(0, -4))] + (children or []),
        position=(x, y))

    menu_items = []
    for i, (name, icon) in enumerate([("Record", "icon_record"), ("Stage", "icon_stage"),
                                      ("Collect", "icon_collect"), ("Settings", "icon_settings")]):
        # A button with a share done shows it beside its icon, inside the
        # button's face (clear of its rounded corners).
        percent = name in ("Stage", "Collect")
        menu_items.append(node(name, [
            sprite("button_blue", 160, 110, 30),
            button(on_click=[bind(M, "UI_Main", "ClickMenu", f"{M}/Start/Menu/{name}")]),
        ], children=[
            node("Icon", [sprite(icon, 60, 60, 31)], position=(-30 if percent else 0, 12)),
            node("Label", [label("", 22, 32, 150, 34, outline=True)], position=(0, -34)),
        ] + ([node("Percent", [label("", 20, 33, 62, 30, color="#FFE36E", outline=True)],
                   position=(38, 12))] if percent else []),
            position=(-255 + 170 * i, 0)))

    shelf_children = []
    for i in range(36):
        row, col = divmod(i, 18)
        shelf_children.append(node(f"Doll{i + 1}", [sprite(f"doll_{i + 1:02d}", 38, 38, 26)],
                                   position=(-332 + col * 39, 22 - row * 44), active=False))

    # Two rows under the board, clear of the plunger's knob on the left and the
    # round buttons below.
    info = node("Info", [], children=[
        node("Balance", [label("", 30, 40, 240, 44, align="Left", color="#FFE36E", outline=True)],
             position=(-60, -196)),
        node("Bet", [label("", 30, 40, 200, 44, align="Left", color="#FFFFFF", outline=True)], position=(170, -196)),
        node("Rate", [label("", 26, 40, 300, 40, align="Left", color="#9BE7FF", outline=True)], position=(-10, -230)),
    ])

    # The counters sit below the background's row of bulbs (its top 44
    # pixels) on opaque pills, the high score inside the screen's edge; each
    # count shrinks to its pill, up to 2,147,483,647.
    top = node("Top", [], children=[
        node("Money", [sprite("solid_plate", 220, 64, 30),
                       button(on_click=[bind(M, "UI_Main", "ClickMoney")])], children=[
            node("Icon", [sprite("icon_16", 56, 56, 31)], position=(-76, 0)),
            node("Label", [label("", 30, 32, 150, 46, align="Left", outline=True)], position=(32, 0)),
        ], position=(-236, 572)),
        node("Ticket", [sprite("solid_plate", 220, 64, 30)], children=[
            node("Icon", [sprite("ticket", 56, 56, 31)], position=(-76, 0)),
            node("Label", [label("", 30, 32, 150, 46, align="Left", outline=True)], position=(32, 0)),
        ], position=(-6, 572)),
        node("Score", [label("", 26, 32, 220, 44, align="Right", color="#FFE36E", outline=True)],
             position=(228, 572)),
    ])

    playfield = node("Playfield", [], children=(
        [node("Walls", [], children=machine_walls())] + machine_visuals() +
        [node("StageGroup", []),
         node("LightGrid", [{"type": "LightManager", "LightGrid": f"{M}/Playfield/LightGrid", "TimeDelay": 0.1}],
              children=lamps()),
         node("ShootPoint", [], position=SHOOT),
         node("BallWall", [sprite("barrier", 70, 16, 13), {"type": "BoxCollider", "size": [62, 12]}],
              position=(LANE_X, SHOOT[1] + 58)),
         ball(),
         special_bonus()]
    ), position=PLAYFIELD_POS, scale=[PLAYFIELD_SCALE, PLAYFIELD_SCALE, 1])

    start_group = node("Start", [], children=[
        node("Start", [sprite("button_green", 300, 110, 30), button(on_click=[bind(M, "UI_Main", "GameStart")])],
             children=[node("Label", [label("", 34, 32, 290, 60, outline=True)])], position=(60, -300)),
        node("Menu", [], children=menu_items, position=(0, -455)),
    ])

    game_panel = node("GamePanel", [], children=[
        round_button("InsertPoint", "button_round_red", -110, -330,
                     [bind(M, "UI_Main", "InsertPoint", f"{M}/GamePanel/InsertPoint")], "Bet",
                     comps=[{"type": "InsertPress"}, key_tap("Space")],
                     children=[node("Ball", [sprite("ball", 40, 40, 33),
                                             {"type": "TweenPosition", "enabled": False, "from": [0, 20, 0],
                                              "to": [0, 90, 0], "duration": 0.35, "method": "EaseOut"},
                                             {"type": "TweenAlpha", "enabled": False, "from": 1, "to": 0,
                                              "duration": 0.35}], active=False)]),
        round_button("Stop", "button_round_yellow", 60, -330, [bind(M, "UI_Main", "ClickStop")], "Label",
                     comps=[tween_pulse, key_tap("Enter")]),
        node("Close", [sprite("button_purple", 150, 70, 30), button(on_click=[bind(M, "UI_Main", "GameClose")]),
                       key_tap("C")],
             children=[node("Label", [label("", 24, 32, 150, 40, outline=True)])], position=(250, -295)),
        node("Help", [sprite("button_orange", 150, 70, 30), button(on_click=[bind(M, "UI_Main", "ClickHelp")])],
             children=[node("Label", [label("", 24, 32, 150, 40, outline=True)])], position=(250, -375)),
    ])
    # The bet buttons repeat while held: press and release go to InsertPress.
    ins = game_panel["children"][0]["components"][1]
    ins["onPress"] = [bind(f"{M}/GamePanel/InsertPoint", "InsertPress", "Press")]
    ins["onRelease"] = [bind(f"{M}/GamePanel/InsertPoint", "InsertPress", "Release")]

    return node("Main", [{
        "type": "UI_Main",
        "_cpPoint": f"{M}/Info/Balance", "_passPoint": f"{M}/Info/Bet", "_StopBt": f"{M}/GamePanel/Stop",
        "lightManager": f"{M}/Playfield/LightGrid", "_ballWall": f"{M}/Playfield/BallWall",
        "_ball": f"{M}/Playfield/Ball", "_ballRig": f"{M}/Playfield/Ball", "_shootPoint": f"{M}/Playfield/ShootPoint",
        "_joyStick": f"{M}/Plunger", "_money": f"{M}/Top/Money/Label", "_ticket": f"{M}/Top/Ticket/Label",
        "_gStart": f"{M}/Start", "_gClose": f"{M}/GamePanel/Close", "_GamePanel": f"{M}/GamePanel",
        "_score": f"{M}/Top/Score", "_rateStr": f"{M}/Info/Rate",
        "_collect_percent": f"{M}/Start/Menu/Collect/Percent", "_stage_percent": f"{M}/Start/Menu/Stage/Percent",
        "_stageGroup": f"{M}/Playfield/StageGroup", "_collect": f"{M}/Shelf/Dolls",
    }], children=[
        node("Background", [sprite("background", 720, 1280, -100, extendToEdges=True)]),
        top, playfield, info, plunger(), start_group, game_panel,
        # The video offer (coins for a video) beside the counters, between the
        # high score and the board's frame: it shows on the menu and in a round
        # alike, and there it covers neither the Start button nor Cash Out.
        node("Video", [sprite("icon_video", 72, 72, 30), button(on_click=[bind(M, "UI_Main", "CkickAdBt")])],
             position=(300, 507), active=False),
        node("Shelf", [sprite("shelf", 720, 120, 24)], children=[node("Dolls", [], children=shelf_children)],
             position=(0, -575)),
    ])


INK = "#2A1B47"  # the art's dark text colour, for text on the cream windows
PLATE_TEXT = "#FFF6E0"  # light text on the dark plates


def overlay():
    C = "UIRoot/Common"
    dim = lambda depth: node("Dim", [sprite("panel_cell", 720, 1280, depth, color="#00000099", extendToEdges=True),
                                     button()])
    float_hint = node("FloatHint", [], children=[
        node("Pivot", [
            {"type": "TweenPosition", "enabled": False, "from": [0, 0, 0], "to": [0, 140, 0], "duration": 1.4,
             "method": "EaseOut"},
            {"type": "TweenAlpha", "enabled": False, "from": 1, "to": 0, "delay": 1.0, "duration": 0.5},
            {"type": "Panel"},
        ], children=[
            # An opaque dark plate and an outline: the hint reads over any art.
            node("Back", [sprite("solid_plate", 600, 80, 200)]),
            node("Label", [label("", 30, 201, 570, 66, outline=True)]),
        ]),
    ], position=(0, 120), active=False)
    price = node("PriceHint", [], children=[
        node("Pivot", [{"type": "TweenScale", "enabled": False, "from": [0.2, 0.2, 1], "to": [1, 1, 1],
                        "duration": 0.25, "method": "EaseOut"}], children=[
            node("Back", [sprite("panel", 420, 230, 190)]),
            node("Label", [label("", 44, 191, 400, 60, color="#FFE36E", outline=True)], position=(0, 60)),
            # The caption ("4 x 2 = ") ends at x = 30 and the count starts at 44:
            # the pair stays about centred from "2 x 1 = 2" to "10 x 10 = 100".
            node("Counter", [label("", 32, 191, 300, 50, align="Right", color=INK)], position=(-120, -30)),
            node("Counter2", [label("0", 44, 191, 160, 60, align="Left", color="#7CFF8A", outline=True),
                              {"type": "TweenCount", "enabled": False, "uiText": f"{C}/PriceHint/Pivot/Counter2",
                               "duration": 0.8}], position=(124, -30)),
        ]),
    ], position=(0, 260), active=False)
    big = node("BigPrice", [], children=[
        node("Pivot", [], children=[
            # A tap anywhere closes it once the count is done; Enter, Space and
            # Escape are that tap (or Escape would ask to exit the game over it).
            node("Back", [sprite("panel_cell", 720, 1280, 180, color="#00000099", extendToEdges=True), button(),
                          key_tap("Enter"), key_tap("Space"), key_tap("Back")]),
            node("Pic", [sprite("glow", 520, 520, 181, color="#FFD24AC0"),
                         {"type": "TweenScale", "enabled": False, "from": [0.3, 0.3, 1], "to": [1, 1, 1],
                          "duration": 0.4, "method": "BounceOut"}], position=(0, 80)),
            node("Label", [label("", 64, 183, 600, 90, color="#FFE36E", outline=True)], position=(0, 190)),
            # As on the payout hint: the caption ends at x = 30, the count starts at 46.
            node("Counter", [label("", 40, 183, 320, 60, align="Right", outline=True)], position=(-130, 60)),
            node("Counter2", [label("0", 64, 183, 260, 90, align="Left", color="#7CFF8A", outline=True),
                              {"type": "TweenCount", "enabled": False, "uiText": f"{C}/BigPrice/Pivot/Counter2",
                               "duration": 2, "delay": 0.4}], position=(176, 60)),
        ]),
    ], active=False)
    confirm = node("ConfirmWindow", [], children=[
        dim(210),
        node("Pivot", [], children=[
            node("Back", [sprite("panel", 560, 340, 211), button()]),
            # The question sits on a dark plate inside the cream window: the
            # questions colour their numbers and whole sentences yellow, which
            # vanishes on cream, and an outline smears the Chinese strokes at
            # this size. Light text reads on the plate; so does every tag colour.
            node("Plate", [sprite("solid_plate", 510, 190, 212)], position=(0, 50)),
            node("Label", [label("", 30, 213, 480, 170, color=PLATE_TEXT)], position=(0, 50)),
            # Y and N answer; the back key is No.
            node("Yes", [sprite("button_green", 200, 84, 213), button(on_click=[bind(C, "UI_Common", "ClickYes")]),
                         key_tap("Y")],
                 children=[node("Label", [label("", 30, 214, 190, 60, outline=True)])], position=(-120, -100)),
            node("No", [sprite("button_red", 200, 84, 213), button(on_click=[bind(C, "UI_Common", "ClickNo")]),
                        key_tap("N"), key_tap("Back")],
                 children=[node("Label", [label("", 30, 214, 190, 60, outline=True)])], position=(120, -100)),
        ]),
    ], active=False)
    got = node("GetItemHint", [], children=[
        node("Pivot", [], children=[
            node("Back", [sprite("panel", 420, 300, 220),
                          button(on_click=[bind(C, "UI_Common", "DisableSelf", f"{C}/GetItemHint")]),
                          key_tap("Back")]),
            node("Pic", [sprite("ticket", 120, 120, 221),
                         {"type": "TweenScale", "enabled": False, "from": [0.2, 0.2, 1], "to": [1, 1, 1],
                          "duration": 0.3, "method": "BounceOut"}], position=(0, 15)),
            node("Counter", [label("", 40, 222, 300, 60, color="#7CFF8A", outline=True)], position=(0, -82)),
            # Clear of the window's frame (its top 30 pixels).
            node("Label", [label("", 34, 222, 360, 50, color="#FFE36E", outline=True)], position=(0, 94)),
        ]),
    ], position=(0, 100), active=False)
    return node("Common", [{"type": "UI_Common", "GlobalTweenScale": f"{C}/PulseTemplate"}], children=[
        # The press pulse every tapped item plays: up and back in 0.18 s.
        node("PulseTemplate", [{"type": "TweenScale", "enabled": False, "from": [1, 1, 1], "to": [1.15, 1.15, 1],
                                "duration": 0.18, "animationCurve": [[0, 0, 0, 4], [0.5, 1, 0, 0], [1, 0, -4, 0]]}]),
        float_hint, price, big, confirm, got,
    ])


def main_scene():
    return node("Game", [], children=[
        node("GameMain", [{"type": "GameMain", "_UIRoot": "UIRoot/Panels",
                           "_StageTemplates": [f"@Stage/{n}" for n in range(1, 9)]},
                          {"type": "SoundManager"}]),
        node("UIRoot", [{"type": "UIRoot", "manualHeight": 1280}, {"type": "UICamera"}], children=[
            main_screen(),
            node("Panels", []),
            overlay(),
            update_strip.update_strip(node, sprite, label),
            # The keyboard's and the controller's focus ring, over everything.
            node("Focus", [{"type": "FocusNavigator"}]),
        ]),
    ])


# ---------------------------------------------------------------------------
# Stages.

def pin(x, y):
    return node("dot", [{"type": "CircleCollider", "radius": PIN_RADIUS, "friction": 0.1, "restitution": 0.35},
                        sprite("pin", 22, 22, 5)], position=(x, y))


def in_field(x, y):
    """Pins keep 44 board units (a ball and a margin) from every wall, so a
    ball can never rest wedged between a pin and a wall."""
    clear = PIN_RADIUS + 2 * BALL_RADIUS + 10
    if x < LANE_RIGHT + clear or x > RIGHT - clear:
        return False
    if y < FIELD_BOTTOM or y > FIELD_TOP:
        return False
    r_top = 200.0
    cy = TOP - r_top
    for cx in (LEFT + r_top, RIGHT - r_top):
        outside = x < cx if cx < 0 else x > cx
        if y > cy and outside and math.hypot(x - cx, y - cy) > r_top - clear:
            return False
    return TOP - y > clear


def spaced(points, min_gap=58.0):
    """Drops points closer than min_gap to an earlier one, so the ball (28
    across) never wedges between two pins (6 each): 58 leaves 18 to spare."""
    kept = []
    for p in points:
        if all(math.hypot(p[0] - q[0], p[1] - q[1]) >= min_gap for q in kept):
            kept.append(p)
    return kept


def pattern_grid(rows, dx, dy, stagger=True, x0=-432.0, y0=FIELD_BOTTOM):
    pts = []
    for r in range(rows):
        off = dx / 2 if stagger and r % 2 else 0
        y = y0 + r * dy
        x = x0 + off
        while x < RIGHT:
            pts.append((x, y))
            x += dx
    return pts


def pattern_diamonds():
    pts = []
    for cy in (-60, 130, 320):
        for cx in (-360, -150, 60, 270, 460):
            for k in range(4):
                a = math.radians(90 * k + (45 if (cy // 10) % 2 else 0))
                pts.append((cx + 55 * math.cos(a), cy + 55 * math.sin(a)))
    pts += pattern_grid(2, 66, 60, x0=-420)
    return pts


def pattern_funnels():
    pts = []
    for cy, cxs in ((380, (-260, 60, 380)), (180, (-400, -100, 200, 470)), (-20, (-260, 60, 380))):
        for cx in cxs:
            for k in range(-3, 4):
                if k == 0:
                    continue
                pts.append((cx + k * 40, cy + abs(k) * 34))
    pts += pattern_grid(2, 66, 60, x0=-430)
    return pts


def pattern_stars(seed):
    rng = random.Random(seed)
    pts = []
    centers = [(-330, 330), (-60, 380), (230, 330), (450, 200), (-400, 100), (-120, 150), (170, 120),
               (-250, -60), (40, -40), (330, -60)]
    for cx, cy in centers:
        for k in range(5):
            a = math.radians(90 + 72 * k + rng.uniform(-5, 5))
            pts.append((cx + 62 * math.cos(a), cy + 62 * math.sin(a)))
    pts += pattern_grid(2, 70, 60, x0=-420)
    return pts


def pattern_arcs():
    pts = []
    for i, cy in enumerate((-60, 100, 250, 400)):
        for k in range(16):
            x = -440 + k * 64 + (32 if i % 2 else 0)
            y = cy + 40 * math.sin(k * 0.7 + i)
            pts.append((x, y))
    return pts


def pattern_spiral():
    pts = []
    for arm in range(3):
        for k in range(26):
            a = math.radians(arm * 120 + k * 24)
            r = 40 + k * 14
            pts.append((40 + r * math.cos(a), 140 + r * math.sin(a) * 0.85))
    pts += pattern_grid(2, 68, 60, x0=-430)
    return pts


def pattern_zigzag():
    pts = []
    for r in range(9):
        y = FIELD_BOTTOM + r * 62
        for k in range(17):
            x = -440 + k * 60 + (30 if r % 2 else 0) + 18 * math.sin(r)
            pts.append((x, y))
    return pts


def pusher(name, x, y, direction, speed):
    """A pusher volume at board (x, y) that sends the ball along `direction`.

    The game takes its push direction from (forward - position) in world
    units, so the forward axis is turned until that difference points where
    the board wants the ball to go."""
    px, py = board_to_world(x, y)
    dl = math.hypot(*direction)
    dx, dy = direction[0] / dl, direction[1] / dl
    # Solve |p + t d| = 1 for t > 0: forward = p + t d.
    b = 2 * (px * dx + py * dy)
    c = px * px + py * py - 1
    t = (-b + math.sqrt(b * b - 4 * c)) / 2
    fx, fy = px + t * dx, py + t * dy
    rotation = math.degrees(math.atan2(-fx, fy))  # the local up axis turned onto forward
    return node(name, [
        {"type": "BoxCollider", "isTrigger": True, "size": [70, 70]},
        {"type": "PushForce", "f": speed},
    ], children=[node("Art", [sprite("sparkle", 70, 70, 4, color="#9BE7FFB0")])], position=(x, y), rotation=rotation)


STAGES = {
    1: ("Fun Plaza", lambda: pattern_grid(10, 64, 56), []),
    2: ("Candy Factory", pattern_diamonds, []),
    3: ("Bargain Bazaar", pattern_funnels, []),
    4: ("Starlight Sky", lambda: pattern_stars(4), []),
    5: ("Undersea Park", lambda: pattern_grid(8, 70, 64),
        [("PusherL", -330, 250, (1, 0.35), 1.2), ("PusherR", 380, 90, (-1, 0.3), 1.2)]),
    6: ("Volcano Quest", pattern_zigzag, [("PusherUp", 60, 20, (0.15, 1), 1.6)]),
    7: ("Rainbow Castle", pattern_arcs, []),
    8: ("Dream Galaxy", pattern_spiral,
         [("PusherA", -380, 330, (1, -0.2), 1.1), ("PusherB", 420, -40, (-0.6, 1), 1.4)]),
}


def stage(n):
    name, pattern, pushers = STAGES[n]
    pusher_nodes = [pusher(*p) for p in pushers]
    blocked = [(p[1], p[2]) for p in pushers]
    pts = [p for p in spaced(pattern()) if in_field(*p)
           and all(math.hypot(p[0] - bx, p[1] - by) > 75 for bx, by in blocked)]
    return node(f"Stage{n}", [{"type": "StageEffects", "ID": n}], children=[
        node("Board", [sprite(f"board_{n}", 1080, 1000, -10)], position=(0, (TOP + FLOOR_LANE_Y) / 2 + 10)),
        node("Pins", [{"type": "DotGroup", "OverriderPhysicMat": True}], children=[pin(x, y) for x, y in pts]),
        node("Pushers", [], children=pusher_nodes),
    ])


OUT = ASSETS  # where write() puts the files: assets/, or --out


def write(path, data):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def add_feedback(scene):
    """What the player sees and hears around the rules: the effects layer and
    the machine's lights on the main screen (last in its scene order, so
    they draw over what shares their depth), its shake, the mute mark, the
    buttons' feel, and the one window motion on every window."""
    ui_root = next(c for c in scene["children"] if c["name"] == "UIRoot")
    game_main = next(c for c in scene["children"] if c["name"] == "GameMain")
    game_main["components"].append({"type": "ButtonFeel"})
    sound = next(c for c in game_main["components"] if c["type"] == "SoundManager")
    sound["_muteMark"] = f"{M}/Mute"
    main = next(c for c in ui_root["children"] if c["name"] == "Main")
    # The whole screen shakes, windows and all, inside the window's frame;
    # a window that has just closed is drawn going away under the same shake.
    ui_root["components"].append({"type": "ViewOffset"})
    ui_root["components"].append({"type": "ClosingWindows"})
    main["children"].append(node("Mute", [sprite("icon_mute", 52, 52, 35)], position=(-320, 507), active=False))
    main["children"].append(node("Fx", [
        {"type": "EffectLayer", "shakeTarget": "UIRoot", "ball": f"{M}/Playfield/Ball", "coinTarget": f"{M}/Info/Balance",
         "betDisplay": f"{M}/Info/Bet"},
        {"type": "MachineLights", "lights": f"{M}/Playfield/LightGrid", "startButton": f"{M}/Start/Start",
         "betButton": f"{M}/GamePanel/InsertPoint", "stopLabel": f"{M}/GamePanel/Stop/Label"},
    ]))
    common = next(c for c in ui_root["children"] if c["name"] == "Common")
    for window in common["children"]:
        if window["name"] not in ("ConfirmWindow", "GetItemHint", "CheckCoin", "Offline", "ChangeWindow"):
            continue
        pivot = next(c for c in window["children"] if c["name"] == "Pivot")
        pivot.setdefault("components", []).append({"type": "WindowMotion"})
    # The big prize and the tutorial open with motions of their own (the
    # prize's bounce, each card's pop) and sounds of their own: they only
    # close with the one motion.
    big = next(c for c in common["children"] if c["name"] == "BigPrice")
    big_pivot = next(c for c in big["children"] if c["name"] == "Pivot")
    big_pivot.setdefault("components", []).append({"type": "WindowMotion", "grow": False, "sounds": False})
    tutorial = next(c for c in common["children"] if c["name"] == "HowToPlay")
    tutorial["components"].append({"type": "WindowMotion", "grow": False, "sounds": False})
    return scene


def main():
    global OUT
    parser = argparse.ArgumentParser(description="Writes the scenes and panels under assets/.")
    parser.add_argument("--out", default=ASSETS, help="the folder to write them under instead of assets/")
    OUT = parser.parse_args().out
    write("scenes/main.json", add_feedback(menu_panels.add_overlay_windows(
        coin_loop_scenes.extend_main_scene(main_scene()))))
    for n in STAGES:
        write(f"Stage/{n}.json", stage(n))
    menu_panels.write_panels(write, list(STAGES))


if __name__ == "__main__":
    main()
