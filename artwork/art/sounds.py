"""The thirty sound pictures, each the object and the striker its list row names, in three sizes: the pad's
disc (i_pad_), the list icon (i_list_) and the large picture (i_large_).

Each scene is drawn in a 100 x 100 box. Detail 2 is the large picture, 1 the pad's disc and 0 the list icon,
shown as small as 12 pixels: it keeps bold outlines and flat colours and drops texture and small parts. The
sounds that share an object tell themselves apart by shapes that survive that size: a round felt ball, a
pale wooden stick with a bead, a thin steel rod with a black grip, a hand lifted off the head or lying flat on
it, the place the striker lands, the knob's size on its board.
"""

import math
import re

from .materials import mix, random
from .palette import (BIRCH, BRASS, BRASS_DARK, IRON, OAK, ORANGE, RUST, SKIN, STEEL, STEEL_DARK, STEEL_LIGHT,
                      TEAL, WALNUT)
from .svg import Doc, circle, ellipse, group, line, path, poly, rect, rounded_rect_path

OUTLINE = "#2b2620"
HAND = "#e0b088"
FELT = mix(TEAL, "#ffffff", 0.15)
GRIP = "#2e2c2a"
TAPE = "#8f918c"
CHROME = [(0, "#6c6e6d"), (0.18, "#f4f4f0"), (0.4, "#a9aba8"), (0.7, "#e6e6e2"), (1, "#5d5f5e")]

# (list name, stem, object, striker, where the striker lands). The list name is the row the editor shows the
# pictures under; the stem is the entry name it loads them by.
SOUNDS = [
    ("BASS DRUM + MALLET", "01_bassdrum_mallet", "bassdrum", "mallet", "head"),
    ("BASS DRUM + STICK", "02_bassdrum_woodenstick", "bassdrum", "stick", "head"),
    ("BUCKET + STICK", "03_bucket_woodenstick", "bucket", "stick", "side"),
    ("BUCKET HANDLE + STICK", "04_buckethandle_woodenstick", "bucket", "stick", "handle"),
    ("CROWBAR + METAL STICK", "05_crowbar_metalstick", "crowbar", "metalstick", "head"),
    ("CROWBAR + STICK", "06_crowbar_woodenstick", "crowbar", "stick", "head"),
    ("CYMBAL OPEN + MALLET", "07_cymbal_mallet", "cymbal", "mallet", "head"),
    ("CYMBAL MUTED + MALLET", "08_cymbalmuted_mallet", "cymbalmuted", "mallet", "head"),
    ("CYMBAL MUTED + STICK", "09_cymbalmuted_woodenstick", "cymbalmuted", "stick", "head"),
    ("BROKEN CYMBAL", "10_cymbalbroken_woodenstick", "cymbalbroken", "stick", "head"),
    ("METAL PIPE + MALLET", "11_metalpipe_mallet", "pipe", "mallet", "head"),
    ("METAL PIPE + STICK", "12_metalpipe_woodenstick", "pipe", "stick", "head"),
    ("SHOVEL + MALLET", "13_shovel_mallet", "shovel", "mallet", "head"),
    ("SHOVEL + METAL STICK", "14_shovel_metalstick", "shovel", "metalstick", "head"),
    ("SHOVEL + STICK", "15_shovel_woodenstick", "shovel", "stick", "head"),
    ("SNARE RIM + STICK", "16_snare_woodenstick", "snare", "stick", "rim"),
    ("SNARE SIDE + STICK", "17_snareside_woodenstick", "snare", "stick", "side"),
    ("SNARE + MALLET", "18_snare_mallet", "snare", "mallet", "head"),
    ("SNARE + STICK", "19_snare_woodenstick", "snare", "stick", "head"),
    ("TRAY ON SNARE", "20_snareteflon_mallet", "snaretray", "mallet", "head"),
    ("TEFLON TRAY + HAND", "21_teflontray_hand", "tray", "hand", "head"),
    ("TEFLON TRAY + MALLET", "21_teflontray_mallet", "tray", "mallet", "head"),
    ("TOM RIM + STICK", "23_tomedge_woodenstick", "tom", "stick", "rim"),
    ("TOM SIDE + STICK", "24_tomside_woodenstick", "tom", "stick", "side"),
    # These two rows carry each other's stem: the pictures show what the row says, not what the stem says.
    ("TOM + HAND OPEN", "25_tomhand_damped", "tom", "handopen", "head"),
    ("TOM + HAND DAMPED", "26_tomhand_open", "tom", "handdamped", "head"),
    ("TOM + MALLET", "27_tom_mallet", "tom", "mallet", "head"),
    ("TOM + WOODEN STICK", "28_tom_woodenstick", "tom", "stick", "head"),
    ("WOOD KNOB SMALL", "29_woodknobsmall_woodenstick", "knobsmall", "stick", "head"),
    ("WOOD KNOB LARGE", "30_woodknoblarge_woodenstick", "knoblarge", "stick", "head"),
]

# What a row's words ask of its picture: (words, the field they fix, the value it must have). The first match
# for a field wins, so the longer phrase comes first.
NAME_WORDS = [
    ("HAND OPEN", "striker", "handopen"), ("HAND DAMPED", "striker", "handdamped"), ("HAND", "striker", "hand"),
    ("MALLET", "striker", "mallet"), ("METAL STICK", "striker", "metalstick"), ("STICK", "striker", "stick"),
    ("RIM", "where", "rim"), ("SIDE", "where", "side"), ("HANDLE", "where", "handle"),
    ("TRAY ON SNARE", "object", "snaretray"), ("TRAY", "object", "tray"), ("BASS DRUM", "object", "bassdrum"),
    ("BUCKET", "object", "bucket"), ("CROWBAR", "object", "crowbar"), ("BROKEN CYMBAL", "object", "cymbalbroken"),
    ("CYMBAL MUTED", "object", "cymbalmuted"), ("CYMBAL", "object", "cymbal"), ("METAL PIPE", "object", "pipe"),
    ("SHOVEL", "object", "shovel"), ("SNARE", "object", "snare"), ("TOM", "object", "tom"),
    ("WOOD KNOB SMALL", "object", "knobsmall"), ("WOOD KNOB LARGE", "object", "knoblarge"),
]


