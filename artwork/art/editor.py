"""The main view's static pictures: background, section panels, their labels, title strip, title, logo."""

import math

from .materials import mix, painted_plate, random, screw, wood
from .palette import (BENCH, BENCH_LIGHT, BIRCH, INK, IRON, ORANGE, PAPER, PAPER_DARK, STEEL_DARK, TEAL,
                      WALNUT)
from .svg import EDITOR_FONT, Doc, group, label, line, path, polar, rect, rounded_rect_path

TITLE_INK = "#2b2620"


def background():
    doc = Doc(2352, 800, 1176, 400)
    # Dark oiled planks under the pads, a steel back plate under the sections.
    planks = []
    for i, (y, h) in enumerate(((0, 100), (100, 100), (200, 100), (300, 100))):
        planks.append(wood(doc, 0, y, 608, h, base=mix(WALNUT, BENCH, 0.45 + 0.1 * (i % 2)), seed=11 + i))
        planks.append(rect(0, y, 608, 0.8, fill="#000", opacity=0.55))
    doc.add(*planks)
    plate = doc.linear([(0, BENCH_LIGHT), (1, BENCH)], x2=0, y2=1)
    doc.add(group(rect(606, 0, 570, 400, fill=plate), filter_=doc.grain(0.8, 0.2, seed=5, octaves=3)))
    doc.add(rect(605, 0, 1.2, 400, fill="#000", opacity=0.6))
    for y in (4, 396):
        for x in (300, 590):
            doc.add(screw(doc, x, y, 1.6))
    return doc.picture("background.png")


def _section(name, w, h, seed, extra=()):
    doc = Doc(int(w * 2), int(h * 2), w, h)
    doc.add(painted_plate(doc, 0, 0, w, h, radius=7, seed=seed))
    doc.add(*extra(doc) if callable(extra) else extra)
    return doc.picture(name)


def _knob_well(doc, cx, cy, r):
    """A shallow pressed ring in the plate that the knob sits in."""
    well = doc.radial([(0, "#000", 0.0), (0.8, "#000", 0.06), (0.92, "#000", 0.16), (1, "#fff", 0.25)])
    return path(f"M{cx - r},{cy} a{r},{r} 0 1 0 {2 * r},0 a{r},{r} 0 1 0 {-2 * r},0", fill=well)


def reverb_background():
    def extra(doc):
        return [_knob_well(doc, 46 + 25.5, 79 + 25.5, 31), _knob_well(doc, 180 + 25.5, 79 + 25.5, 31),
                _slot(doc, 60, 37, 157, 35)]
    return _section("reverb_background.png", 277, 172, 21, extra)


def tone_background():
    def extra(doc):
        return [_knob_well(doc, x + 28.5, 46 + 28.5, 34) for x in (23, 117, 211)]
    return _section("tone_background.png", 288, 130, 22, extra)


def dirt_background():
    def extra(doc):
        return [_slot(doc, 63, 41, 157, 35), _knob_well(doc, 116 + 25.5, 83 + 25.5, 31),
                _knob_well(doc, 32 + 25.5, 137 + 25.5, 31), _knob_well(doc, 201 + 25.5, 137 + 25.5, 31)]
    return _section("dirt_background.png", 277, 227, 23, extra)


def _slot(doc, x, y, w, h):
    """The recess a list button sits in."""
    return group(path(rounded_rect_path(x, y, w, h, 6), fill="#000", opacity=0.1),
                 path(rounded_rect_path(x, y + 0.6, w, h - 0.6, 6), fill="none", stroke="#fff",
                      stroke_width=0.6, opacity=0.4))


def master_background():
    w, h = 290, 226
    cx, cy = 149 - 1, 191

    def extra(doc):
        parts = []
        # Eye sockets: dark rubber rings behind the two eyes.
        for ex in (31 + 25, 223 + 25):
            parts.append(path(rounded_rect_path(ex - 29, 20, 58, 60, 27), fill="#000", opacity=0.12))
        # Dial scale around the code-drawn cap: engraved ticks, the loud end in orange.
        ticks = []
        for i in range(21):
            a = -68.4 + 136.8 * i / 20
            major = i % 5 == 0
            x0, y0 = polar(cx, cy, 127, a)
            x1, y1 = polar(cx, cy, 136 if major else 132, a)
            colour = ORANGE if i >= 17 else INK
            ticks.append(line(x0, y0, x1, y1, stroke=colour, stroke_width=1.6 if major else 0.9,
                              stroke_linecap="round", opacity=0.85))
        parts.append(group(*ticks))
        parts.append(path(_arc(cx, cy, 125.5, -68.4, 68.4), fill="none", stroke=INK, stroke_width=0.6,
                          opacity=0.5))
        for a, s in ((-68.4, "-"), (68.4, "+")):
            x, y = polar(cx, cy, 142, a)
            parts.append(label(x, y + 3, s, 10, colour=TITLE_INK, font=EDITOR_FONT))
        # The dial window: a dark recess the cap turns in.
        parts.append(path(f"M{cx - 122},{156} A122,122 0 0 1 {cx + 122},{156} Z", fill="#000", opacity=0.1))
        return parts
    return _section("master_background.png", w, h, 24, extra)


