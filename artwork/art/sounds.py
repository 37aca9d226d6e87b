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
    bar = "M18,88 L70,26 C76,18 82,14 86,20 C89,25 84,30 80,28"
    parts = [path(bar, fill="none", stroke=OUTLINE, stroke_width=9 + w * 2, stroke_linecap="round",
                  stroke_linejoin="round"),
             path(bar, fill="none", stroke=mix(ORANGE, RUST, 0.4), stroke_width=9, stroke_linecap="round",
                  stroke_linejoin="round")]
    if d > 0:
        parts.append(path("M16,84 L66,25", fill="none", stroke="#fff", stroke_width=1.4, opacity=0.35,
                          stroke_linecap="round"))
        # Bare steel at the worn ends, and the claw's split.
        parts.append(path("M18,88 L27,77.5", fill="none", stroke=STEEL, stroke_width=8, stroke_linecap="round"))
        parts.append(line(14, 90, 22, 83, stroke=OUTLINE, stroke_width=0.9))
        parts.append(path("M80,28 C84,30 88,25 86,20", fill="none", stroke=STEEL, stroke_width=7,
                          stroke_linecap="round"))
    return parts, {"head": (46, 55)}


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
    parts = []
    body = "M12,62 L80,34"
    steel = [(0, "#5f6261"), (0.3, "#eff0ec"), (0.55, "#9c9f9b"), (1, "#4e5150")]
    # A thick stroke with a gradient across it; the gradient runs perpendicular to the pipe.
    g = p.fill(steel, x1=0.42, y1=0.33, x2=0.58, y2=0.67) if d else STEEL
    parts.append(path(body, fill="none", stroke=OUTLINE, stroke_width=18 + w * 2, stroke_linecap="butt"))
    parts.append(path("M12.2,62 L80,34", fill="none", stroke=g, stroke_width=18, stroke_linecap="butt"))
    if d > 0:
        parts.append(path("M15,57 L79,30.5", fill="none", stroke="#fff", stroke_width=1.5, opacity=0.5))
        for t in (0.32, 0.68):
            x, y = 12 + 68 * t, 62 - 28 * t
            parts.append(path(f"M{x - 3.3},{y - 8.2} L{x + 3.3},{y + 8.2}", stroke=OUTLINE, stroke_width=0.6,
                              opacity=0.5))
    # The open end.
    parts.append(ellipse(80, 34, 4.2, 9.4, fill="#2a2b2a", stroke=OUTLINE, stroke_width=w,
                         transform="rotate(-22 80 34)"))
    parts.append(ellipse(80, 34, 2.4, 6.8, fill="#0f1010", transform="rotate(-22 80 34)"))
    parts.append(ellipse(12, 62, 4.2, 9.4, fill=STEEL_DARK, stroke=OUTLINE, stroke_width=w,
                         transform="rotate(-22 12 62)"))
    return parts, {"head": (44, 42)}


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
    blade = "M36,50 L54,64 C52,74 44,88 26,94 C20,86 16,74 20,62 Z"
    steel = [(0, "#d9dad6"), (0.5, "#9a9d99"), (1, "#5b5e5c")]
    parts.append(path(blade, fill=p.fill(steel, x1=0, y1=0, x2=1, y2=1), stroke=OUTLINE, stroke_width=w,
                      stroke_linejoin="round"))
    if d > 0:
        rnd = random(81)
        spots = [circle(22 + rnd.next() * 26, 64 + rnd.next() * 24, 0.8 + rnd.next() * 2.2, fill=RUST,
                        opacity=0.45 + rnd.next() * 0.3) for _ in range(10 if d == 2 else 5)]
        parts.append(group(*spots, clip_path=p.doc.clip(path(blade))))
        parts.append(path("M36,50 L54,64 L48,60 L40,58 Z", fill=STEEL_DARK, stroke=OUTLINE, stroke_width=w * 0.6))
    return parts, {"head": (34, 76)}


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
    """A hand seen from above: flat on the head (damped) or slapping and lifting off (open)."""
    d, w = p.detail, p.w
    cx, cy = x + 4, y - 14 if not damped else y - 2
    angle = 25
    skin = p.rfill([(0, mix(HAND, "#fff", 0.3)), (0.7, HAND), (1, mix(HAND, "#7a4a2a", 0.4))], cx=0.4, cy=0.4, r=0.7)
    fingers = []
    spread = (-20, -7, 6, 19) if not damped else (-12, -4, 4, 12)
    lengths = (14, 17, 16, 12)
    for a, length in zip(spread, lengths):
        bx, by = _along(cx, cy, angle + a, 9)
        tx, ty = _along(cx, cy, angle + a, 9 + length)
        fingers.append((bx, by, tx, ty))
    tbx, tby = _along(cx, cy, angle - 78, 8)
    ttx, tty = _along(cx, cy, angle - 58, 20)
    parts = []
    for bx, by, tx, ty in fingers + [(tbx, tby, ttx, tty)]:
        parts.append(line(bx, by, tx, ty, stroke=OUTLINE, stroke_width=6.4 + w * 2, stroke_linecap="round"))
    # Wrist leaving the picture at the lower right.
    wx, wy = _along(cx, cy, angle + 180, 30)
    parts.append(line(cx, cy, wx, wy, stroke=OUTLINE, stroke_width=14 + w * 2, stroke_linecap="round"))
    parts.append(circle(cx, cy, 11 + w, fill=OUTLINE))
    for bx, by, tx, ty in fingers + [(tbx, tby, ttx, tty)]:
        parts.append(line(bx, by, tx, ty, stroke=HAND, stroke_width=6.4, stroke_linecap="round"))
    parts.append(line(cx, cy, wx, wy, stroke=HAND, stroke_width=14, stroke_linecap="round"))
    parts.append(circle(cx, cy, 11, fill=skin))
    if d > 0:
        for bx, by, tx, ty in fingers:
            mx, my = bx + (tx - bx) * 0.55, by + (ty - by) * 0.55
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
    return [path(f"M{x - 16},{y + 14} q4,-3 8,0 q4,3 8,0", fill="none", stroke=TEAL, stroke_width=1.8,
                 stroke_linecap="round"),
            path(f"M{x + 6},{y + 18} q4,-3 8,0 q4,3 8,0", fill="none", stroke=TEAL, stroke_width=1.8,
                 stroke_linecap="round")]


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


