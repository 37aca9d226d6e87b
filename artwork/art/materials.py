"""Materials several families share: painted plates, wood, rivets, knob bodies."""

import math

from .palette import (BIRCH, GREY, INK, IRON, OAK, ORANGE, PAPER, PAPER_DARK, STEEL, STEEL_DARK, STEEL_LIGHT,
                      WALNUT)
from .svg import circle, ellipse, group, line, path, polar, rect, rounded_rect_path


def rivet(doc, x, y, r=2.2):
    face = doc.radial([(0, "#f4f1ea"), (0.55, STEEL), (1, STEEL_DARK)], cx=0.35, cy=0.3, r=0.75)
    return group(circle(x, y + 0.5, r + 0.5, fill="#000", opacity=0.25),
                 circle(x, y, r, fill=face, stroke="#4a4a48", stroke_width=0.35))


def screw(doc, x, y, r=2.6, angle=30):
    face = doc.radial([(0, "#efeee9"), (0.6, "#a9aaa6"), (1, "#5b5c5a")], cx=0.35, cy=0.3, r=0.8)
    x0, y0 = polar(x, y, r * 0.75, angle)
    x1, y1 = polar(x, y, r * 0.75, angle + 180)
    return group(circle(x, y + 0.6, r + 0.4, fill="#000", opacity=0.3),
                 circle(x, y, r, fill=face, stroke="#3d3d3b", stroke_width=0.35),
                 line(x0, y0, x1, y1, stroke="#3b3b39", stroke_width=max(0.5, r * 0.28), stroke_linecap="round"))


def painted_plate(doc, x, y, w, h, radius=6, base=PAPER, edge=PAPER_DARK, seed=1, rivets=True, wear=True):
    """A cream-painted sheet-metal plate: soft edge shading, grain, chipped paint near the rim."""
    body = doc.linear([(0, _mix(base, "#ffffff", 0.25)), (0.5, base), (1, _mix(base, edge, 0.7))],
                      x1=0, y1=0, x2=0.25, y2=1)
    grain = doc.grain(frequency=0.55, amount=0.1, seed=seed, octaves=3)
    outline = rounded_rect_path(x + 0.5, y + 0.5, w - 1, h - 1, radius)
    parts = [
        path(rounded_rect_path(x + 0.5, y + 1.4, w - 1, h - 1.4, radius), fill="#000", opacity=0.35),
        group(path(outline, fill=body), filter_=grain),
        path(rounded_rect_path(x + 1.5, y + 1.5, w - 3, h - 3, radius - 1), fill="none", stroke="#ffffff",
             stroke_width=0.8, opacity=0.45),
        path(outline, fill="none", stroke=_mix(edge, INK, 0.45), stroke_width=0.9),
        path(rounded_rect_path(x + 5, y + 5, w - 10, h - 10, max(1, radius - 3)), fill="none",
             stroke=_mix(edge, INK, 0.2), stroke_width=0.5, stroke_dasharray="1.4 1.1", opacity=0.55),
    ]
    if wear:
        chips = []
        rnd = _Random(seed)
        for _ in range(int((w + h) / 14)):
            side = rnd.next()
            if side < 0.5:
                cx, cy = x + 3 + rnd.next() * (w - 6), y + (1.6 if rnd.next() < 0.5 else h - 1.6)
            else:
                cx, cy = x + (1.6 if rnd.next() < 0.5 else w - 1.6), y + 3 + rnd.next() * (h - 6)
            chips.append(ellipse(cx, cy, 0.6 + rnd.next() * 1.6, 0.4 + rnd.next() * 0.9, fill=STEEL_DARK,
                                 opacity=0.35 + rnd.next() * 0.3))
        parts.append(group(*chips, clip_path=doc.clip(path(outline))))
    if rivets:
        for rx, ry in ((x + 6, y + 6), (x + w - 6, y + 6), (x + 6, y + h - 6), (x + w - 6, y + h - 6)):
            parts.append(rivet(doc, rx, ry))
    return group(*parts)


def wood(doc, x, y, w, h, base=OAK, seed=2, radius=0, vertical=False, shade=True):
    """A wood surface: long stretched noise for the grain, a few darker lines."""
    grain = doc.grain(frequency=1.3, amount=0.2, seed=seed, octaves=3, stretch=0.02) if not vertical else \
        doc.grain(frequency=0.025, amount=0.2, seed=seed, octaves=3, stretch=28)
    shape = rounded_rect_path(x, y, w, h, radius) if radius else None
    fill = doc.linear([(0, _mix(base, "#ffffff", 0.12)), (1, _mix(base, "#000000", 0.12))], x2=0, y2=1) \
        if shade else base
    body = path(shape, fill=fill) if shape else rect(x, y, w, h, fill=fill)
    rnd = _Random(seed * 7 + 1)
    lines = []
    for _ in range(int((h if not vertical else w) / 3.5)):
        if not vertical:
            yy = y + rnd.next() * h
            d = f"M{x},{yy:.2f} C{x + w * 0.3:.2f},{yy + (rnd.next() - 0.5) * 3:.2f} " \
                f"{x + w * 0.7:.2f},{yy + (rnd.next() - 0.5) * 3:.2f} {x + w},{yy + (rnd.next() - 0.5) * 2:.2f}"
        else:
            xx = x + rnd.next() * w
            d = f"M{xx:.2f},{y} C{xx + (rnd.next() - 0.5) * 3:.2f},{y + h * 0.3:.2f} " \
                f"{xx + (rnd.next() - 0.5) * 3:.2f},{y + h * 0.7:.2f} {xx + (rnd.next() - 0.5) * 2:.2f},{y + h}"
        lines.append(path(d, fill="none", stroke=_mix(base, WALNUT, 0.6), stroke_width=0.25 + rnd.next() * 0.4,
                          opacity=0.35 + rnd.next() * 0.3))
    clip = doc.clip(shape and path(shape) or rect(x, y, w, h))
    return group(group(body, filter_=grain), group(*lines, clip_path=clip))


