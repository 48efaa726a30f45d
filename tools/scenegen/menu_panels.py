"""The menu panels' templates (assets/UIPanel/<PanelName>.json) and the ticket
exchange window of the overlay. make_scenes.py calls write_panels() and
add_overlay_windows(); see docs/menus.md for what each panel does.

Coordinates are design pixels (720 x 1280, origin at the centre, y up), as
under the UI root. References and bindings in a panel are paths from the
panel's own root (the copy's paths are remapped when the panel is made); in
the main scene they are paths from the scene's root.

Depths: the main screen draws up to 40; a panel's root Panel adds 100 to
everything in it; the exchange window adds 150; the overlay's hints start at
190 and its confirm window at 210, so a question always comes out on top.
"""
import make_scenes as ms

node, sprite, label, button, bind, key_tap = ms.node, ms.sprite, ms.label, ms.button, ms.bind, ms.key_tap
INK = ms.INK

PANEL_DEPTH = 100
EXCHANGE_DEPTH = 150
GOLD = "#FFE36E"

# The visible frame of the long lists, and how far down the screen it sits.
LIST_SIZE = (640, 960)
LIST_Y = -70

# Doll grid: four to a row. A tap picks the first doll within 96 pixels
# (0.15 world units) of it on both axes, so cells 160 apart overlap by 16
# pixels at their shared edge, which the earlier cell takes.
DOLL_COLUMNS = 4
DOLL_CELL = (160, 196)

STAGE_CELL_HEIGHT = 156


def dim(depth=0, on_click=None, keys=()):
    """The dark veil over what is behind; its button keeps touches from reaching it
    (and, with `keys`, those keys tap it)."""
    return node("Dim", [sprite("panel_cell", 720, 1280, depth, color="#000000A0", extendToEdges=True),
                        button(on_click=on_click)] + [key_tap(k) for k in keys])


def frame(panel, title_y=555):
    """Back plate, title ribbon with the title label "Label", and the close control.
    The plate covers nearly the whole screen, so the veil behind it is only a
    touch blocker: a full-screen translucent layer would double what the
    software renderer (screenshots) has to blend for every frame."""
    return [
        node("Dim", [button(size=[720, 1280])]),
        node("Back", [sprite("panel", 690, 1210, 1)], position=(0, -20)),
        node("Header", [sprite("panel_header", 470, 96, 2)], position=(0, title_y)),
        node("Label", [label("", 38, 4, 400, 60, outline=True)], position=(0, title_y + 6)),
        node("Close", [sprite("button_close", 84, 84, 4), button(on_click=[bind("", panel, "Close")]),
                       key_tap("Back")],
             position=(300, title_y + 10)),
    ]


def ticket_plate(y=470):
    return node("Ticket", [sprite("hint_plate", 240, 64, 3)], children=[
        node("Icon", [sprite("ticket", 56, 56, 4)], position=(-82, 0)),
        node("Value", [label("", 30, 5, 160, 50, align="Left", outline=True)], position=(28, 0)),
    ], position=(-190, y))


def scroll(grid, on_tap=None):
    """A scroll view of LIST_SIZE whose content holds `grid` (a node)."""
    comp = {"type": "ScrollView", "content": "Scroll/Content", "size": list(LIST_SIZE), "padding": 14}
    if on_tap:
        comp["onTap"] = on_tap
    # The well behind the list is a sibling: the frame would cut its rim.
    well = node("Well", [sprite("panel_cell", LIST_SIZE[0] + 16, LIST_SIZE[1] + 16, 5, color="#F4E6CF")],
                position=(0, LIST_Y))
    return [well, node("Scroll", [comp, {"type": "Button", "size": list(LIST_SIZE)}],
                       children=[node("Content", [], children=[grid])], position=(0, LIST_Y))]


# ---------------------------------------------------------------------------
# Doll collection.