# --- The three sizes ------------------------------------------------------------------------------------

def large(stem, obj, striker, where):
    doc = Doc(320, 320, 160, 160)
    p = Pen(doc, 2)
    ground = doc.radial([(0, "#f6f0df"), (0.7, "#e6dcc4"), (1, "#c7b893")], cx=0.45, cy=0.4, r=0.75)
    doc.add(group(path(rounded_rect_path(0, 0, 160, 160, 6), fill=ground), filter_=doc.grain(0.6, 0.14, 91, 3)))
    shadow = doc.shadow(1.2, 2.2, 2.2, 0.4)
    doc.add(group(*scene(p, obj, striker, where), transform="translate(10 12) scale(1.4)", filter_=shadow))
    doc.add(path(rounded_rect_path(0.5, 0.5, 159, 159, 6), fill="none", stroke="#5b5140", stroke_width=1))
    return doc.picture(f"i_large_{stem}.png")


def pad(stem, obj, striker, where):
    doc = Doc(176, 176, 88, 88)
    p = Pen(doc, 1)
    c, r = 44, 38.5
    disc = circle(c, c, r)
    ground = doc.radial([(0, "#f7f1e1"), (0.75, "#e3d8bd"), (1, "#bfae86")], cx=0.42, cy=0.38, r=0.7)
    doc.add(circle(c, c, r, fill=ground))
    doc.add(group(group(*scene(p, obj, striker, where), transform="translate(8.5 9) scale(0.72)",
                        filter_=doc.shadow(0.6, 1.2, 1.2, 0.35)), clip_path=doc.clip(disc)))
    # Glass-like rim light, then the edge.
    doc.add(circle(c, c, r - 0.8, fill="none", stroke="#fff", stroke_width=1, opacity=0.35))
    doc.add(circle(c, c, r, fill="none", stroke="#3a3226", stroke_width=1))
    return doc.picture(f"i_pad_{stem}.png")


def icon(stem, obj, striker, where):
    doc = Doc(48, 48, 100, 100)
    p = Pen(doc, 0)
    doc.add(group(*scene(p, obj, striker, where), transform="translate(-2 2) scale(1.02)"))
    return doc.picture(f"i_list_{stem}.png")


def pictures():
    out = []
    for sound in SOUNDS:
        out += [pad(*sound), icon(*sound), large(*sound)]
    return out
