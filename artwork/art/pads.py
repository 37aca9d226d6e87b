"""The pad tiles and the pad's controls: gain bezel, hit glow, pan track and pointer, settings button."""

from .materials import button_picture, mix, random, rivet, screw, wood
from .palette import (BIRCH, CARDBOARD, GREY, INK, IRON, OAK, ORANGE, PAPER, PAPER_DARK, SKIN, STEEL,
                      STEEL_DARK, STEEL_LIGHT, TEAL)
from .svg import Doc, circle, group, line, path, poly, rect, rounded_rect_path

W, H = 149, 130
KNOB_X, KNOB_Y = 74, 52

# Seven found surfaces; each keeps a light top-left corner for the note name.
TILES = [
    ("skin", SKIN),
    ("birch", BIRCH),
    ("aluminium", "#d6d7d2"),
    ("cardboard", mix(CARDBOARD, "#ffffff", 0.25)),
    ("paper", PAPER),
    ("teal", mix(TEAL, "#ffffff", 0.62)),
    ("oak", mix(OAK, "#ffffff", 0.42)),
]


def pad_background(index):
    kind, base = TILES[index]
    doc = Doc(W * 2, H * 2, W, H)
    outline = rounded_rect_path(0.5, 0.5, W - 1, H - 1, 6)
    clip = doc.clip(path(outline))
    doc.add(path(outline, fill=mix(base, "#000", 0.5)))
    inner = []
    if kind in ("birch", "oak"):
        inner.append(wood(doc, 0, 0, W, H, base=base, seed=51 + index))
    elif kind == "aluminium":
        brushed = doc.grain(0.9, 0.16, seed=52, octaves=2, stretch=0.03)
        fill = doc.linear([(0, "#ecedea"), (0.55, base), (1, mix(base, STEEL_DARK, 0.35))], x2=0.3, y2=1)
        inner.append(group(rect(0, 0, W, H, fill=fill), filter_=brushed))
    elif kind == "skin":
        fill = doc.radial([(0, "#f7f0dc"), (0.7, base), (1, mix(base, "#a89470", 0.6))], cx=0.4, cy=0.4, r=0.8)
        inner.append(group(rect(0, 0, W, H, fill=fill), filter_=doc.grain(0.35, 0.14, seed=53, octaves=4)))
    elif kind == "cardboard":
        fill = doc.linear([(0, mix(base, "#fff", 0.2)), (1, mix(base, "#7a5c34", 0.25))], x2=0, y2=1)
        inner.append(group(rect(0, 0, W, H, fill=fill), filter_=doc.grain(0.6, 0.2, seed=54, octaves=3)))
        # Corrugation showing through the liner.
        inner.append(group(*[rect(0, y, W, 1.2, fill="#7a5c34", opacity=0.07) for y in range(2, H, 4)]))
    elif kind == "paper":
        fill = doc.linear([(0, "#f3ecd9"), (1, mix(base, PAPER_DARK, 0.6))], x2=0.2, y2=1)
        inner.append(group(rect(0, 0, W, H, fill=fill), filter_=doc.grain(0.9, 0.15, seed=55, octaves=2)))
        inner.append(group(*[rect(8, y, W - 16, 0.35, fill="#6c8fa8", opacity=0.25) for y in range(30, H, 9)]))
        inner.append(rect(22, 0, 0.5, H, fill="#c0594a", opacity=0.3))
    else:
        fill = doc.linear([(0, mix(base, "#ffffff", 0.3)), (1, mix(base, TEAL, 0.35))], x2=0.2, y2=1)
        inner.append(group(rect(0, 0, W, H, fill=fill), filter_=doc.grain(0.5, 0.2, seed=56, octaves=3)))
        rnd = random(57)
        # Paint worn through to the metal here and there.
        for _ in range(9):
            inner.append(circle(8 + rnd.next() * (W - 16), 70 + rnd.next() * (H - 78), 0.6 + rnd.next() * 1.4,
                                fill=STEEL_DARK, opacity=0.35))
    # Light from the upper left, darker towards the lower right.
    shade = doc.linear([(0, "#fff", 0.18), (0.45, "#fff", 0), (1, "#000", 0.16)], x2=1, y2=1)
    inner.append(rect(0, 0, W, H, fill=shade))
    # The pressed well the gain knob sits in, and the pan groove.
    well = doc.radial([(0, "#000", 0.0), (0.78, "#000", 0.05), (0.93, "#000", 0.2), (1, "#fff", 0.3)])
    inner.append(circle(KNOB_X, KNOB_Y, 47, fill=well))
    doc.add(group(*inner, clip_path=clip))
    doc.add(path(outline, fill="none", stroke=mix(base, INK, 0.6), stroke_width=1))
    doc.add(path(rounded_rect_path(1.6, 1.6, W - 3.2, H - 3.2, 5), fill="none", stroke="#fff",
                 stroke_width=0.7, opacity=0.45))
    doc.add(rivet(doc, 6, H - 6, 1.8), rivet(doc, W - 6, H - 6, 1.8))
    return doc.picture(f"pad_background_{index + 1}.png")


