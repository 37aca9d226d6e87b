"""Knob plates, the list buttons, the list frame, the preset bar with its arrows, and the eye."""

from .materials import knob_body, mix, painted_plate
from .palette import GREY, INK, IRON, ORANGE, PAPER, PAPER_DARK, SKIN, STEEL, STEEL_DARK, STEEL_LIGHT
from .svg import Doc, circle, group, path, poly, rect, rounded_rect_path

FACE = "#ece5d1"


def knob(name, size, skirt_r, top_r, skirt=IRON):
    doc = Doc(size * 2, size * 2, size, size)
    c = size / 2
    doc.add(knob_body(doc, c, c, skirt_r, top_r=top_r, skirt=skirt))
    return doc.picture(name)


def select_face(name, pressed):
    w, h = 151, 29
    doc = Doc(302, 58, w, h)
    frame = rounded_rect_path(0.5, 0.5, w - 1, h - 1, 6)
    metal = doc.linear([(0, STEEL_LIGHT), (0.5, STEEL), (1, STEEL_DARK)], x2=0, y2=1)
    doc.add(path(frame, fill=metal, stroke="#2f2f2e", stroke_width=0.8))
    top, bottom = (FACE, mix(FACE, PAPER_DARK, 0.6)) if not pressed else (mix(FACE, PAPER_DARK, 0.7),
                                                                             mix(FACE, PAPER_DARK, 0.35))
    face = doc.linear([(0, top), (1, bottom)], x2=0, y2=1)
    doc.add(group(path(rounded_rect_path(3, 3, w - 6, h - 6, 4), fill=face),
                  filter_=doc.grain(0.7, 0.1, seed=41, octaves=2)))
    if pressed:
        # Pushed in: the face's upper edge falls into shadow.
        doc.add(path(rounded_rect_path(3, 3, w - 6, 4, 2), fill="#000", opacity=0.12))
    else:
        doc.add(rect(6, 3.6, w - 12, 0.7, fill="#fff", opacity=0.7))
    doc.add(path(rounded_rect_path(3, 3, w - 6, h - 6, 4), fill="none", stroke="#000", stroke_width=0.5,
                 opacity=0.35))
    # Drop-down mark at the right end, clear of the centred text.
    ax, ay = w - 14, h / 2 + (0.6 if pressed else 0)
    doc.add(poly([(ax - 4, ay - 2), (ax + 4, ay - 2), (ax, ay + 2.8)], fill=ORANGE if pressed else GREY))
    return doc.picture(name)


def list_scale9():
    # Pixel units: the two-pixel strips through the centre lines must be plain cross-sections of the edges.
    doc = Doc(20, 20)
    doc.add(path(rounded_rect_path(0.5, 0.5, 19, 19, 4.5), fill=FACE, stroke="#3a3631", stroke_width=1))
    doc.add(path(rounded_rect_path(1.5, 1.5, 17, 17, 3.5), fill="none", stroke="#fffaf0", stroke_width=0.8,
                 opacity=0.6))
    return doc.picture("list_scale9.png")


def preset_select():
    w, h = 200, 23
    doc = Doc(400, 46, w, h)
    metal = doc.linear([(0, STEEL_LIGHT), (0.5, STEEL), (1, STEEL_DARK)], x2=0, y2=1)
    doc.add(path(rounded_rect_path(0.5, 0.5, w - 1, h - 1, 5), fill=metal, stroke="#2f2f2e", stroke_width=0.8))
    face = doc.linear([(0, FACE), (1, mix(FACE, PAPER_DARK, 0.55))], x2=0, y2=1)
    doc.add(group(path(rounded_rect_path(2.5, 2.5, w - 5, h - 5, 3.5), fill=face),
                  filter_=doc.grain(0.7, 0.1, seed=43, octaves=2)))
    doc.add(rect(5, 3.1, w - 10, 0.6, fill="#fff", opacity=0.7))
    # The arrow squares at both ends.
    for x in (23, w - 23):
        doc.add(rect(x - 0.4, 4, 0.8, h - 8, fill="#000", opacity=0.2), rect(x + 0.4, 4, 0.5, h - 8, fill="#fff",
                                                                             opacity=0.5))
    doc.add(path(rounded_rect_path(2.5, 2.5, w - 5, h - 5, 3.5), fill="none", stroke="#000", stroke_width=0.5,
                 opacity=0.35))
    return doc.picture("preset_select.png")


def arrow(name, right, state):
    doc = Doc(16, 12, 8, 6)
    colour, opacity = {"normal": (GREY, 1), "pressed": (ORANGE, 1), "disabled": (GREY, 0.3)}[state]
    pts = [(0.6, 0.4), (7.4, 3), (0.6, 5.6)] if right else [(7.4, 0.4), (0.6, 3), (7.4, 5.6)]
    doc.add(poly(pts, fill=colour, opacity=opacity, stroke=colour, stroke_width=0.5, stroke_linejoin="round"))
    return doc.picture(name)


def eye():
    w, h = 50, 53
    doc = Doc(100, 106, w, h)
    cx, cy = 25, 26
    # Socket: a rubber grommet the eyeball sits in.
    rubber = doc.radial([(0, "#1b1a19"), (0.75, "#2c2a28"), (0.9, "#4a4744"), (1, "#1a1918")])
    doc.add(circle(cx, cy + 0.8, 24.2, fill="#000", opacity=0.35))
    doc.add(circle(cx, cy, 24, fill=rubber))
    doc.add(circle(cx, cy, 22.6, fill="none", stroke="#6b6763", stroke_width=0.5, opacity=0.6))
    # The white, shaded like a ball lit from the upper left.
    white = doc.radial([(0, "#fffdf6"), (0.6, "#ece6d6"), (1, "#a9a08c")], cx=0.4, cy=0.35, r=0.7)
    doc.add(circle(cx, cy, 20.5, fill=white))
    doc.add(circle(cx, cy, 20.5, fill="none", stroke="#2a2826", stroke_width=1))
    # Fine veins below the lid line, where the picture shows.
    doc.add(path("M9,33 C12,32 13,35 16,34 M41,33 C38,32 37,35 34,34", fill="none", stroke="#b4553c",
                 stroke_width=0.35, opacity=0.5))
    doc.add(circle(18, 15, 2.2, fill="#fff", opacity=0.7))
    return doc.picture("eye.png")


def pictures():
    out = [
        knob("knob_big.png", 51, 22, 15),
        knob("knob_big_top.png", 57, 28, 26),
        knob("knob_small.png", 48, 23, 22),
        # Light enough for the dark dot CLEAN/DIRTY runs on it.
        knob("knob_small_no_top.png", 42, 18.5, None, skirt=STEEL),
        select_face("reverb_select.png", False),
        select_face("reverb_select_mousedown.png", True),
        list_scale9(),
        preset_select(),
        eye(),
    ]
    for side, right in (("left", False), ("right", True)):
        out.append(arrow(f"preset_select_arrow_{side}.png", right, "normal"))
        out.append(arrow(f"preset_select_arrow_{side}_mousedown.png", right, "pressed"))
        out.append(arrow(f"preset_select_arrow_{side}_disabled.png", right, "disabled"))
    return out