def check_names():
    """Every drawing agrees with the words of the row it is listed under."""
    problems = []
    for name, stem, obj, striker, where in SOUNDS:
        drawn = {"object": obj, "striker": striker, "where": where}
        fixed = set()
        for words, field, value in NAME_WORDS:
            if field in fixed or not re.search(rf"\b{re.escape(words)}\b", name):
                continue
            fixed.add(field)
            if drawn[field] != value:
                problems.append(f'"{name}" ({stem}) says {words}, the picture draws {field} {drawn[field]}')
    return problems


class Pen:
    """Line widths and detail for one size."""

    def __init__(self, doc, detail):
        self.doc, self.detail = doc, detail
        self.w = {2: 1.1, 1: 1.7, 0: 3.8}[detail]

    def fill(self, stops, flat=None, **kw):
        """The gradient, or in the list icon one flat colour: flat, or the middle stop."""
        if self.detail == 0:
            return flat or stops[len(stops) // 2][1]
        return self.doc.linear(stops, **kw)

    def rfill(self, stops, **kw):
        if self.detail == 0:
            return stops[len(stops) // 2][1]
        return self.doc.radial(stops, **kw)


def _along(x, y, angle, distance):
    """The point distance away from (x, y) in the direction angle, in degrees clockwise from up."""
    return x + distance * math.sin(math.radians(angle)), y - distance * math.cos(math.radians(angle))


def _across(angle, distance):
    return distance * math.cos(math.radians(angle)), distance * math.sin(math.radians(angle))


def silhouette(w, shapes):
    """Shapes drawn as one body: first all of them in the outline colour, grown by w, then all of them in their
    own fills, so the outline runs round the whole body and not between its parts."""
    outline, body = [], []
    for kind, args, fill in shapes:
        if kind == "line":
            x1, y1, x2, y2, width = args
            outline.append(line(x1, y1, x2, y2, stroke=OUTLINE, stroke_width=width + 2 * w, stroke_linecap="round"))
            body.append(line(x1, y1, x2, y2, stroke=fill, stroke_width=width, stroke_linecap="round"))
        elif kind == "poly":
            outline.append(poly(args, fill=OUTLINE, stroke=OUTLINE, stroke_width=2 * w, stroke_linejoin="round"))
            body.append(poly(args, fill=fill))
        elif kind == "ellipse":
            cx, cy, rx, ry = args
            outline.append(ellipse(cx, cy, rx + w, ry + w, fill=OUTLINE))
            body.append(ellipse(cx, cy, rx, ry, fill=fill))
    return outline + body


def _taper(x, y, angle, stations):
    """A polygon along the direction angle from (x, y) through (distance, half width) stations."""
    left, right = [], []
    for distance, half in stations:
        px, py = _along(x, y, angle, distance)
        ox, oy = _across(angle, half)
        left.append((px - ox, py - oy))
        right.append((px + ox, py + oy))
    return left + right[::-1]


# --- Strikers: each lands at (x, y) and reaches off towards angle ------------------------------------------

def wooden_stick(p, x, y, angle):
    """A pale drumstick: an oval bead at the tip, a short neck, then the thick shaft."""
    d, w = p.detail, p.w
    bx, by = _along(x, y, angle, 4.5)
    shaft = _taper(x, y, angle, [(6, 2.6), (14, 2.8), (28, 4.8), (110, 4.8)])
    parts = silhouette(w, [("poly", shaft, BIRCH), ("ellipse", (bx, by, 4.6, 4.6), mix(BIRCH, "#ffffff", 0.35))])
    if d > 0:
        hx, hy = _along(x, y, angle, 30)
        gx, gy = _along(x, y, angle, 110)
        ox, oy = _across(angle, -2)
        parts.append(line(hx + ox, hy + oy, gx + ox, gy + oy, stroke="#fff", stroke_width=1.2, opacity=0.5,
                          stroke_linecap="round"))
        parts.append(circle(bx - 1.2, by - 1.2, 1.4, fill="#fff", opacity=0.6))
    return parts


def metal_stick(p, x, y, angle):
    """A thin steel rod in a thick black grip: a different outline from the wooden stick, not only a colour."""
    d, w = p.detail, p.w
    rod_end, grip_start = 34, 30
    x0, y0 = _along(x, y, angle, 1.5)
    rx, ry = _along(x, y, angle, rod_end)
    grip = _taper(x, y, angle, [(grip_start, 4.2), (grip_start + 3, 6.2), (110, 6.2)])
    rod_fill = STEEL_LIGHT if d == 0 else p.doc.linear([(0, "#6f7271"), (0.45, "#f2f3f0"), (1, "#6a6d6c")],
                                                       x1=0, y1=0, x2=1, y2=1)
    parts = silhouette(w, [("line", (x0, y0, rx, ry, 2.6 if d else 3.4), rod_fill), ("poly", grip, GRIP)])
    if d > 0:
        # Ribs on the grip, a glint on the rod.
        for k in range(6):
            kx, ky = _along(x, y, angle, grip_start + 8 + k * 6)
            ox, oy = _across(angle, 5.5)
            parts.append(line(kx - ox, ky - oy, kx + ox, ky + oy, stroke="#000", stroke_width=1.2, opacity=0.45))
        gx, gy = _along(x, y, angle, 6)
        parts.append(line(gx, gy, rx, ry, stroke="#fff", stroke_width=0.7, opacity=0.7))
    return parts


def mallet(p, x, y, angle):
    """A big round felt head on a thin handle."""
    d, w = p.detail, p.w
    r = 11.5
    cx, cy = _along(x, y, angle, r - 1.5)
    ex, ey = _along(x, y, angle, 110)
    felt = p.rfill([(0, mix(FELT, "#fff", 0.35)), (0.7, FELT), (1, mix(FELT, "#000", 0.35))], cx=0.4, cy=0.35,
                   r=0.7)
    parts = silhouette(w, [("line", (cx, cy, ex, ey, 4.2), OAK), ("ellipse", (cx, cy, r, r), felt)])
    if d > 0:
        parts.append(path(f"M{cx - r * 0.75},{cy - r * 0.1} Q{cx},{cy + r * 0.55} {cx + r * 0.75},{cy - r * 0.1}",
                          fill="none", stroke=OUTLINE, stroke_width=0.6, opacity=0.45))
        parts.append(circle(cx - r * 0.35, cy - r * 0.4, r * 0.22, fill="#fff", opacity=0.45))
    return parts


def _hand_shapes(cx, cy, turn, squash, spread, thumb, fill):
    """A right hand seen from its back, the middle of the knuckles at (cx, cy), the fingers pointing towards
    turn (degrees clockwise from up), pressed to squash of its width where it lies on a surface. The forearm is
    drawn by the caller. The thumb stands thumb degrees off the fingers."""
    def at(u, v):
        # u across the hand (towards the thumb), v along it (towards the fingertips), flattened across.
        ux, uy = _across(turn, u * squash)
        vx, vy = _along(0, 0, turn, v)
        return cx + ux + vx, cy + uy + vy

    palm = [at(-10, 1), at(10, 1), at(11, -8), at(8, -15), at(-7, -15), at(-10.5, -8)]
    shapes = [("poly", palm, fill)]
    for u, length, fan in ((-7.8, 14, -1.6), (-2.6, 18, -0.5), (2.6, 17, 0.5), (7.8, 14.5, 1.6)):
        x0, y0 = at(u, -1)
        x1, y1 = at(u + length * math.sin(math.radians(fan * spread)), -1 + length * math.cos(math.radians(fan *
                                                                                                        spread)))
        shapes.append(("line", (x0, y0, x1, y1, 5), fill))
    tx0, ty0 = at(-9, -10)
    tx1, ty1 = at(-9 - 14 * math.sin(math.radians(thumb)), -10 + 14 * math.cos(math.radians(thumb)))
    shapes.append(("line", (tx0, ty0, tx1, ty1, 6), fill))
    return shapes


def hand(p, x, y, pose):
    """A hand from the upper right. "flat": lying on the head with the fingers together, pressing it still.
    "open": lifted well clear of the head after the slap, fingers spread, the motion drawn between. "slap": flat
    on the surface with the fingers spread, at the moment of the hit."""
    d, w = p.detail, p.w
    if pose == "open":
        cx, cy, turn, squash, spread, thumb, arm_to = x - 2, y - 26, 300, 0.95, 9, 22, (104, 6)
    elif pose == "slap":
        cx, cy, turn, squash, spread, thumb, arm_to = x - 4, y + 1, 262, 0.6, 14, 60, (104, 20)
    else:
        cx, cy, turn, squash, spread, thumb, arm_to = x - 4, y + 1, 262, 0.6, 0, 40, (104, 20)
    # One light across the whole hand and arm, so its parts shade as one body.
    skin = HAND if d == 0 else p.doc.linear([(0, mix(HAND, "#fff", 0.35)), (0.5, HAND),
                                             (1, mix(HAND, "#7a4a2a", 0.35))],
                                            x1=cx - 20, y1=cy - 20, x2=cx + 22, y2=cy + 22, units="userSpaceOnUse")
    shapes = _hand_shapes(cx, cy, turn, squash, spread, thumb, skin)
    wx, wy = _along(cx, cy, turn + 180, 14)
    arm = [("line", (wx, wy, arm_to[0], arm_to[1], 15), skin)]
    parts = []
    if pose == "open":
        # The lifted hand's shadow on the head, and the way it went up again.
        parts.append(ellipse(x, y + 1, 12, 4, fill="#000", opacity=0.22))
        lw = 3 if d == 0 else 1.5
        for dx in (-9, 0, 9):
            parts.append(line(x + dx + 1.5, y - 7, x + dx * 1.3 + 4, y - 17, stroke=OUTLINE, stroke_width=lw,
                              stroke_linecap="round"))
    elif d > 0:
        parts.append(ellipse(cx, cy + 2, 15, 5.5, fill="#000", opacity=0.2))
    parts += silhouette(w, arm + shapes)
    if d > 0 and pose != "open":
        # The gaps between the fingers lying together.
        for u in (-5, 0, 5):
            x0, y0 = _along(cx, cy, turn, 1)
            x1, y1 = _along(cx, cy, turn, 14)
            ox, oy = _across(turn, u * squash)
            parts.append(line(x0 + ox, y0 + oy, x1 + ox, y1 + oy, stroke="#8a5a3a", stroke_width=0.6, opacity=0.6))
    return parts


def hit_marks(p, x, y, angle, size=1.0):
    """Short orange strokes off the point the striker lands on, away from the striker."""
    w = 3.6 if p.detail == 0 else 1.8
    parts = []
    for a, r0, r1 in ((angle - 100, 7, 15), (angle - 140, 7, 17), (angle - 180, 7, 15), (angle + 100, 7, 14)):
        x0, y0 = _along(x, y, a, r0 * size)
        x1, y1 = _along(x, y, a, r1 * size)
        parts.append(line(x0, y0, x1, y1, stroke=ORANGE, stroke_width=w, stroke_linecap="round"))
    return parts


def ring_waves(p, cx, cy, rx, ry, sides=("left", "right")):
    """Curved orange lines outside an outline: the object rings on."""
    w = 3.2 if p.detail == 0 else 1.6
    parts = []
    for k, grow in enumerate((4.5, 9)):
        a, b = rx + grow, ry + grow * 0.6
        for side in sides:
            s = -1 if side == "left" else 1
            x0, y0 = cx + s * a * math.cos(math.radians(40)), cy - b * math.sin(math.radians(40))
            x1, y1 = cx + s * a * math.cos(math.radians(35)), cy + b * math.sin(math.radians(35))
            sweep = 0 if s < 0 else 1
            parts.append(path(f"M{x0:.2f},{y0:.2f} A{a:.2f},{b:.2f} 0 0 {sweep} {x1:.2f},{y1:.2f}", fill="none",
                              stroke=ORANGE, stroke_width=w, stroke_linecap="round", opacity=1 - k * 0.3))
    return parts


def damp_marks(p, x, y):
    """Two flat bars beside the pressing hand: the head stops ringing."""
    w = 3.6 if p.detail == 0 else 2
    return [line(x - 30, y + 2, x - 19, y + 2, stroke=TEAL, stroke_width=w, stroke_linecap="round"),
            line(x - 28, y + 8, x - 21, y + 8, stroke=TEAL, stroke_width=w, stroke_linecap="round"),
            line(x + 20, y + 7, x + 30, y + 7, stroke=TEAL, stroke_width=w, stroke_linecap="round")]


# --- Objects: each returns (drawing, {landing place: (x, y, striker angle)}) ---------------------------------

def drum_shell(p, cx, top, rx, ry, depth, shell_stops, head=SKIN, lugs=6, hoop=STEEL_LIGHT):
    d, w = p.detail, p.w
    bottom = top + depth
    parts = []
    shell = (f"M{cx - rx},{top} V{bottom} A{rx},{ry} 0 0 0 {cx + rx},{bottom} V{top} "
             f"A{rx},{ry} 0 0 1 {cx - rx},{top} Z")
    parts.append(path(shell, fill=p.fill(shell_stops, x2=1, y2=0), stroke=OUTLINE, stroke_width=w))
    if d > 0:
        for i in range(lugs):
            a = math.pi * (i + 0.5) / lugs
            x = cx - rx * math.cos(a)
            h = depth * 0.38
            parts.append(rect(x - 1.6, top + depth * 0.3, 3.2, h, rx=1.4,
                              fill=p.fill(CHROME, x2=1, y2=0), stroke=OUTLINE, stroke_width=w * 0.45))
        parts.append(path(f"M{cx - rx},{bottom - 2.5} A{rx},{ry} 0 0 0 {cx + rx},{bottom - 2.5}", fill="none",
                          stroke=hoop, stroke_width=3.2))
        parts.append(path(f"M{cx - rx},{bottom} A{rx},{ry} 0 0 0 {cx + rx},{bottom}", fill="none", stroke=OUTLINE,
                          stroke_width=w))
    parts.append(ellipse(cx, top, rx, ry, fill=p.fill(CHROME, x2=1, y2=0.2), stroke=OUTLINE, stroke_width=w))
    inset = 2.6 if d else 3.4
    parts.append(ellipse(cx, top, rx - inset, ry - inset * 0.6,
                         fill=p.rfill([(0, "#fffbef"), (0.7, head), (1, mix(head, "#8a7552", 0.5))],
                                      cx=0.45, cy=0.4, r=0.7),
                         stroke=OUTLINE, stroke_width=w * 0.6))
    if d == 2:
        parts.append(ellipse(cx, top, rx * 0.3, ry * 0.3, fill="none", stroke="#8a7552", stroke_width=0.5,
                             opacity=0.6))
    return parts


def _drum_contacts(cx, top, rx, ry, depth):
    return {
        # Steeply into the middle of the head.
        "head": (cx + 4, top + 1, 32),
        # Low over the drum onto the hoop at the back right, the burst spilling past the drum's outline.
        "rim": (cx + rx * 0.62, top - ry * 0.8, 66),
        # Into the shell's right side, well below the hoop.
        "side": (cx + rx - 0.5, top + depth * 0.62, 62),
    }


def snare(p):
    cx, top, rx, ry, depth = 38, 58, 35, 12, 22
    return drum_shell(p, cx, top, rx, ry, depth, CHROME), _drum_contacts(cx, top, rx, ry, depth)


def tom(p):
    cx, top, rx, ry, depth = 36, 54, 33, 12, 31
    lacquer = [(0, mix(ORANGE, "#000", 0.4)), (0.25, mix(ORANGE, "#fff", 0.3)), (0.5, ORANGE),
               (0.8, mix(ORANGE, "#fff", 0.15)), (1, mix(ORANGE, "#000", 0.45))]
    return drum_shell(p, cx, top, rx, ry, depth, lacquer), _drum_contacts(cx, top, rx, ry, depth)


def snaretray(p):
    parts, contacts = snare(p)
    parts += tray_shape(p, 42, 52, 27, 9, 3.5)
    return parts, {"head": (46, 51, 32)}


def bassdrum(p):
    cx, cy, r = 42, 56, 38
    d, w = p.detail, p.w
    parts = [circle(cx, cy, r, fill=p.fill([(0, mix(TEAL, "#fff", 0.3)), (0.5, TEAL),
                                             (1, mix(TEAL, "#000", 0.4))], x2=0.6, y2=1),
                    stroke=OUTLINE, stroke_width=w)]
    parts.append(circle(cx, cy, r - 6, fill=p.rfill([(0, "#fffbef"), (0.75, SKIN), (1, mix(SKIN, "#8a7552", 0.5))],
                                                    cx=0.42, cy=0.38, r=0.7),
                        stroke=OUTLINE, stroke_width=w * 0.7))
    claws = 8 if d > 0 else 4
    for i in range(claws):
        a = 2 * math.pi * (i + 0.5) / claws
        x, y = cx + (r - 2) * math.sin(a), cy - (r - 2) * math.cos(a)
        parts.append(circle(x, y, 2.6 if d else 3.6, fill=STEEL_LIGHT, stroke=OUTLINE, stroke_width=w * 0.5))
    if d > 0:
        parts.append(circle(cx, cy, 13, fill="none", stroke=ORANGE, stroke_width=2.4, opacity=0.85))
        parts.append(circle(cx, cy, 9, fill="none", stroke=ORANGE, stroke_width=0.8, opacity=0.7))
    return parts, {"head": (cx + 8, cy - 6, 40)}


def bucket(p):
    d, w = p.detail, p.w
    cx, top, bottom, tw, bw = 40, 54, 94, 26, 19
    metal = [(0, "#7d817f"), (0.25, "#e2e4e0"), (0.45, "#a7aaa6"), (0.75, "#d3d5d1"), (1, "#6a6d6b")]
    parts = []
    # Handle first, so the bucket covers its ears.
    handle = f"M{cx - tw},{top} C{cx - tw},{top - 40} {cx + tw},{top - 40} {cx + tw},{top}"
    parts.append(path(handle, fill="none", stroke=OUTLINE, stroke_width=2 * w + 3, stroke_linecap="round"))
    parts.append(path(handle, fill="none", stroke=STEEL_LIGHT, stroke_width=3, stroke_linecap="round"))
    body = f"M{cx - tw},{top} L{cx - bw},{bottom} A{bw},5 0 0 0 {cx + bw},{bottom} L{cx + tw},{top} Z"
    parts.append(path(body, fill=p.fill(metal, x2=1, y2=0), stroke=OUTLINE, stroke_width=w))
    if d > 0:
        for t in (0.3, 0.7):
            y = top + (bottom - top) * t
            hw = tw + (bw - tw) * t
            parts.append(path(f"M{cx - hw},{y} A{hw},5 0 0 0 {cx + hw},{y}", fill="none", stroke=OUTLINE,
                              stroke_width=w * 0.6, opacity=0.7))
            parts.append(path(f"M{cx - hw},{y + 1.2} A{hw},5 0 0 0 {cx + hw},{y + 1.2}", fill="none",
                              stroke="#fff", stroke_width=0.7, opacity=0.6))
    parts.append(ellipse(cx, top, tw, 6, fill=p.fill([(0, "#4a4d4c"), (1, "#8d908e")], x2=0, y2=1),
                         stroke=OUTLINE, stroke_width=w))
    if d > 0:
        parts.append(circle(cx - tw + 1, top + 1.5, 2.2, fill=STEEL, stroke=OUTLINE, stroke_width=w * 0.5))
        parts.append(circle(cx + tw - 1, top + 1.5, 2.2, fill=STEEL, stroke=OUTLINE, stroke_width=w * 0.5))
    # The handle's top lies at three quarters of its curve's height.
    return parts, {"side": (cx + 22.5, top + 18, 76), "handle": (cx + 6, top - 29.5, 38)}


def crowbar(p):
    d, w = p.detail, p.w
    # Lying across the picture: the flat claw at the left, the curled hook at the right.
    bar = "M6,86 L10,82 L66,58 C76,54 88,57 88,66 C88,73 81,76 76,71"
    paint = mix(ORANGE, RUST, 0.35)
    parts = [path(bar, fill="none", stroke=OUTLINE, stroke_width=8 + w * 2, stroke_linecap="round",
                  stroke_linejoin="round"),
             path(bar, fill="none", stroke=paint, stroke_width=8, stroke_linecap="round", stroke_linejoin="round")]
    if d > 0:
        parts.append(path("M12,79.5 L65,56.5 C72,53.5 81,54 85,59", fill="none", stroke="#fff", stroke_width=1.4,
                          opacity=0.4, stroke_linecap="round"))
        # Bare steel where the paint wore off the ends, and the claw's split.
        parts.append(path("M6,86 L10,82 L18,78.5", fill="none", stroke=STEEL, stroke_width=8, stroke_linecap="round",
                          stroke_linejoin="round"))
        parts.append(line(3, 85, 10, 82.5, stroke=OUTLINE, stroke_width=0.9))
        parts.append(path("M88,66 C88,73 81,76 76,71", fill="none", stroke=STEEL, stroke_width=8,
                          stroke_linecap="round"))
        rnd = random(83)
        for _ in range(6 if d == 2 else 3):
            t = 0.25 + rnd.next() * 0.6
            parts.append(ellipse(10 + 56 * t, 82 - 24 * t, 1 + rnd.next(), 0.6, fill=RUST, opacity=0.7))
    return parts, {"head": (40, 65.5, 35)}


def cymbal_shape(p, broken=False, muted=False, ringing=False):
    d, w = p.detail, p.w
    cx, cy, rx, ry = 45, 66, 38, 17
    brass = [(0, mix(BRASS, "#fff", 0.45)), (0.35, BRASS), (0.65, mix(BRASS, "#fff", 0.3)), (1, BRASS_DARK)]
    outline = f"M{cx - rx},{cy} A{rx},{ry} 0 1 0 {cx + rx},{cy} A{rx},{ry} 0 1 0 {cx - rx},{cy} Z"
    if broken:
        # A wide wedge broken out of the front, its edges jagged.
        outline = (f"M{cx - rx},{cy} A{rx},{ry} 0 0 0 {cx - 14},{cy + ry - 1.1} L{cx - 8},{cy + 6} "
                   f"L{cx - 2},{cy + 9} L{cx + 3},{cy + 2} L{cx + 9},{cy + 7} L{cx + 14},{cy + 1} "
                   f"L{cx + 20},{cy + 8} L{cx + 26},{cy + ry - 4.3} A{rx},{ry} 0 0 0 {cx + rx},{cy} "
                   f"A{rx},{ry} 0 1 0 {cx - rx},{cy} Z")
    parts = []
    if ringing:
        parts += ring_waves(p, cx, cy, rx, ry, sides=("left",))
    # Flat, the icon takes the deeper brass, so the cymbal stands off the list's pale ground.
    parts.append(path(outline, fill=p.fill(brass, flat=BRASS, x1=0, y1=0, x2=1, y2=0.6), stroke=OUTLINE,
                      stroke_width=w, stroke_linejoin="round"))
    clip = p.doc.clip(path(outline))
    if d > 0:
        rings = [ellipse(cx, cy - 1, rx * k, ry * k, fill="none", stroke=BRASS_DARK, stroke_width=0.45,
                         opacity=0.5) for k in (0.35, 0.5, 0.65, 0.8, 0.92)]
        parts.append(group(*rings, clip_path=clip))
    parts.append(ellipse(cx, cy - 4, 10, 4.8, fill=p.fill(brass, x2=1, y2=0.5), stroke=OUTLINE,
                         stroke_width=w * 0.8))
    parts.append(ellipse(cx, cy - 6, 2.4, 1.2, fill=IRON))
    if broken:
        # The piece that broke off lies below, and a crack runs on into the cymbal.
        shard = [(cx - 6, cy + 22), (cx + 4, cy + 16), (cx + 14, cy + 21), (cx + 6, cy + 27)]
        parts.append(poly(shard, fill=p.fill(brass, x2=1, y2=1), stroke=OUTLINE, stroke_width=w,
                          stroke_linejoin="round"))
        parts.append(path(f"M{cx + 3},{cy + 2} L{cx - 2},{cy - 4} L{cx + 2},{cy - 9}", fill="none",
                          stroke=OUTLINE, stroke_width=max(1.4, w * 0.7), stroke_linejoin="round"))
    if muted:
        # Broad strips of grey tape over the edge stop the ring.
        for x0, y0, x1, y1 in ((8, 52, 22, 82), (60, 50, 76, 80)):
            parts.append(group(line(x0, y0, x1, y1, stroke=OUTLINE, stroke_width=10 + w * 2, stroke_linecap="butt"),
                               line(x0, y0, x1, y1, stroke=TAPE, stroke_width=10, stroke_linecap="butt"),
                               clip_path=clip))
            if d > 0:
                parts.append(group(line(x0 + 1.5, y0, x1 + 1.5, y1, stroke="#fff", stroke_width=1, opacity=0.35),
                                   clip_path=clip))
    return parts, {"head": (cx + 18, cy - 5, 36)}


def pipe(p):
    d, w = p.detail, p.w
    steel = [(0, "#55585a"), (0.22, "#e9ebe8"), (0.45, "#a3a6a3"), (0.8, "#7c7f7d"), (1, "#3f4241")]
    # Drawn along x and turned, so the shading runs across the pipe.
    body = [rect(10, -11, 70, 22, fill=p.fill(steel, x2=0, y2=1), stroke=OUTLINE, stroke_width=w),
            ellipse(10, 0, 4.5, 11, fill=STEEL_DARK, stroke=OUTLINE, stroke_width=w)]
    if d > 0:
        for x in (34, 58):
            body.append(line(x, -11, x, 11, stroke=OUTLINE, stroke_width=0.7, opacity=0.45))
        body.append(rect(14, -7, 64, 1.6, fill="#fff", opacity=0.55))
        rnd = random(85)
        for _ in range(5):
            body.append(ellipse(16 + rnd.next() * 56, 4 + rnd.next() * 4, 1.4 + rnd.next() * 2, 0.8, fill=RUST,
                                opacity=0.45))
    body.append(ellipse(80, 0, 4.5, 11, fill="#2a2b2a", stroke=OUTLINE, stroke_width=w))
    body.append(ellipse(80.4, 0, 2.8, 7.6, fill="#0f1010"))
    return [group(*body, transform="translate(2 80) rotate(-24)")], {"head": (44, 52.5, 36)}


def shovel(p):
    """Standing tilted: the blade at the bottom right, the shaft and its grip leaning to the upper left, so a
    striker from the upper right meets the blade without running along the shaft."""
    d, w = p.detail, p.w
    parts = []
    # Drawn upright, the blade's tip at (0, 0), then turned.
    wood = OAK if d else BIRCH
    shaft = "M0,-48 L0,-96"
    grip = "M-7,-108 L7,-108 M-5,-108 L0,-96 L5,-108"
    local = [path(shaft, fill="none", stroke=OUTLINE, stroke_width=6 + w * 2, stroke_linecap="round"),
             path(grip, fill="none", stroke=OUTLINE, stroke_width=4 + w * 2, stroke_linecap="round",
                  stroke_linejoin="round"),
             path(shaft, fill="none", stroke=wood, stroke_width=6, stroke_linecap="round"),
             path(grip, fill="none", stroke=OAK, stroke_width=4, stroke_linecap="round", stroke_linejoin="round")]
    blade = "M-21,-46 L21,-46 C23,-26 15,-10 0,0 C-15,-10 -23,-26 -21,-46 Z"
    steel = [(0, "#d9dad6"), (0.5, "#9a9d99"), (1, "#5b5e5c")]
    local.append(path(blade, fill=p.fill(steel, x1=0, y1=0, x2=1, y2=1), stroke=OUTLINE, stroke_width=w,
                      stroke_linejoin="round"))
    local.append(path("M-7,-46 L-4.5,-55 L4.5,-55 L7,-46 Z", fill=STEEL_DARK, stroke=OUTLINE, stroke_width=w,
                      stroke_linejoin="round"))
    if d > 0:
        rnd = random(81)
        spots = [circle(-15 + rnd.next() * 30, -42 + rnd.next() * 34, 0.8 + rnd.next() * 2.2, fill=RUST,
                        opacity=0.45 + rnd.next() * 0.3) for _ in range(10 if d == 2 else 5)]
        local.append(group(*spots, clip_path=p.doc.clip(path(blade))))
        local.append(path("M0,-44 L0,-8", fill="none", stroke="#fff", stroke_width=1, opacity=0.35))
    turn, ox, oy, k = -30, 66, 97, 0.86
    parts.append(group(*local, transform=f"translate({ox} {oy}) rotate({turn}) scale({k})"))
    # The middle of the blade's face, in the picture's coordinates.
    c, s = math.cos(math.radians(turn)) * k, math.sin(math.radians(turn)) * k
    bx, by = 5, -28
    return parts, {"head": (ox + bx * c - by * s, oy + bx * s + by * c, 40)}


def tray_shape(p, cx, cy, hw, hh, depth):
    """A dark non-stick baking tray seen from above at an angle."""
    d, w = p.detail, p.w
    skew = hw * 0.35
    top = [(cx - hw + skew, cy - hh), (cx + hw + skew, cy - hh), (cx + hw - skew, cy + hh), (cx - hw - skew, cy + hh)]
    inner = [(x * 0.84 + cx * 0.16, y * 0.78 + cy * 0.22) for x, y in top]
    side = [top[3], top[2], (top[2][0], top[2][1] + depth), (top[3][0], top[3][1] + depth)]
    parts = [poly(side, fill="#262626", stroke=OUTLINE, stroke_width=w, stroke_linejoin="round"),
             poly(top, fill=p.fill([(0, "#5a5a5a"), (0.5, "#3c3c3c"), (1, "#2a2a2a")], x2=1, y2=1),
                  stroke=OUTLINE, stroke_width=w, stroke_linejoin="round"),
             poly(inner, fill=p.fill([(0, "#444"), (0.45, "#2c2c2c"), (0.55, "#4a4a4a"), (1, "#1f1f1f")], x2=1,
                                     y2=1), stroke="#181818", stroke_width=w * 0.5)]
    if d > 0:
        parts.append(line(inner[0][0] + 3, inner[0][1] + 2, inner[1][0] - 8, inner[1][1] + 2, stroke="#fff",
                          stroke_width=0.8, opacity=0.35))
    return parts


def tray(p):
    parts = tray_shape(p, 44, 66, 32, 19, 7)
    return parts, {"head": (47, 64, 38)}


def wood_knob(p, large):
    """A turned wooden knob screwed to a board. The small one sits in the middle of a wide drawer front; the
    large one towers over a narrow strip and fills the picture."""
    d, w = p.detail, p.w
    parts = []
    board = p.fill([(0, mix(BIRCH, "#fff", 0.2)), (1, mix(OAK, "#000", 0.1))], x2=0, y2=1)
    if large:
        bx, by, bw, bh = 4, 80, 80, 14
        cx, base, scale = 44, 82, 1.9
    else:
        bx, by, bw, bh = 4, 34, 80, 58
        cx, base, scale = 44, 68, 0.95
    parts.append(path(rounded_rect_path(bx, by, bw, bh, 3), fill=board, stroke=OUTLINE, stroke_width=w))
    if not large:
        # The drawer front's raised panel.
        parts.append(path(rounded_rect_path(bx + 8, by + 8, bw - 16, bh - 16, 2), fill="none", stroke=WALNUT,
                          stroke_width=max(1.2, w * 0.7), opacity=0.8))
    if d > 0:
        for k in range(int(bh / 6)):
            y = by + 4 + k * 6
            parts.append(path(f"M{bx + 2},{y} C{bx + 24},{y - 1.5} {bx + 54},{y + 1.5} {bx + bw - 2},{y - 0.5}",
                              fill="none", stroke=WALNUT, stroke_width=0.4, opacity=0.5))
    neck_w, neck_h = 6 * scale, 7 * scale
    cap_rx, cap_ry = 12 * scale, 8 * scale
    cap_y = base - neck_h - cap_ry * 0.6
    wood_fill = p.rfill([(0, mix(OAK, "#fff", 0.45)), (0.6, OAK), (1, mix(WALNUT, "#000", 0.2))], cx=0.4, cy=0.3,
                        r=0.75)
    parts.append(ellipse(cx, base, neck_w * 1.4, 2.6, fill="#000", opacity=0.3))
    parts.append(rect(cx - neck_w / 2, base - neck_h - 1, neck_w, neck_h + 1, fill=p.fill(
        [(0, WALNUT), (0.4, OAK), (1, WALNUT)], x2=1, y2=0), stroke=OUTLINE, stroke_width=w))
    parts.append(ellipse(cx, cap_y, cap_rx, cap_ry, fill=wood_fill, stroke=OUTLINE, stroke_width=w))
    if d > 0:
        parts.append(ellipse(cx - cap_rx * 0.3, cap_y - cap_ry * 0.35, cap_rx * 0.35, cap_ry * 0.22, fill="#fff",
                             opacity=0.3))
    if large:
        return parts, {"head": (cx + cap_rx * 0.4, cap_y - cap_ry * 0.6, 40)}
    # The small knob keeps its face clear of the stick and the burst.
    return parts, {"head": (cx + cap_rx * 0.92, cap_y - cap_ry * 0.3, 64, 0.8)}


OBJECTS = {
    "bassdrum": bassdrum, "bucket": bucket, "crowbar": crowbar, "pipe": pipe, "shovel": shovel, "snare": snare,
    "snaretray": snaretray, "tom": tom, "tray": tray,
    "cymbal": lambda p: cymbal_shape(p, ringing=True),
    "cymbalmuted": lambda p: cymbal_shape(p, muted=True),
    "cymbalbroken": lambda p: cymbal_shape(p, broken=True),
    "knobsmall": lambda p: wood_knob(p, False),
    "knoblarge": lambda p: wood_knob(p, True),
}


def scene(p, obj, striker, where):
    parts, contacts = OBJECTS[obj](p)
    x, y, angle, *marks = contacts[where]
    size = marks[0] if marks else 1.0
    if striker == "stick":
        return parts + hit_marks(p, x, y, angle, size) + wooden_stick(p, x, y, angle)
    if striker == "metalstick":
        return parts + hit_marks(p, x, y, angle, size) + metal_stick(p, x, y, angle)
    if striker == "mallet":
        return parts + hit_marks(p, x, y, angle, size) + mallet(p, x, y, angle)
    if striker == "handopen":
        # The head rings on under the hand that left it.
        return parts + ring_waves(p, x - 4, y, 30, 11, sides=("left",)) + hit_marks(p, x, y, 0, 0.9) + \
            hand(p, x, y, "open")
    if striker == "handdamped":
        return parts + damp_marks(p, x, y) + hand(p, x, y, "flat")
    return parts + hit_marks(p, x, y, 40, 1.2) + hand(p, x, y, "slap")


# The square of the 100 x 100 box the list icon shows (x, y, size): the object and the striker's head fill it,
# the shaft runs off the edge. A striker landing on a side needs room to the right.
ICON_VIEW = {
    "bassdrum": (0, 12, 88), "bucket": (6, 10, 90), "crowbar": (0, 6, 96), "cymbal": (-4, 14, 90),
    "cymbalmuted": (0, 14, 88), "cymbalbroken": (0, 12, 88), "pipe": (0, 8, 88), "shovel": (4, 2, 96),
    "snare": (0, 12, 88), "snaretray": (0, 12, 88), "tom": (0, 6, 92), "tray": (0, 10, 90), "knobsmall": (0, 4, 92),
    "knoblarge": (0, 6, 92),
}


def icon_view(obj, where):
    x, y, size = ICON_VIEW[obj]
    if where == "side":
        return x, y + size - 96, 96
    return x, y, size


# --- The three sizes ------------------------------------------------------------------------------------

def large(name, stem, obj, striker, where):
    doc = Doc(320, 320, 160, 160, title=name)
    p = Pen(doc, 2)
    ground = doc.radial([(0, "#f6f0df"), (0.7, "#e6dcc4"), (1, "#c7b893")], cx=0.45, cy=0.4, r=0.75)
    doc.add(group(path(rounded_rect_path(0, 0, 160, 160, 6), fill=ground), filter_=doc.grain(0.6, 0.14, 91, 3)))
    shadow = doc.shadow(1.2, 2.2, 2.2, 0.4)
    fit = "translate(10 5) scale(1.46)"
    doc.add(group(group(*scene(p, obj, striker, where), transform=fit, filter_=shadow),
                  clip_path=doc.clip(rect(1, 1, 158, 158, rx=5))))
    doc.add(path(rounded_rect_path(0.5, 0.5, 159, 159, 6), fill="none", stroke="#5b5140", stroke_width=1))
    return doc.picture(f"i_large_{stem}.png")


def pad(name, stem, obj, striker, where):
    doc = Doc(176, 176, 88, 88, title=name)
    p = Pen(doc, 1)
    c, r = 44, 38.5
    disc = circle(c, c, r)
    ground = doc.radial([(0, "#f7f1e1"), (0.75, "#e3d8bd"), (1, "#bfae86")], cx=0.42, cy=0.38, r=0.7)
    doc.add(circle(c, c, r, fill=ground))
    fit = "translate(13 8) scale(0.68)"
    doc.add(group(group(*scene(p, obj, striker, where), transform=fit, filter_=doc.shadow(0.6, 1.2, 1.2, 0.35)),
                  clip_path=doc.clip(disc)))
    # Glass-like rim light, then the edge.
    doc.add(circle(c, c, r - 0.8, fill="none", stroke="#fff", stroke_width=1, opacity=0.35))
    doc.add(circle(c, c, r, fill="none", stroke="#3a3226", stroke_width=1))
    return doc.picture(f"i_pad_{stem}.png")


def icon(name, stem, obj, striker, where):
    doc = Doc(48, 48, 100, 100, title=name)
    p = Pen(doc, 0)
    vx, vy, size = icon_view(obj, where)
    doc.add(group(*scene(p, obj, striker, where), transform=f"scale({100 / size:.4f}) translate({-vx} {-vy})"))
    return doc.picture(f"i_list_{stem}.png")


def pictures():
    problems = check_names()
    if problems:
        raise SystemExit("sounds: " + "; ".join(problems))
    out = []
    for sound in SOUNDS:
        out += [pad(*sound), icon(*sound), large(*sound)]
    return out