def dolls_panel():
    g = "Scroll/Content/Grid"
    cell = node("Cell", [
        {"type": "DollItem", "_pic": f"{g}/Cell/Pic", "_price": f"{g}/Cell/Price"},
        # The list picks the cell by where it is tapped; the keys reach it here.
        {"type": "Focusable", "size": [150, 184]},
    ], children=[
        node("Plate", [sprite("panel_cell", 150, 184, 10)]),
        node("Pic", [sprite("doll_01", 124, 124, 12)], position=(0, 18)),
        node("Price", [label("", 24, 13, 146, 36, color=INK)], position=(0, -70)),
    ])
    first_x = -DOLL_CELL[0] * (DOLL_COLUMNS - 1) / 2
    first_y = LIST_SIZE[1] / 2 - DOLL_CELL[1] / 2 - 4
    grid = node("Grid", [{"type": "Grid", "arrangement": "Horizontal", "cellWidth": DOLL_CELL[0],
                          "cellHeight": DOLL_CELL[1], "maxPerLine": DOLL_COLUMNS}],
                children=[cell], position=(first_x, first_y))
    # The doll's large view opens with its picture's pop; it closes with the
    # one window motion.
    hint = node("Hint", [{"type": "WindowMotion", "grow": False, "sounds": False}], children=[
        dim(40, on_click=[bind("", "UI_Dolls", "CloseHint")], keys=["Back"]),
        node("Back", [sprite("panel", 560, 700, 41)], position=(0, 20)),
        node("Glow", [sprite("glow", 420, 420, 42, color="#FFE9A0C0")], position=(0, 60)),
        node("Pic", [sprite("doll_01", 330, 330, 43),
                     {"type": "TweenScale", "enabled": False, "from": [0.3, 0.3, 1], "to": [1, 1, 1],
                      "duration": 0.35, "method": "BounceOut"}], position=(0, 60)),
        node("Name", [label("", 40, 44, 500, 60, color=INK)], position=(0, 300)),
        node("Text", [label("", 26, 44, 500, 110, color=INK)], position=(0, -210)),
    ], active=False)
    return node("UI_Dolls", [{"type": "Panel", "depth": PANEL_DEPTH},
                             {"type": "UI_Dolls", "_Grid": g, "_scroll": "Scroll"}],
                children=frame("UI_Dolls") + [
                    ticket_plate(),
                ] + scroll(grid, on_tap=[bind("", "UI_Dolls", "OnPanelClick")]) + [hint])


# ---------------------------------------------------------------------------
# Stage select.

def stage_cell(n):
    c = f"Scroll/Content/Grid/Stage{n}"
    return node(f"Stage{n}", [
        sprite("hint_plate", 620, STAGE_CELL_HEIGHT - 8, 10),
        button(on_click=[bind(c, "StageItem", "ClickItem")]),
        {"type": "StageItem", "_pic": f"{c}/Icon", "_name": f"{c}/Name", "_dis": f"{c}/Dis",
         "_ticket": f"{c}/Ticket/Price", "_lock": f"{c}/Lock", "_videoText": f"{c}/Video/Label", "Dot": f"{c}/Dot"},
    ], children=[
        node("Icon", [sprite(f"icon_{20 + n}", 112, 112, 12)], position=(-240, 0)),
        node("Dot", [sprite("stage_current", 50, 50, 14)], position=(-200, 44), active=False),
        node("Name", [label("", 30, 13, 270, 44, align="Left", color=GOLD, outline=True)], position=(-40, 38)),
        node("Dis", [label("", 21, 13, 270, 66, align="Left")], position=(-40, -22)),
        node("Ticket", [sprite("button_yellow", 164, 62, 12), button(on_click=[bind(c, "StageItem", "ClickTicket")])],
             children=[node("Icon", [sprite("ticket", 40, 40, 13)], position=(-52, 2)),
                       node("Price", [label("", 26, 14, 100, 40, align="Left", outline=True)], position=(38, 2))],
             position=(210, 34)),
        node("Video", [sprite("button_blue", 164, 62, 12), button(on_click=[bind(c, "StageItem", "ClickVideo")])],
             children=[node("Label", [label("", 20, 14, 150, 50, outline=True)], position=(0, 2))],
             position=(210, -34)),
        node("Lock", [sprite("hint_plate", 620, STAGE_CELL_HEIGHT - 8, 20, color="#000000B0")],
             children=[node("Icon", [sprite("icon_lock", 72, 72, 21)], position=(-240, 0))], active=False),
    ])


