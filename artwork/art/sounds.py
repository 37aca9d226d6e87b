"""The thirty sound pictures, each the object and the striker its sound names, in three sizes: the pad's disc
(i_pad_), the list icon (i_list_, simplified) and the large picture (i_large_).

Objects and strikers are drawn in a 100 x 100 box. Detail 2 is the large picture, 1 the pad's disc and 0
the 24 x 24 list icon, which keeps bold outlines and drops texture and small parts.
"""

import math

from .materials import mix, random
from .palette import (BIRCH, BRASS, BRASS_DARK, GREEN, IRON, OAK, ORANGE, PAPER, RUST, SKIN, STEEL, STEEL_DARK,
                      STEEL_LIGHT, TEAL, WALNUT)
from .svg import Doc, circle, ellipse, group, line, path, poly, rect, rounded_rect_path

OUTLINE = "#2b2620"
HAND = "#e0b088"
FELT = mix(TEAL, "#ffffff", 0.15)
CHROME = [(0, "#6c6e6d"), (0.18, "#f4f4f0"), (0.4, "#a9aba8"), (0.7, "#e6e6e2"), (1, "#5d5f5e")]

# (stem, object, striker, where the striker lands: "head", "rim", "side", "handle").
SOUNDS = [
    ("01_bassdrum_mallet", "bassdrum", "mallet", "head"),
    ("02_bassdrum_woodenstick", "bassdrum", "stick", "head"),
    ("03_bucket_woodenstick", "bucket", "stick", "side"),
    ("04_buckethandle_woodenstick", "bucket", "stick", "handle"),
    ("05_crowbar_metalstick", "crowbar", "metalstick", "head"),
    ("06_crowbar_woodenstick", "crowbar", "stick", "head"),
    ("07_cymbal_mallet", "cymbal", "mallet", "head"),
    ("08_cymbalmuted_mallet", "cymbalmuted", "mallet", "head"),
    ("09_cymbalmuted_woodenstick", "cymbalmuted", "stick", "head"),
    ("10_cymbalbroken_woodenstick", "cymbalbroken", "stick", "head"),
    ("11_metalpipe_mallet", "pipe", "mallet", "head"),
    ("12_metalpipe_woodenstick", "pipe", "stick", "head"),
    ("13_shovel_mallet", "shovel", "mallet", "head"),
    ("14_shovel_metalstick", "shovel", "metalstick", "head"),
    ("15_shovel_woodenstick", "shovel", "stick", "head"),
    ("16_snare_woodenstick", "snare", "stick", "rim"),
    ("17_snareside_woodenstick", "snare", "stick", "side"),
    ("18_snare_mallet", "snare", "mallet", "head"),
    ("19_snare_woodenstick", "snare", "stick", "head"),
    ("20_snareteflon_mallet", "snaretray", "mallet", "head"),
    ("21_teflontray_hand", "tray", "hand", "head"),
    ("21_teflontray_mallet", "tray", "mallet", "head"),
    ("23_tomedge_woodenstick", "tom", "stick", "rim"),
    ("24_tomside_woodenstick", "tom", "stick", "side"),
    # The sound list pairs "TOM + HAND OPEN" with the "damped" stem and the other way round; the pictures
    # follow the names shown beside them.
    ("25_tomhand_damped", "tom", "handopen", "head"),
    ("26_tomhand_open", "tom", "handdamped", "head"),
    ("27_tom_mallet", "tom", "mallet", "head"),
    ("28_tom_woodenstick", "tom", "stick", "head"),
    ("29_woodknobsmall_woodenstick", "knobsmall", "stick", "head"),
    ("30_woodknoblarge_woodenstick", "knoblarge", "stick", "head"),
]