def knob_body(doc, cx, cy, r, top_r=None, cap=STEEL_LIGHT, skirt=IRON, knurl=True, seed=1):
    """A round knob seen from above: dark knurled skirt, and optionally a lighter machined top."""
    parts = [circle(cx, cy + r * 0.08, r * 1.02, fill="#000", opacity=0.35, filter_=doc.blur(r * 0.06))]
    skirt_fill = doc.radial([(0, _mix(skirt, "#ffffff", 0.25)), (0.8, skirt), (1, _mix(skirt, "#000", 0.4))],
                            cx=0.45, cy=0.35, r=0.7)
    parts.append(circle(cx, cy, r, fill=skirt_fill))
    if knurl:
        ticks = []
        count = max(24, int(r * 2.4))
        for i in range(count):
            a = 360 * i / count
            x0, y0 = polar(cx, cy, r * 0.86, a)
            x1, y1 = polar(cx, cy, r * 0.99, a)
            ticks.append(line(x0, y0, x1, y1, stroke="#000", stroke_width=r * 0.035, opacity=0.45))
        parts.append(group(*ticks))
    parts.append(circle(cx, cy, r - 0.3, fill="none", stroke="#ffffff", stroke_width=r * 0.03, opacity=0.18))
    if top_r:
        top_fill = doc.radial([(0, "#ffffff"), (0.35, cap), (1, _mix(cap, "#000", 0.35))], cx=0.38, cy=0.3,
                              r=0.85)
        parts.append(circle(cx, cy + top_r * 0.04, top_r, fill="#000", opacity=0.35))
        parts.append(circle(cx, cy, top_r, fill=top_fill))
        # Machined rings on the top catch the light.
        rings = []
        for k in range(1, 5):
            rings.append(circle(cx, cy, top_r * k / 5, fill="none", stroke="#000", stroke_width=top_r * 0.012,
                                opacity=0.12))
        parts.append(group(*rings))
        parts.append(path(_highlight_arc(cx, cy, top_r * 0.92), fill="none", stroke="#fff",
                          stroke_width=top_r * 0.06, opacity=0.5, stroke_linecap="round"))
    return group(*parts)


def round_button(doc, cx, cy, r, pressed):
    """A small domed steel push button; pressed, it sinks and darkens."""
    face = doc.radial([(0, "#f7f6f1" if not pressed else "#b9bab5"), (0.7, STEEL if not pressed else STEEL_DARK),
                       (1, STEEL_DARK if not pressed else IRON)], cx=0.4, cy=0.35 if not pressed else 0.6, r=0.75)
    return group(circle(cx, cy + 0.8, r + 0.5, fill="#000", opacity=0.35),
                 circle(cx, cy + (0.5 if pressed else 0), r, fill=face, stroke="#2a2a29", stroke_width=0.8))


def button_picture(doc, r, pressed, draw_icon):
    """A 32-unit round button: the steel dome and its icon, drawn by draw_icon (ink colour, press depth)."""
    doc.add(round_button(doc, 16, 16, r, pressed))
    doc.add(*draw_icon(ORANGE if pressed else "#2d2c2a", 0.5 if pressed else 0))
    return doc


def _highlight_arc(cx, cy, r):
    x0, y0 = polar(cx, cy, r, -70)
    x1, y1 = polar(cx, cy, r, -10)
    return f"M{x0:.2f},{y0:.2f} A{r:.2f},{r:.2f} 0 0 1 {x1:.2f},{y1:.2f}"


class _Random:
    """A tiny deterministic generator, so every build draws the same pictures."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        self.state ^= (self.state << 13) & 0xFFFFFFFF
        self.state ^= self.state >> 17
        self.state ^= (self.state << 5) & 0xFFFFFFFF
        return (self.state & 0xFFFFFF) / float(0x1000000)


def random(seed):
    return _Random(seed)


def _mix(a, b, t):
    a, b = _long(a), _long(b)
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def _long(colour):
    return "#" + "".join(c * 2 for c in colour[1:]) if len(colour) == 4 else colour


mix = _mix
__all__ = ["rivet", "screw", "painted_plate", "wood", "knob_body", "random", "mix", "GREY", "math"]