def stage_panel(stages):
    first_y = LIST_SIZE[1] / 2 - STAGE_CELL_HEIGHT / 2 - 4
    grid = node("Grid", [{"type": "Grid", "arrangement": "Vertical", "cellWidth": 620,
                          "cellHeight": STAGE_CELL_HEIGHT}],
                children=[stage_cell(n) for n in stages], position=(0, first_y))
    return node("UI_Stage", [{"type": "Panel", "depth": PANEL_DEPTH},
                             {"type": "UI_Stage", "_Grid": "Scroll/Content/Grid", "_ticket": "Ticket/Value",
                              "_scroll": "Scroll"}],
                children=frame("UI_Stage") + [ticket_plate()] + scroll(grid))


# ---------------------------------------------------------------------------
# Records.

def record_panel():
    row = node("Row", [sprite("panel_cell", 610, 72, 10)], children=[
        node("Name", [label("", 28, 12, 380, 50, align="Left", color=INK)], position=(-95, 0)),
        node("Value", [label("", 30, 12, 210, 50, align="Right", color="#7A2E9A")], position=(180, 0)),
    ])
    grid = node("Grid", [{"type": "Grid", "arrangement": "Vertical", "cellWidth": 610, "cellHeight": 82}],
                children=[row], position=(0, 440))
    return node("UI_Record", [{"type": "Panel", "depth": PANEL_DEPTH}, {"type": "UI_Record", "_Grid": "Grid"}],
                children=frame("UI_Record") + [grid])


# ---------------------------------------------------------------------------
# Settings.

def volume_row(name, y, method):
    s = f"{name}/Slider"
    return node(name, [], children=[
        node("Label", [label("", 30, 6, 540, 44, align="Left", color=INK)], position=(0, 36)),
        node("Slider", [sprite("slider_track", 500, 40, 6),
                        {"type": "Slider", "foreground": f"{s}/Fill", "thumb": f"{s}/Thumb",
                         "onChange": [bind("", "UI_Settings", method)]},
                        {"type": "Button", "size": [560, 80]}], children=[
            node("Fill", [sprite("slider_fill", 500, 40, 7)]),
            node("Thumb", [sprite("slider_thumb", 64, 64, 8)]),
        ], position=(0, -20)),
    ], position=(0, y))


def settings_panel():
    def language(name, x):
        return node(name, [sprite("button_blue", 250, 96, 5), button(on_click=[bind("", "UI_Settings", "ClickLan", name)])],
                    children=[node("Label", [label("", 32, 6, 230, 60, outline=True)], position=(0, 2)),
                              node("Mark", [sprite("stage_current", 50, 50, 7)], position=(108, 36), active=False)],
                    position=(x, 390))

    shelf = node("CloseDoll", [sprite("panel_cell", 580, 110, 5), button(on_click=[bind("", "UI_Settings", "SetCollectOpen")])],
                 children=[node("Price", [label("", 30, 6, 380, 60, align="Left", color=INK)], position=(-70, 0)),
                           node("Off", [sprite("toggle_off", 120, 64, 6)], position=(200, 0)),
                           node("On", [sprite("toggle_on", 120, 64, 7)], position=(200, 0))],
                 position=(0, 230))
    # Calm motion: no shakes, flashes or ball trail.
    calm = node("ReduceMotion", [sprite("panel_cell", 580, 96, 5),
                                 button(on_click=[bind("", "UI_Settings", "SetReduceMotion")])],
                children=[node("Price", [label("", 30, 6, 380, 60, align="Left", color=INK)], position=(-70, 0)),
                          node("Off", [sprite("toggle_off", 120, 64, 6)], position=(200, 0)),
                          node("On", [sprite("toggle_on", 120, 64, 7)], position=(200, 0), active=False)],
                position=(0, -250))
    exchange = node("Exchange", [sprite("button_orange", 380, 104, 5),
                                 button(on_click=[bind("", "UI_Settings", "ChangeTicket", "Exchange")])],
                    children=[node("Icon", [sprite("ticket", 56, 56, 6)], position=(-140, 2)),
                              node("Label", [label("", 32, 6, 270, 60, outline=True)], position=(30, 2))],
                    position=(0, -390))
    return node("UI_Settings", [{"type": "Panel", "depth": PANEL_DEPTH},
                                {"type": "UI_Settings", "collectBt": "CloseDoll/On", "_ch": "Ch/Mark", "_en": "En/Mark",
                                 "_bgmSlider": "Music/Slider", "_soundSlider": "Sound/Slider",
                                 "_reduceMotion": "ReduceMotion/On"}],
                children=frame("UI_Settings") + [
                    language("Ch", -140), language("En", 140), shelf,
                    volume_row("Music", 60, "OnBgmSlider"), volume_row("Sound", -120, "OnSoundSlider"),
                    calm, exchange,
                ])