class Pen:
    """Line widths and detail for one size."""

    def __init__(self, doc, detail):
        self.doc, self.detail = doc, detail
        self.w = {2: 1.1, 1: 1.7, 0: 4.2}[detail]

    def fill(self, stops, **kw):
        if self.detail == 0:
            return stops[len(stops) // 2][1]
        return self.doc.linear(stops, **kw)

    def rfill(self, stops, **kw):
        if self.detail == 0:
            return stops[len(stops) // 2][1]
        return self.doc.radial(stops, **kw)


# --- Objects: each returns (drawing, contact points by landing place) --------------------------------------

def drum_shell(p, cx, top, rx, ry, depth, shell_stops, head=SKIN, lugs=6, hoop=STEEL_LIGHT):
    d, w = p.detail, p.w
    bottom = top + depth
    parts = []
    shell = (f"M{cx - rx},{top} V{bottom} A{rx},{ry} 0 0 0 {cx + rx},{bottom} V{top} "
             f"A{rx},{ry} 0 0 1 {cx - rx},{top} Z")
    parts.append(path(shell, fill=p.fill(shell_stops, x2=1, y2=0), stroke=OUTLINE, stroke_width=w))
    if d > 0:
        # Lugs around the shell, bottom hoop.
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
    # Top hoop and head.
    parts.append(ellipse(cx, top, rx, ry, fill=p.fill(CHROME, x2=1, y2=0.2), stroke=OUTLINE, stroke_width=w))
    parts.append(ellipse(cx, top, rx - 2.6, ry - 1.6, fill=p.rfill([(0, "#fffbef"), (0.7, head),
                                                                   (1, mix(head, "#8a7552", 0.5))],
                                                                  cx=0.45, cy=0.4, r=0.7),
                         stroke=OUTLINE, stroke_width=w * 0.6))
    if d == 2:
        parts.append(ellipse(cx, top, rx * 0.3, ry * 0.3, fill="none", stroke="#8a7552", stroke_width=0.5,
                             opacity=0.6))
    return parts


def snare(p):
    cx, top, rx, ry = 48, 46, 38, 13
    parts = drum_shell(p, cx, top, rx, ry, 24, CHROME)
    return parts, {"head": (cx + 6, top + 1), "rim": (cx + 24, top - ry + 3.5), "side": (cx + 28, top + 15)}


def tom(p):
    cx, top, rx, ry = 48, 40, 35, 12
    lacquer = [(0, mix(ORANGE, "#000", 0.4)), (0.25, mix(ORANGE, "#fff", 0.3)), (0.5, ORANGE),
               (0.8, mix(ORANGE, "#fff", 0.15)), (1, mix(ORANGE, "#000", 0.45))]
    parts = drum_shell(p, cx, top, rx, ry, 38, lacquer)
    return parts, {"head": (cx + 4, top + 1), "rim": (cx + 22, top - ry + 3.5), "side": (cx + 27, top + 24)}


def snaretray(p):
    parts, contacts = snare(p)
    parts += tray_shape(p, 48, 44, 24, 8.5, 3)
    return parts, {"head": (52, 43)}


def bassdrum(p):
    cx, cy, r = 46, 56, 38
    d, w = p.detail, p.w
    parts = [circle(cx, cy, r, fill=p.fill([(0, mix(TEAL, "#fff", 0.3)), (0.5, TEAL),
                                             (1, mix(TEAL, "#000", 0.4))], x2=0.6, y2=1),
                    stroke=OUTLINE, stroke_width=w)]
    parts.append(circle(cx, cy, r - 5, fill=p.rfill([(0, "#fffbef"), (0.75, SKIN), (1, mix(SKIN, "#8a7552", 0.5))],
                                                    cx=0.42, cy=0.38, r=0.7),
                        stroke=OUTLINE, stroke_width=w * 0.7))
    claws = 8 if d > 0 else 4
    for i in range(claws):
        a = 2 * math.pi * (i + 0.5) / claws
        x, y = cx + (r - 1.5) * math.sin(a), cy - (r - 1.5) * math.cos(a)
        parts.append(circle(x, y, 2.6 if d else 4, fill=STEEL_LIGHT, stroke=OUTLINE, stroke_width=w * 0.5))
    if d > 0:
        parts.append(circle(cx, cy, 13, fill="none", stroke=ORANGE, stroke_width=2.4, opacity=0.85))
        parts.append(circle(cx, cy, 9, fill="none", stroke=ORANGE, stroke_width=0.8, opacity=0.7))
    return parts, {"head": (cx + 8, cy - 6)}


def bucket(p):
    d, w = p.detail, p.w
    cx, top, bottom, tw, bw = 44, 38, 88, 29, 22
    metal = [(0, "#7d817f"), (0.25, "#e2e4e0"), (0.45, "#a7aaa6"), (0.75, "#d3d5d1"), (1, "#6a6d6b")]
    parts = []
    # Handle first, so the bucket covers its ears.
    handle = f"M{cx - tw},{top} C{cx - tw},{top - 34} {cx + tw},{top - 34} {cx + tw},{top}"
    parts.append(path(handle, fill="none", stroke=OUTLINE, stroke_width=w + 2.4, stroke_linecap="round"))
    parts.append(path(handle, fill="none", stroke=STEEL_LIGHT if d else STEEL, stroke_width=2.2,
                      stroke_linecap="round"))
    body = (f"M{cx - tw},{top} L{cx - bw},{bottom} A{bw},5 0 0 0 {cx + bw},{bottom} L{cx + tw},{top} Z")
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
    return parts, {"side": (cx + 20, top + 22), "handle": (cx + 8, top - 25)}


def crowbar(p):
    d, w = p.detail, p.w
    # Lying across the picture: the flat claw at the left, the curled hook at the right.
    bar = "M8,80 L12,76 L70,50 C80,45 90,48 90,57 C90,64 83,67 78,62"
    paint = mix(ORANGE, RUST, 0.35)
    parts = [path(bar, fill="none", stroke=OUTLINE, stroke_width=8 + w * 2, stroke_linecap="round",
                  stroke_linejoin="round"),
             path(bar, fill="none", stroke=paint, stroke_width=8, stroke_linecap="round", stroke_linejoin="round")]
    if d > 0:
        parts.append(path("M14,73.5 L69,48.5 C76,45 84,45.5 87,50", fill="none", stroke="#fff", stroke_width=1.4,
                          opacity=0.4, stroke_linecap="round"))
        # Bare steel where the paint wore off the ends, and the claw's split.
        parts.append(path("M8,80 L12,76 L20,72.5", fill="none", stroke=STEEL, stroke_width=8, stroke_linecap="round",
                          stroke_linejoin="round"))
        parts.append(line(5, 79, 12, 76.5, stroke=OUTLINE, stroke_width=0.9))
        parts.append(path("M90,57 C90,64 83,67 78,62", fill="none", stroke=STEEL, stroke_width=8,
                          stroke_linecap="round"))
        rnd = random(83)
        for _ in range(6 if d == 2 else 3):
            t = 0.25 + rnd.next() * 0.6
            parts.append(ellipse(12 + 58 * t, 76 - 26 * t, 1 + rnd.next(), 0.6, fill=RUST, opacity=0.7))
    return parts, {"head": (44, 61)}


def cymbal_shape(p, broken=False, muted=False):
    d, w = p.detail, p.w
    cx, cy, rx, ry = 48, 60, 42, 14
    brass = [(0, mix(BRASS, "#fff", 0.45)), (0.35, BRASS), (0.65, mix(BRASS, "#fff", 0.3)), (1, BRASS_DARK)]
    outline = f"M{cx - rx},{cy} A{rx},{ry} 0 1 0 {cx + rx},{cy} A{rx},{ry} 0 1 0 {cx - rx},{cy} Z"
    if broken:
        # A wedge broken out of the front right edge.
        outline = (f"M{cx - rx},{cy} A{rx},{ry} 0 0 0 {cx + 8},{cy + ry - 0.4} L{cx + 14},{cy + 5} "
                   f"L{cx + 22},{cy + 9} L{cx + 27},{cy + 3} L{cx + 36},{cy + 7.2} A{rx},{ry} 0 0 0 {cx + rx},{cy} "
                   f"A{rx},{ry} 0 1 0 {cx - rx},{cy} Z")
    parts = [path(outline, fill=p.fill(brass, x1=0, y1=0, x2=1, y2=0.6), stroke=OUTLINE, stroke_width=w,
                  stroke_linejoin="round")]
    clip = p.doc.clip(path(outline))
    if d > 0:
        rings = [ellipse(cx, cy - 1, rx * k, ry * k, fill="none", stroke=BRASS_DARK, stroke_width=0.45,
                         opacity=0.5) for k in (0.35, 0.5, 0.65, 0.8, 0.92)]
        parts.append(group(*rings, clip_path=clip))
    parts.append(ellipse(cx, cy - 3.5, 10, 4.6, fill=p.fill(brass, x2=1, y2=0.5), stroke=OUTLINE,
                         stroke_width=w * 0.8))
    parts.append(ellipse(cx, cy - 5.5, 2.2, 1.1, fill=IRON))
    if broken and d > 0:
        parts.append(path(f"M{cx + 14},{cy + 5} L{cx + 6},{cy - 1} L{cx + 9},{cy - 5} L{cx + 2},{cy - 9}",
                          fill="none", stroke=OUTLINE, stroke_width=w * 0.7, stroke_linejoin="round"))
    if muted:
        # Gaffer tape across the edge damps the ring.
        tape = "#d8d2bf"
        for x0, y0, x1, y1 in ((14, 52, 26, 70), (64, 49, 78, 68)):
            parts.append(group(line(x0, y0, x1, y1, stroke=OUTLINE, stroke_width=7 + w * 1.6, stroke_linecap="butt"),
                               line(x0, y0, x1, y1, stroke=tape, stroke_width=7, stroke_linecap="butt"),
                               clip_path=clip))
    return parts, {"head": (cx + 20, cy - 4)}


def pipe(p):
    d, w = p.detail, p.w
    steel = [(0, "#55585a"), (0.22, "#e9ebe8"), (0.45, "#a3a6a3"), (0.8, "#7c7f7d"), (1, "#3f4241")]
    # Drawn along x and turned, so the shading runs across the pipe.
    body = [rect(10, -10, 70, 20, fill=p.fill(steel, x2=0, y2=1), stroke=OUTLINE, stroke_width=w),
            ellipse(10, 0, 4.5, 10, fill=STEEL_DARK, stroke=OUTLINE, stroke_width=w)]
    if d > 0:
        for x in (34, 58):
            body.append(line(x, -10, x, 10, stroke=OUTLINE, stroke_width=0.7, opacity=0.45))
        body.append(rect(14, -6.5, 64, 1.6, fill="#fff", opacity=0.55))
        rnd = random(85)
        for _ in range(5):
            body.append(ellipse(16 + rnd.next() * 56, 4 + rnd.next() * 4, 1.4 + rnd.next() * 2, 0.8, fill=RUST,
                                opacity=0.45))
    body.append(ellipse(80, 0, 4.5, 10, fill="#2a2b2a", stroke=OUTLINE, stroke_width=w))
    body.append(ellipse(80.4, 0, 2.8, 7.2, fill="#0f1010"))
    return [group(*body, transform="translate(4 62) rotate(-24)")], {"head": (48, 38)}


def shovel(p):
    d, w = p.detail, p.w
    parts = []
    shaft = "M44,58 L82,10"
    parts.append(path(shaft, fill="none", stroke=OUTLINE, stroke_width=6 + w * 2, stroke_linecap="round"))
    parts.append(path(shaft, fill="none", stroke=OAK if d else BIRCH, stroke_width=6, stroke_linecap="round"))
    # D-grip.
    parts.append(path("M80,13 L74,6 C78,1 88,3 90,8 L84,15", fill="none", stroke=OUTLINE, stroke_width=4 + w,
                      stroke_linejoin="round"))
    parts.append(path("M80,13 L74,6 C78,1 88,3 90,8 L84,15", fill="none", stroke=OAK, stroke_width=3,
                      stroke_linejoin="round"))
    blade = "M33,44 L57,62 C55,75 45,91 22,98 C14,88 10,72 16,57 Z"
    steel = [(0, "#d9dad6"), (0.5, "#9a9d99"), (1, "#5b5e5c")]
    parts.append(path(blade, fill=p.fill(steel, x1=0, y1=0, x2=1, y2=1), stroke=OUTLINE, stroke_width=w,
                      stroke_linejoin="round"))
    if d > 0:
        rnd = random(81)
        spots = [circle(18 + rnd.next() * 32, 60 + rnd.next() * 32, 0.8 + rnd.next() * 2.2, fill=RUST,
                        opacity=0.45 + rnd.next() * 0.3) for _ in range(10 if d == 2 else 5)]
        parts.append(group(*spots, clip_path=p.doc.clip(path(blade))))
        parts.append(path("M33,44 L57,62 L50,58 L40,55 Z", fill=STEEL_DARK, stroke=OUTLINE, stroke_width=w * 0.6))
    return parts, {"head": (33, 76)}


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
    parts = tray_shape(p, 46, 56, 36, 20, 7)
    return parts, {"head": (50, 56)}


def wood_knob(p, scale):
    d, w = p.detail, p.w
    parts = []
    # The drawer front it is screwed into.
    board = p.fill([(0, mix(BIRCH, "#fff", 0.2)), (1, mix(OAK, "#000", 0.1))], x2=0, y2=1)
    parts.append(path(rounded_rect_path(6, 62, 84, 28, 3), fill=board, stroke=OUTLINE, stroke_width=w))
    if d > 0:
        for y in (68, 74, 81, 86):
            parts.append(path(f"M8,{y} C30,{y - 1.5} 60,{y + 1.5} 88,{y - 0.5}", fill="none", stroke=WALNUT,
                              stroke_width=0.4, opacity=0.5))
    cx, base = 46, 66
    neck_w, neck_h = 6 * scale, 10 * scale
    cap_rx, cap_ry = 15 * scale, 10 * scale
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
    return parts, {"head": (cx + cap_rx * 0.45, cap_y - cap_ry * 0.55)}


OBJECTS = {
    "bassdrum": bassdrum, "bucket": bucket, "crowbar": crowbar, "pipe": pipe, "shovel": shovel, "snare": snare,
    "snaretray": snaretray, "tom": tom, "tray": tray,
    "cymbal": lambda p: cymbal_shape(p),
    "cymbalmuted": lambda p: cymbal_shape(p, muted=True),
    "cymbalbroken": lambda p: cymbal_shape(p, broken=True),
    "knobsmall": lambda p: wood_knob(p, 0.7),
    "knoblarge": lambda p: wood_knob(p, 1.25),
}


# --- Strikers -------------------------------------------------------------------------------------------

def _along(x, y, angle, distance):
    return x + distance * math.sin(math.radians(angle)), y - distance * math.cos(math.radians(angle))


def stick(p, x, y, angle, metal=False):
    d, w = p.detail, p.w
    tx, ty = _along(x, y, angle, 3)
    ex, ey = _along(x, y, angle, 70)
    colour = STEEL if metal else BIRCH
    parts = [line(tx, ty, ex, ey, stroke=OUTLINE, stroke_width=6 + w * 2, stroke_linecap="round"),
             line(tx, ty, ex, ey, stroke=colour, stroke_width=6, stroke_linecap="round")]
    if not metal:
        # A drumstick narrows to its tip.
        nx, ny = _along(x, y, angle, 16)
        parts.append(line(tx, ty, nx, ny, stroke=OUTLINE, stroke_width=3.2 + w * 2, stroke_linecap="round"))
        parts.append(line(tx, ty, nx, ny, stroke=mix(BIRCH, "#fff", 0.2), stroke_width=3.2, stroke_linecap="round"))
        parts.append(circle(tx, ty, 2.6, fill=mix(BIRCH, "#fff", 0.3), stroke=OUTLINE, stroke_width=w * 0.8))
    if d > 0:
        hx, hy = _along(x, y, angle, 20)
        gx, gy = _along(x, y, angle, 66)
        ox, oy = 1.6 * math.cos(math.radians(angle)), 1.6 * math.sin(math.radians(angle))
        parts.append(line(hx - ox, hy - oy, gx - ox, gy - oy, stroke="#fff", stroke_width=1.1, opacity=0.55,
                          stroke_linecap="round"))
        if metal:
            for k in range(4):
                kx, ky = _along(x, y, angle, 50 + k * 4)
                parts.append(line(kx - 3 * math.cos(math.radians(angle)), ky - 3 * math.sin(math.radians(angle)),
                                  kx + 3 * math.cos(math.radians(angle)), ky + 3 * math.sin(math.radians(angle)),
                                  stroke=OUTLINE, stroke_width=0.6, opacity=0.6))
    return parts


def mallet(p, x, y, angle):
    d, w = p.detail, p.w
    r = 8
    cx, cy = _along(x, y, angle, r - 1)
    ex, ey = _along(x, y, angle, 72)
    parts = [line(cx, cy, ex, ey, stroke=OUTLINE, stroke_width=4 + w * 2, stroke_linecap="round"),
             line(cx, cy, ex, ey, stroke=OAK, stroke_width=4, stroke_linecap="round")]
    felt = p.rfill([(0, mix(FELT, "#fff", 0.35)), (0.7, FELT), (1, mix(FELT, "#000", 0.35))], cx=0.4, cy=0.35,
                   r=0.7)
    parts.append(circle(cx, cy, r, fill=felt, stroke=OUTLINE, stroke_width=w))
    if d > 0:
        parts.append(path(f"M{cx - r * 0.7},{cy - r * 0.2} Q{cx},{cy + r * 0.5} {cx + r * 0.7},{cy - r * 0.2}",
                          fill="none", stroke=OUTLINE, stroke_width=0.5, opacity=0.5))
    return parts


def hand(p, x, y, damped):
    """A hand coming in from the upper right, palm down: flat on the head (damped) or slapping (open)."""
    d, w = p.detail, p.w
    arm = 40
    lift = 0 if damped else 5
    cx, cy = _along(x, y, arm, 13 + lift)
    point = arm + 180
    spread = (-17, -6, 5, 16) if not damped else (-11, -4, 3, 10)
    lengths = (19, 24, 23, 17)
    bones = []
    for a, length in zip(spread, lengths):
        bx, by = _along(cx, cy, point + a, 5)
        bones.append((bx, by) + _along(cx, cy, point + a, 5 + length))
    tbx, tby = _along(cx, cy, point + 70, 5)
    bones.append((tbx, tby) + _along(cx, cy, point + 62, 20))
    wx, wy = _along(cx, cy, arm, 60)
    skin = p.rfill([(0, mix(HAND, "#fff", 0.3)), (0.7, HAND), (1, mix(HAND, "#7a4a2a", 0.4))], cx=0.4, cy=0.4, r=0.7)
    parts = []
    if not damped and d > 0:
        # The slap's shadow on the head below the lifted hand.
        sx, sy = _along(x, y, arm, 6)
        parts.append(ellipse(sx, sy + 3, 15, 6, fill="#000", opacity=0.18))
    for width, colour in ((6.4 + w * 2, OUTLINE), (6.4, HAND)):
        for bx, by, tx, ty in bones:
            parts.append(line(bx, by, tx, ty, stroke=colour, stroke_width=width - 1.4, stroke_linecap="round"))
        parts.append(line(cx, cy, wx, wy, stroke=colour, stroke_width=width + 8, stroke_linecap="round"))
        parts.append(ellipse(cx, cy, 10 + (width - 6.4) / 2, 10 + (width - 6.4) / 2, fill=colour,
                             transform=f"rotate({arm} {cx:.2f} {cy:.2f})"))
    parts.append(ellipse(cx, cy, 10, 10, fill=skin, transform=f"rotate({arm} {cx:.2f} {cy:.2f})"))
    if d > 0:
        # Knuckle creases.
        for bx, by, tx, ty in bones[:4]:
            mx, my = bx + (tx - bx) * 0.5, by + (ty - by) * 0.5
            ox, oy = -(ty - by), tx - bx
            n = math.hypot(ox, oy) or 1
            parts.append(line(mx - ox / n * 2, my - oy / n * 2, mx + ox / n * 2, my + oy / n * 2, stroke="#8a5a3a",
                              stroke_width=0.5, opacity=0.6))
    return parts


def hit_marks(p, x, y, angle, size=1.0):
    """Short orange strokes off the point the striker lands on."""
    parts = []
    w = 2.4 if p.detail == 0 else 1.6
    for a in (angle - 110, angle - 150, angle + 110):
        x0, y0 = _along(x, y, a, 7 * size)
        x1, y1 = _along(x, y, a, 13 * size)
        parts.append(line(x0, y0, x1, y1, stroke=ORANGE, stroke_width=w, stroke_linecap="round"))
    return parts


def damp_marks(p, x, y):
    """Flat strokes beside the pressing hand: the head stops ringing."""
    w = 2.6 if p.detail == 0 else 1.6
    return [line(x - 26, y + 3, x - 17, y + 3, stroke=TEAL, stroke_width=w, stroke_linecap="round"),
            line(x - 24, y + 7, x - 19, y + 7, stroke=TEAL, stroke_width=w, stroke_linecap="round"),
            line(x + 14, y + 7, x + 22, y + 7, stroke=TEAL, stroke_width=w, stroke_linecap="round")]


def scene(p, obj, striker, where):
    parts, contacts = OBJECTS[obj](p)
    x, y = contacts[where] if where in contacts else next(iter(contacts.values()))
    angle = 40
    if where == "side":
        angle = 70
    elif where == "handle":
        angle = 55
    if striker == "stick":
        strike = stick(p, x, y, angle)
    elif striker == "metalstick":
        strike = stick(p, x, y, angle, metal=True)
    elif striker == "mallet":
        strike = mallet(p, x, y, angle)
    else:
        strike = hand(p, x, y, damped=striker == "handdamped")
    marks = damp_marks(p, x, y) if striker == "handdamped" else hit_marks(p, x, y, angle)
    return parts + strike + marks


# The part of the 100 x 100 box the small pictures show (x, y, size), so the object fills them.
ICON_VIEW = {
    "bassdrum": (4, 12, 86), "bucket": (6, 6, 88), "crowbar": (0, 16, 98), "pipe": (2, 10, 88),
    "shovel": (4, 6, 96), "snare": (6, 14, 86), "snaretray": (6, 14, 86), "tom": (8, 10, 84), "tray": (-5, 14, 94),
    "cymbal": (2, 18, 84), "cymbalmuted": (2, 18, 84), "cymbalbroken": (2, 18, 84), "knobsmall": (8, 26, 82),
    "knoblarge": (2, 12, 92),
}


# --- The three sizes ------------------------------------------------------------------------------------

def large(stem, obj, striker, where):
    doc = Doc(320, 320, 160, 160)
    p = Pen(doc, 2)
    ground = doc.radial([(0, "#f6f0df"), (0.7, "#e6dcc4"), (1, "#c7b893")], cx=0.45, cy=0.4, r=0.75)
    doc.add(group(path(rounded_rect_path(0, 0, 160, 160, 6), fill=ground), filter_=doc.grain(0.6, 0.14, 91, 3)))
    shadow = doc.shadow(1.2, 2.2, 2.2, 0.4)
    vx, vy, size = ICON_VIEW[obj]
    fit = f"translate(16 16) scale({128 / size:.4f}) translate({-vx} {-vy})"
    doc.add(group(group(*scene(p, obj, striker, where), transform=fit, filter_=shadow),
                  clip_path=doc.clip(rect(1, 1, 158, 158, rx=5))))
    doc.add(path(rounded_rect_path(0.5, 0.5, 159, 159, 6), fill="none", stroke="#5b5140", stroke_width=1))
    return doc.picture(f"i_large_{stem}.png")


def pad(stem, obj, striker, where):
    doc = Doc(176, 176, 88, 88)
    p = Pen(doc, 1)
    c, r = 44, 38.5
    disc = circle(c, c, r)
    ground = doc.radial([(0, "#f7f1e1"), (0.75, "#e3d8bd"), (1, "#bfae86")], cx=0.42, cy=0.38, r=0.7)
    doc.add(circle(c, c, r, fill=ground))
    # The object's part of the box fills the disc, as in the list icon but with room to breathe.
    vx, vy, size = ICON_VIEW[obj]
    k = 66 / size
    fit = f"translate(11 11) scale({k:.4f}) translate({-vx} {-vy})"
    doc.add(group(group(*scene(p, obj, striker, where), transform=fit, filter_=doc.shadow(0.6, 1.2, 1.2, 0.35)),
                  clip_path=doc.clip(disc)))
    # Glass-like rim light, then the edge.
    doc.add(circle(c, c, r - 0.8, fill="none", stroke="#fff", stroke_width=1, opacity=0.35))
    doc.add(circle(c, c, r, fill="none", stroke="#3a3226", stroke_width=1))
    return doc.picture(f"i_pad_{stem}.png")


def icon(stem, obj, striker, where):
    vx, vy, size = ICON_VIEW[obj]
    doc = Doc(48, 48, 100, 100)
    p = Pen(doc, 0)
    k = 100 / size
    doc.add(group(*scene(p, obj, striker, where), transform=f"scale({k:.4f}) translate({-vx} {-vy})"))
    return doc.picture(f"i_list_{stem}.png")


def pictures():
    out = []
    for sound in SOUNDS:
        out += [pad(*sound), icon(*sound), large(*sound)]
    return out
