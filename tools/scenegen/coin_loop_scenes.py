"""The coin loop's part of the main scene: the advertising manager and its
stand-in services (the video panel and the banner strip), the free-coin
window, the offline reward window and the tutorial, the routine host.

make_scenes.py builds the main scene and hands it to extend_main_scene,
which adds these nodes in place. Coordinates are design pixels (720 x 1280,
origin at the centre, y up), as everywhere under the UI root.
"""

INK = "#2A1B47"   # dark text on the cream windows
GOLD = "#FFE36E"
C = "UIRoot/Common"

# Where the banner strip sits: on the wooden shelf at the bottom, under the
# dolls that stand on it (the shelf is drawn at depth 24, the dolls at 26).
# Its "AD" tag stands in front of the dolls: a player must always see that
# the strip is an advert, even with a full shelf.
BANNER_BOTTOM_Y = -612
BANNER_TOP_Y = 560
BANNER_DEPTH = 25
BANNER_TAG_DEPTH = 27

# The tutorial's pictures, one per step (texts 10115 onward).
TUTORIAL_PICTURES = ["tutorial_insert", "tutorial_bet", "tutorial_stop", "tutorial_plunger", "tutorial_cashout"]


def _helpers():
    # Imported here: make_scenes imports this module at its top.
    import make_scenes
    return make_scenes


def _dim(ms, depth, color="#000000A0", size=(720, 1280)):
    # A full-screen shade that also takes the taps meant for what lies under it.
    return ms.node("Dim", [ms.sprite("panel_cell", size[0], size[1], depth, color=color, extendToEdges=True),
                           ms.button()])


def free_coin_window(ms):
    P = f"{C}/CheckCoin"
    d = 150
    return ms.node("CheckCoin", [
        {"type": "CheckCoin", "_money": f"{P}/Pivot/Money", "_time": f"{P}/Pivot/Time"},
    ], children=[
        _dim(ms, d),
        ms.node("Pivot", [], children=[
            ms.node("Back", [ms.sprite("panel", 540, 560, d + 1), ms.button()]),
            ms.node("Header", [ms.sprite("panel_header", 420, 96, d + 2)], position=(0, 262)),
            ms.node("Title", [ms.label("", 36, d + 3, 380, 60, outline=True)], position=(0, 268)),
            ms.node("Icon", [ms.sprite("coin_clock", 128, 128, d + 2)], position=(-110, 130)),
            ms.node("Money", [ms.label("", 52, d + 3, 220, 70, align="Left", color=INK)], position=(60, 130)),
            ms.node("Next", [ms.label("", 30, d + 3, 460, 50, color=INK)], position=(0, 30)),
            ms.node("TimePlate", [ms.sprite("hint_plate", 280, 96, d + 2)], position=(0, -40)),
            # Spaced out, so the paused "- -:- -" reads as two dashes a side of
            # the colon rather than one run of strokes.
            ms.node("Time", [ms.label("", 56, d + 3, 260, 80, color=GOLD, letter_spacing=0.08)],
                    position=(0, -40)),
            ms.node("Video", [ms.sprite("button_blue", 320, 100, d + 2),
                              ms.button(on_click=[ms.bind(P, "CheckCoin", "ClickVideo")])], children=[
                ms.node("Icon", [ms.sprite("icon_video", 72, 72, d + 3)], position=(-110, 4)),
                ms.node("Label", [ms.label("", 32, d + 4, 220, 60, outline=True)], position=(30, 0)),
            ], position=(0, -170)),
            ms.node("Close", [ms.sprite("button_close", 84, 84, d + 4),
                              ms.button(on_click=[ms.bind(P, "CheckCoin", "Close")]), ms.key_tap("Back")],
                    position=(240, 250)),
        ]),
    ], position=(0, 40), active=False)