def gain_bezel():
    doc = Doc(176, 176, 88, 88)
    c = 44
    doc.add(circle(c, c + 0.6, 44, fill="#000", opacity=0.3))
    groove = doc.radial([(0.85, "#151413"), (0.93, "#2a2826"), (1, "#111")])
    doc.add(circle(c, c, 43.8, fill=groove))
    chrome = doc.linear([(0, "#f2f2ee"), (0.45, STEEL), (0.55, STEEL_DARK), (1, "#e0e0dc")], x1=0.2, y1=0,
                        x2=0.8, y2=1)
    doc.add(circle(c, c, 40.4, fill=chrome))
    doc.add(circle(c, c, 38.6, fill="#2b2927"))
    doc.add(circle(c, c, 43.8, fill="none", stroke="#000", stroke_width=0.4, opacity=0.6))
    return doc.picture("pad_gain_btn_bg.png")


def glow():
    # Drawn at its pixel size in design units, so it is authored at design size.
    doc = Doc(110, 110)
    fill = doc.radial([(0, "#ffd59a", 0.95), (0.35, ORANGE, 0.75), (0.7, ORANGE, 0.25), (1, ORANGE, 0)])
    doc.add(circle(55, 55, 55, fill=fill))
    return doc.picture("pad_gain_btn_blur.png")


def pan_triangle():
    doc = Doc(40, 48, 20, 24)
    body = doc.linear([(0, "#f0a45c"), (1, mix(ORANGE, "#000", 0.25))], x2=0, y2=1)
    shape = [(2, 4), (18, 4), (18, 11), (10, 22.5), (2, 11)]
    doc.add(poly([(x, y + 0.8) for x, y in shape], fill="#000", opacity=0.3))
    doc.add(poly(shape, fill=body, stroke="#3b2413", stroke_width=0.8, stroke_linejoin="round"))
    doc.add(line(10, 7, 10, 16, stroke="#3b2413", stroke_width=1, stroke_linecap="round", opacity=0.8))
    doc.add(line(3.5, 5.2, 16.5, 5.2, stroke="#fff", stroke_width=0.6, opacity=0.5))
    return doc.picture("pad_pan_triangle.png")


def pan_slider():
    w, h = 140, 30
    doc = Doc(280, 60, w, h)
    y = 25
    doc.add(path(rounded_rect_path(22, y - 2.2, 96, 4.4, 2.2), fill="#000", opacity=0.45))
    doc.add(path(rounded_rect_path(22, y - 1.4, 96, 3.4, 1.7), fill="#1c1b1a"))
    doc.add(line(23.5, y + 2.3, 116.5, y + 2.3, stroke="#fff", stroke_width=0.5, opacity=0.45))
    for i in range(9):
        x = 26 + 88 * i / 8
        tall = i in (0, 4, 8)
        doc.add(line(x, 9.5 if tall else 12.5, x, 16, stroke=INK, stroke_width=0.9 if tall else 0.6,
                     opacity=0.55, stroke_linecap="round"))
    return doc.picture("pad_pan_slider.png")


def settings_button(pressed):
    def sliders(ink, dy):
        # Three sliders: "edit this sound".
        out = []
        for y, knob in ((11.5, 19), (16, 13), (20.5, 17.5)):
            out += [line(10, y + dy, 22, y + dy, stroke=ink, stroke_width=1.1, stroke_linecap="round"),
                    circle(knob, y + dy, 1.7, fill=ink)]
        return out

    doc = button_picture(Doc(64, 64, 32, 32), 11, pressed, sliders)
    return doc.picture("pad_settings_button_mousedown.png" if pressed else "pad_settings_button.png")


def pictures():
    return ([pad_background(i) for i in range(7)]
            + [gain_bezel(), glow(), pan_triangle(), pan_slider(), settings_button(False), settings_button(True)])
