"""The product icon: twelve pads of found materials on a dark plate, one just hit."""

from .materials import mix, screw
from .palette import BIRCH, CARDBOARD, GREY, ORANGE, PAPER, SKIN, STEEL_LIGHT, TEAL
from .svg import Doc, group, line, path, rounded_rect_path


def pictures():
    doc = Doc(256, 256)
    plate = doc.linear([(0, mix(GREY, "#fff", 0.12)), (1, mix(GREY, "#000", 0.3))], x2=0, y2=1)
    doc.add(path(rounded_rect_path(8, 12, 240, 240, 40), fill="#000", opacity=0.35))
    doc.add(group(path(rounded_rect_path(8, 8, 240, 240, 40), fill=plate), filter_=doc.grain(0.5, 0.2, 101, 3)))
    tiles = [SKIN, BIRCH, STEEL_LIGHT, mix(CARDBOARD, "#fff", 0.25), PAPER, mix(TEAL, "#fff", 0.6)]
    for row in range(3):
        for column in range(4):
            x, y = 28 + column * 52, 52 + row * 52
            lit = row == 1 and column == 2
            base = ORANGE if lit else tiles[(row * 4 + column) % len(tiles)]
            fill = doc.linear([(0, mix(base, "#fff", 0.3)), (1, mix(base, "#000", 0.2))], x2=0.4, y2=1)
            doc.add(path(rounded_rect_path(x, y + 2, 44, 44, 8), fill="#000", opacity=0.4))
            doc.add(path(rounded_rect_path(x, y, 44, 44, 8), fill=fill, stroke=mix(base, "#000", 0.5),
                         stroke_width=1.5))
    # A stick coming down on the lit pad.
    doc.add(line(150, 106, 226, 30, stroke="#000", stroke_width=15, stroke_linecap="round", opacity=0.3,
                 transform="translate(3 5)"))
    doc.add(line(150, 106, 226, 30, stroke="#2b2620", stroke_width=15, stroke_linecap="round"))
    doc.add(line(150, 106, 226, 30, stroke=BIRCH, stroke_width=11, stroke_linecap="round"))
    for x0, y0, x1, y1 in ((134, 100, 124, 96), (140, 118, 132, 124), (160, 124, 164, 134)):
        doc.add(line(x0, y0, x1, y1, stroke="#ffd9a8", stroke_width=4, stroke_linecap="round"))
    doc.add(screw(doc, 28, 28, 6), screw(doc, 228, 228, 6, 80), screw(doc, 28, 228, 6, 10))
    return [doc.picture("tambrix_icon.png", "icon")]