def offline_window(ms):
    P = f"{C}/Offline"
    d = 160
    return ms.node("Offline", [{"type": "UI_Offline"}], children=[
        _dim(ms, d),
        ms.node("Pivot", [], children=[
            ms.node("Back", [ms.sprite("panel", 520, 520, d + 1), ms.button()]),
            ms.node("Moon", [ms.sprite("offline_moon", 240, 176, d + 2)], position=(0, 130)),
            ms.node("Label", [ms.label("", 30, d + 3, 460, 110, color=INK)], position=(0, -5)),
            ms.node("Coin", [ms.sprite("icon_16", 80, 80, d + 2)], position=(-70, -100)),
            ms.node("Counter", [ms.label("", 56, d + 3, 200, 80, align="Left", color=GOLD, outline=True)],
                    position=(75, -100)),
            ms.node("Collect", [ms.sprite("button_green", 260, 90, d + 2),
                                ms.button(on_click=[ms.bind(P, "UI_Offline", "Close")]), ms.key_tap("Back")],
                    children=[
                ms.node("Label", [ms.label("", 34, d + 3, 240, 60, outline=True)]),
            ], position=(0, -195)),
        ]),
    ], position=(0, 40), active=False)


def tutorial(ms):
    """The steps are the tutorial node's direct children. Each step's card is
    the control that leads on: it is named after the next step's index, so
    a tap hides it and plays the next. The last step closes instead."""
    P = f"{C}/HowToPlay"
    d = 170
    steps = []
    count = len(TUTORIAL_PICTURES)
    for i, picture in enumerate(TUTORIAL_PICTURES):
        last = i == count - 1
        name = "Last" if last else str(i + 1)
        comps = [
            # The entrance: the card grows in.
            {"type": "TweenScale", "enabled": False, "from": [0.85, 0.85, 1], "to": [1, 1, 1], "duration": 0.25,
             "method": "EaseOut"},
            ms.sprite("panel_cell", 800, 1400, d, color="#000000A8", extendToEdges=True),
        ]
        if last:
            comps.append(ms.button())
        else:
            comps.append(ms.button(on_click=[ms.bind(P, "HowToPlay", "ClickNext", f"{P}/{name}")]))
            # "Press any key or tap": every key turns the card.
            comps.append(ms.key_tap("Any"))
        children = [
            ms.node("Card", [ms.sprite("panel", 620, 800, d + 1)], position=(0, 20)),
            ms.node("Header", [ms.sprite("panel_header", 420, 96, d + 2)], position=(0, 410)),
            ms.node("Title", [ms.label("", 36, d + 3, 380, 60, outline=True)], position=(0, 416)),
            ms.node("Page", [ms.label(f"{i + 1} / {count}", 26, d + 3, 120, 40, color=INK)], position=(0, 330)),
            ms.node("Picture", [ms.sprite(picture, 528, 352, d + 2)], position=(0, 130)),
            # The last step keeps room below its text for the desktop keys.
            ms.node("Label", [ms.label("", 28, d + 3, 570, 150 if last else 190, color=INK)],
                    position=(0, -128 if last else -155)),
        ]
        if last:
            children.append(ms.node("Keys", [ms.label("", 22, d + 3, 560, 56, color="#5B3FD0")], position=(0, -224)))
            children.append(ms.node("Done", [ms.sprite("button_green", 280, 96, d + 3),
                                             ms.button(on_click=[ms.bind(P, "HowToPlay", "Close")]),
                                             ms.key_tap("Enter"), ms.key_tap("Space"), ms.key_tap("Back")],
                                    children=[
                ms.node("Label", [ms.label("", 34, d + 4, 260, 60, outline=True)]),
            ], position=(0, -300)))
        else:
            children.append(ms.node("Tap", [ms.label("", 28, d + 3, 400, 44, color="#7A5AF0")], position=(-20, -300)))
            children.append(ms.node("Hand", [ms.sprite("hand_pointer", 84, 84, d + 3)], position=(200, -310)))
        steps.append(ms.node(name, comps, children=children, active=False))
    return ms.node("HowToPlay", [{"type": "HowToPlay"}], children=steps, active=False)


