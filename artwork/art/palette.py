"""The controls' colours and the materials the pictures share."""

ORANGE = "#c7752e"
TEAL = "#4d897b"
GREEN = "#447012"
GREY = "#454444"
INK = "#040404"
NOTE_INK = "#3a3829"

# Worn paper and drum skin: the light grounds that carry dark text.
PAPER = "#e4dbc4"
PAPER_DARK = "#c9bc9c"
SKIN = "#ece3cc"
CARDBOARD = "#cfb48a"

# Wood.
BIRCH = "#dcc29a"
OAK = "#b98a55"
WALNUT = "#6b4a2e"

# Metal.
STEEL_LIGHT = "#d8d8d4"
STEEL = "#a4a6a4"
STEEL_DARK = "#5e605f"
IRON = "#3f403f"
RUST = "#9b5a2e"
BRASS = "#c9a55a"
BRASS_DARK = "#8a6a2a"

# The workbench behind everything.
BENCH = "#2c2824"
BENCH_LIGHT = "#3b352f"
