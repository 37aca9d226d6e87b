"""A small SVG writer: one Doc per picture, with its own gradients and filters."""

import math

EDITOR_FONT = "Londrina Solid Light"
PANEL_FONT = "Overpass SemiBold"


class Picture:
    """One picture: its entry name, where it goes, its pixel size, its SVG text and what it shows (a title the
    PNG carries, or None)."""

    def __init__(self, name, group, width, height, text, title=None):
        self.name, self.group, self.width, self.height, self.text = name, group, width, height, text
        self.title = title


class Doc:
    """An SVG document drawn in design units (viewBox) and rasterised at its pixel size."""

    def __init__(self, width, height, view_width=None, view_height=None, title=None):
        self.width, self.height, self.title = width, height, title
        self.vw = view_width if view_width is not None else width
        self.vh = view_height if view_height is not None else height
        self.defs, self.body, self._ids = [], [], 0

    def uid(self, stem):
        self._ids += 1
        return f"{stem}{self._ids}"

    def add(self, *elements):
        self.body.extend(elements)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.uid("l")
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" '
                         f'gradientUnits="{units}">{_stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("r")
        focus = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{focus} '
                         f'gradientUnits="{units}">{_stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    def grain(self, frequency=0.9, amount=0.18, seed=3, octaves=2, stretch=1.0, dark=True):
        """A filter that lays fine noise over what it is applied to, keeping its alpha. A stretch below 1
        draws long streaks along x (wood, brushed metal)."""
        fid = self.uid("g")
        fx, fy = frequency * stretch, frequency
        tone = "0" if dark else "1"
        self.defs.append(
            f'<filter id="{fid}" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">'
            f'<feTurbulence type="fractalNoise" baseFrequency="{fx} {fy}" numOctaves="{octaves}" seed="{seed}" '
            f'result="n"/>'
            f'<feColorMatrix in="n" type="matrix" values="0 0 0 0 {tone}  0 0 0 0 {tone}  0 0 0 0 {tone}  '
            f'0 0 0 {amount * 2.2:.3f} {-amount * 0.6:.3f}" result="m"/>'
            f'<feComposite in="m" in2="SourceGraphic" operator="in" result="c"/>'
            f'<feMerge><feMergeNode in="SourceGraphic"/><feMergeNode in="c"/></feMerge></filter>')
        return f"url(#{fid})"

    def blur(self, deviation):
        fid = self.uid("b")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{deviation}"/></filter>')
        return f"url(#{fid})"

    def shadow(self, dx=0, dy=1, deviation=1.2, opacity=0.45):
        fid = self.uid("s")
        self.defs.append(
            f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{deviation}"/>'
            f'<feOffset dx="{dx}" dy="{dy}" result="o"/>'
            f'<feComponentTransfer><feFuncA type="linear" slope="{opacity}"/></feComponentTransfer>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f"url(#{fid})"

    def clip(self, *shapes):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}">{"".join(shapes)}</clipPath>')
        return f"url(#{cid})"

    def text(self):
        title = f"<title>{_escape(self.title)}</title>\n" if self.title else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.width}" height="{self.height}" viewBox="0 0 {fmt(self.vw)} {fmt(self.vh)}">\n'
                f'{title}<defs>{"".join(self.defs)}</defs>\n' + "\n".join(self.body) + "\n</svg>\n")

    def picture(self, name, group="archive"):
        return Picture(name, group, self.width, self.height, self.text(), self.title)


def _stops(stops):
    out = []
    for stop in stops:
        offset, colour = stop[0], stop[1]
        opacity = stop[2] if len(stop) > 2 else 1
        out.append(f'<stop offset="{offset}" stop-color="{colour}" stop-opacity="{opacity}"/>')
    return "".join(out)


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.3f}".rstrip("0").rstrip(".")
        return s if s not in ("", "-0") else "0"
    return str(v)


def attrs(**kw):
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        parts.append(f'{k.rstrip("_").replace("_", "-")}="{fmt(v)}"')
    return " ".join(parts)


def rect(x, y, w, h, rx=0, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=rx or None, **kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, **kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line {attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw)}/>'


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def poly(points, closed=True, **kw):
    tag = "polygon" if closed else "polyline"
    pts = " ".join(f"{fmt(float(x))},{fmt(float(y))}" for x, y in points)
    return f'<{tag} points="{pts}" {attrs(**kw)}/>'


def group(*children, **kw):
    return f'<g {attrs(**kw)}>' + "".join(children) + "</g>"


def _escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;")


def label(x, y, s, size, colour="#040404", font=EDITOR_FONT, anchor="middle", spacing=None, weight=None, **kw):
    escaped = _escape(s)
    a = attrs(x=x, y=y, font_family=font, font_size=size, fill=colour, text_anchor=anchor,
              letter_spacing=spacing, font_weight=weight, **kw)
    return f"<text {a}>{escaped}</text>"


def arc_path(cx, cy, r, a0, a1):
    """An arc from angle a0 to a1 in degrees, 0 pointing up, clockwise."""
    x0, y0 = cx + r * math.sin(math.radians(a0)), cy - r * math.cos(math.radians(a0))
    x1, y1 = cx + r * math.sin(math.radians(a1)), cy - r * math.cos(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    return f"M{fmt(x0)},{fmt(y0)} A{fmt(r)},{fmt(r)} 0 {large} 1 {fmt(x1)},{fmt(y1)}"


def polar(cx, cy, r, angle):
    return cx + r * math.sin(math.radians(angle)), cy - r * math.cos(math.radians(angle))


def rounded_rect_path(x, y, w, h, r):
    return (f"M{fmt(x + r)},{fmt(y)} H{fmt(x + w - r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + w)},{fmt(y + r)} "
            f"V{fmt(y + h - r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + w - r)},{fmt(y + h)} H{fmt(x + r)} "
            f"A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x)},{fmt(y + h - r)} V{fmt(y + r)} "
            f"A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + r)},{fmt(y)} Z")