def ad_video(ms):
    """The stand-in's video: full screen, above everything, with the advert,
    its countdown and a button that closes it early."""
    P = "UIRoot/AdVideo"
    d = 400
    return ms.node("AdVideo", [
        {"type": "StandInVideoAd", "_panel": f"{P}/Panel", "_countdown": f"{P}/Panel/Count",
         "_caption": f"{P}/Panel/Caption", "_tag": f"{P}/Panel/Tag/Label", "_skipLabel": f"{P}/Panel/Skip/Label"},
    ], children=[
        ms.node("Panel", [], children=[
            _dim(ms, d, color="#0B0820F4"),
            ms.node("Screen", [ms.sprite("ad_video_screen", 640, 400, d + 1)], position=(0, 150)),
            # Something moves on the screen while the advert plays.
            ms.node("Shine", [ms.sprite("glow", 200, 200, d + 2, color="#FFE9A080"),
                              {"type": "TweenScale", "from": [0.7, 0.7, 1], "to": [1.2, 1.2, 1], "duration": 0.8,
                               "style": "PingPong", "method": "EaseInOut"}], position=(150, 160)),
            ms.node("Tag", [ms.sprite("button_yellow", 120, 56, d + 3)], children=[
                ms.node("Label", [ms.label("", 28, d + 4, 110, 44, color=INK)]),
            ], position=(-235, 290)),
            ms.node("Dial", [ms.sprite("ad_countdown", 170, 170, d + 1)], position=(0, -170)),
            ms.node("Count", [ms.label("", 76, d + 2, 160, 100, color=GOLD, outline=True)], position=(0, -170)),
            ms.node("Caption", [ms.label("", 34, d + 2, 560, 60, outline=True)], position=(0, -300)),
            ms.node("Skip", [ms.sprite("button_purple", 190, 76, d + 2),
                             ms.button(on_click=[ms.bind(P, "StandInVideoAd", "ClickClose")])], children=[
                ms.node("Label", [ms.label("", 30, d + 3, 170, 50, outline=True)]),
            ], position=(240, 560)),
        ], active=False),
    ])


def ad_banner(ms):
    P = "UIRoot/AdBanner"
    return ms.node("AdBanner", [
        {"type": "StandInBanner", "_strip": f"{P}/Strip", "_label": f"{P}/Strip/Label", "_tag": f"{P}/Strip/Tag/Label",
         "TopY": BANNER_TOP_Y, "BottomY": BANNER_BOTTOM_Y},
    ], children=[
        ms.node("Strip", [ms.sprite("ad_banner", 660, 52, BANNER_DEPTH)], children=[
            ms.node("Tag", [ms.sprite("button_yellow", 64, 34, BANNER_TAG_DEPTH)], children=[
                ms.node("Label", [ms.label("", 20, BANNER_TAG_DEPTH + 1, 60, 30, color=INK)]),
            ], position=(-250, 0)),
            ms.node("Label", [ms.label("", 24, BANNER_DEPTH, 520, 40, outline=True)], position=(30, 0)),
        ], position=(0, BANNER_BOTTOM_Y), active=False),
    ])


def _child(n, name):
    for c in n.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(f"{n['name']} has no child {name}")


def extend_main_scene(scene):
    """Adds the coin loop to the main scene made by make_scenes.main_scene()."""
    ms = _helpers()
    scene["children"].append(ms.node("CorutineInstance", [{"type": "CorutineInstance"}]))
    scene["children"].append(ms.node("ADManager", [
        {"type": "ADManager", "position": "Bottom", "_standInVideo": "UIRoot/AdVideo",
         "_standInBanner": "UIRoot/AdBanner"}]))
    ui_root = _child(scene, "UIRoot")
    common = _child(ui_root, "Common")
    overlay = common["components"][0]
    overlay["_offline"] = f"{C}/Offline"
    overlay["howToPlay"] = f"{C}/HowToPlay"
    common["children"] += [free_coin_window(ms), offline_window(ms), tutorial(ms)]
    # The banner goes beside the main screen (it is drawn by depth), the video last, over everything.
    ui_root["children"].insert(1, ad_banner(ms))
    ui_root["children"].append(ad_video(ms))
    return scene