def _arc(cx, cy, r, a0, a1):
    x0, y0 = polar(cx, cy, r, a0)
    x1, y1 = polar(cx, cy, r, a1)
    return f"M{x0:.2f},{y0:.2f} A{r},{r} 0 0 1 {x1:.2f},{y1:.2f}"


def presets_background():
    w, h = 286.5, 38
    doc = Doc(573, 76, w, h)
    doc.add(painted_plate(doc, 0, 0, w, h, radius=6, seed=25, rivets=False))
    doc.add(_slot(doc, 66, 4.5, 204, 26))
    doc.add(screw(doc, 7, h / 2, 2.2, 40), screw(doc, w - 7, h / 2, 2.2, 120))
    return doc.picture("presets_background.png")


def background_title():
    w, h = 286, 68
    doc = Doc(572, 136, w, h)
    # A birch name board screwed on the plate.
    board = rounded_rect_path(1, 1, w - 2, h - 2, 5)
    doc.add(path(rounded_rect_path(1, 2.2, w - 2, h - 2.2, 5), fill="#000", opacity=0.4))
    doc.add(group(wood(doc, 1, 1, w - 2, h - 2, base=BIRCH, seed=31, radius=5), ))
    doc.add(path(board, fill="none", stroke=mix(BIRCH, INK, 0.55), stroke_width=0.8))
    doc.add(path(rounded_rect_path(2.2, 2.2, w - 4.4, h - 4.4, 4), fill="none", stroke="#fff", stroke_width=0.6,
                 opacity=0.35))
    doc.add(screw(doc, 8, h / 2, 2.4, 20), screw(doc, w - 8, 10, 2.0, 75))
    return doc.picture("background_title.png")


def section_label(name, text, w, h, size, spacing=1.6):
    doc = Doc(w * 2, h * 2, w, h)
    doc.add(label(w / 2, h / 2 + size * 0.36, text, size, colour=TITLE_INK, spacing=spacing))
    return doc.picture(name)


def title():
    w, h = 150, 30
    doc = Doc(300, 60, w, h)
    doc.add(label(w - 7, h - 6, "Tambrix", 29, colour=TITLE_INK, anchor="end", spacing=1.2))
    # A stick hit: short orange strokes off the last letter.
    doc.add(path("M143.5,8 L148.5,4 M145,12.5 L149.5,11.5", stroke=ORANGE, stroke_width=1.5, stroke_linecap="round",
                 fill="none"))
    return doc.picture("tambrix_title.png")


def logo():
    w, h = 50, 20
    doc = Doc(100, 40, w, h)
    doc.add(path(rounded_rect_path(1, 2, w - 2, h - 4, 7), fill=TEAL, opacity=0.92))
    doc.add(path(rounded_rect_path(2.2, 3.2, w - 4.4, h - 6.4, 6), fill="none", stroke="#e8e1cd",
                 stroke_width=0.6, opacity=0.8))
    doc.add(label(w / 2, h / 2 + 3.4, "ZELTRAM", 9.5, colour="#f1ead6", spacing=0.6))
    return doc.picture("zeltr_logo.png")


def pictures():
    return [
        background(), reverb_background(), tone_background(), dirt_background(), master_background(),
        presets_background(), background_title(),
        section_label("reverb_label.png", "REVERB", 75, 20, 17),
        section_label("dirt_label.png", "DIRT", 50, 20, 17),
        section_label("tone_label.png", "TONE", 55, 20, 17),
        section_label("master_label.png", "MASTER", 80, 20, 17),
        section_label("preset_label.png", "PRESET", 45, 9, 10, spacing=0.8),
        title(), logo(),
    ]
