"""The update strip: a thin bar with "Updating data 1/3" between the top row and the
board while tables are downloaded from the resource server. The component
UI_UpdateStrip shows or hides the pivot; the bar's scale is the progress."""

# Between the coin and ticket plates above (their bottom edge at y = 540) and
# the board's frame below (its top at 470), and clear of the video offer at
# the right (its left edge at x = 264): the strip never covers either.
WIDTH = 480
HEIGHT = 44
Y = 506


def update_strip(node, sprite, label, root="UIRoot"):
    path = f"{root}/UpdateStrip"
    pivot = node("Pivot", [], children=[
        node("Back", [sprite("panel_cell", WIDTH + 16, HEIGHT + 12, 300, color="#000000B0")]),
        node("Bar", [sprite("panel_cell", WIDTH, HEIGHT, 301, color="#3FA7FFD0")]),
        node("Label", [label("", 26, 302, WIDTH, HEIGHT, outline=True)]),
    ], active=False)
    return node("UpdateStrip", [{"type": "UI_UpdateStrip", "_Pivot": f"{path}/Pivot", "_Bar": f"{path}/Pivot/Bar",
                                 "_Label": f"{path}/Pivot/Label", "BarWidth": WIDTH}],
                children=[pivot], position=(0, Y))