# ---------------------------------------------------------------------------
# The exchange window, a child of the overlay.

def exchange_window():
    w = "UIRoot/Common/ChangeWindow"

    def amount(name, icon, y):
        return node(name, [], children=[
            node("Icon", [sprite(icon, 56, 56, 4)], position=(0, 0)),
            node("Value", [label("", 34, 4, 200, 50, align="Left", color=INK)], position=(140, 0)),
        ], position=(20, y))

    return node("ChangeWindow", [
        {"type": "Panel", "depth": EXCHANGE_DEPTH},
        {"type": "BatchSell", "_ticket": f"{w}/Pivot/Ticket/Value", "_coin": f"{w}/Pivot/Coin/Value",
         "_slider": f"{w}/Pivot/Slider"},
    ], children=[
        dim(0),
        node("Pivot", [], children=[
            node("Back", [sprite("panel", 600, 600, 1), button()]),
            node("Label", [label("", 30, 3, 520, 100, color=INK)], position=(0, 200)),
            node("Exg", [label("", 30, 3, 220, 50, align="Right", color=INK)], position=(-130, 90)),
            amount("Coin", "icon_16", 90),
            node("Rem", [label("", 30, 3, 220, 50, align="Right", color=INK)], position=(-130, 20)),
            amount("Ticket", "ticket", 20),
            node("Slider", [sprite("slider_track", 480, 40, 3),
                            {"type": "Slider", "foreground": f"{w}/Pivot/Slider/Fill", "thumb": f"{w}/Pivot/Slider/Thumb",
                             "value": 0, "onChange": [bind(w, "BatchSell", "OnSliding")]},
                            {"type": "Button", "size": [540, 80]}], children=[
                node("Fill", [sprite("slider_fill", 480, 40, 4)]),
                node("Thumb", [sprite("slider_thumb", 64, 64, 5)]),
            ], position=(0, -70)),
            node("Yes", [sprite("button_green", 210, 88, 3), button(on_click=[bind(w, "BatchSell", "Yes")]),
                         key_tap("Y")],
                 children=[node("Label", [label("", 30, 4, 190, 60, outline=True)])], position=(-125, -200)),
            node("No", [sprite("button_red", 210, 88, 3), button(on_click=[bind(w, "BatchSell", "No")]),
                        key_tap("N"), key_tap("Back")],
                 children=[node("Label", [label("", 30, 4, 190, 60, outline=True)])], position=(125, -200)),
        ]),
    ])


def add_overlay_windows(scene):
    """Puts the exchange window under the overlay of the main scene (a dict)."""
    ui_root = next(c for c in scene["children"] if c["name"] == "UIRoot")
    common = next(c for c in ui_root["children"] if c["name"] == "Common")
    common.setdefault("children", [])
    common["children"] = [c for c in common["children"] if c["name"] != "ChangeWindow"]
    # Before the hints and the confirm window in scene order: drawn under them.
    common["children"].insert(1, exchange_window())
    return scene


def with_motion(panel):
    """Every menu panel opens with the one window motion and brings the menu music."""
    panel["components"].append({"type": "WindowMotion", "menuMusic": True})
    return panel


def write_panels(write, stages):
    write("UIPanel/UI_Dolls.json", with_motion(dolls_panel()))
    write("UIPanel/UI_Stage.json", with_motion(stage_panel(stages)))
    write("UIPanel/UI_Record.json", with_motion(record_panel()))
    write("UIPanel/UI_Settings.json", with_motion(settings_panel()))
