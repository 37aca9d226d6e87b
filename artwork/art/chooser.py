"""The sound chooser page: its backdrop with the television set, labels, test card, flicker, lamp and the
back button."""

from .materials import button_picture, mix, random, rivet, screw, wood
from .palette import GREY, INK, IRON, OAK, ORANGE, STEEL, STEEL_DARK, STEEL_LIGHT, TEAL, WALNUT
from .svg import Doc, circle, group, label, line, path, rect, rounded_rect_path

GROUND = "#dbe0cf"
TITLE_INK = "#2b2620"
# The backdrop is drawn 4.5 units right of and 1 unit below the page's origin.
OX, OY = 4.5, 1


def _local(x, y):
    return x - OX, y - OY


def instr_background():
    w, h = 600, 398
    doc = Doc(1200, 796, w, h)
    ground = doc.linear([(0, mix(GROUND, "#ffffff", 0.25)), (1, mix(GROUND, "#8c937c", 0.25))], x2=0.3, y2=1)
    doc.add(group(path(rounded_rect_path(0, 0, w, h, 6), fill=ground), filter_=doc.grain(0.6, 0.14, 61, 3)))

    def box(x, y, bw, bh, tone=0.08):
        lx, ly = _local(x, y)
        return group(path(rounded_rect_path(lx, ly, bw, bh, 6), fill="#5b6450", opacity=tone),
                     path(rounded_rect_path(lx, ly + 0.6, bw, bh - 0.6, 6), fill="none", stroke="#fff",
                          stroke_width=0.7, opacity=0.55),
                     path(rounded_rect_path(lx, ly, bw, bh, 6), fill="none", stroke="#4a5140", stroke_width=0.6,
                          opacity=0.35))

    # Knob groups: the voice row, velocity, shelving EQ and the sends.
    doc.add(box(194, 58, 398, 92), box(428, 166, 164, 110), box(262, 290, 152, 102), box(440, 290, 152, 102))
    # Recess of the large picture and of the sound list.
    for x, y, bw, bh in ((14, 1, 168, 168), (14, 174, 239, 214)):
        lx, ly = _local(x, y)
        doc.add(path(rounded_rect_path(lx, ly, bw, bh, 5), fill="#2d2b27", opacity=0.85))
        doc.add(path(rounded_rect_path(lx, ly + 1, bw, bh - 1, 5), fill="none", stroke="#fff", stroke_width=0.7,
                     opacity=0.5))
    doc.add(_television(doc))
    for x, y in ((6, 6), (w - 6, h - 6), (6, h - 6), (w - 6, 6)):
        doc.add(screw(doc, x, y, 2.2, 30 + x))
    return doc.picture("instr_background.png")


def _television(doc):
    # Cabinet around the screen (277, 189, 107, 76), lamp on top at (321, 156, 27, 8).
    sx, sy = _local(277, 189)
    lx, ly = _local(321, 156)
    cx, cy, cw, ch = sx - 11, sy - 22, 107 + 22, 76 + 34
    parts = [path(rounded_rect_path(cx, cy + 1.5, cw, ch, 9), fill="#000", opacity=0.35),
             wood(doc, cx, cy, cw, ch, base=mix(OAK, WALNUT, 0.3), seed=62, radius=9),
             path(rounded_rect_path(cx, cy, cw, ch, 9), fill="none", stroke="#2a1d12", stroke_width=0.9)]
    # Lamp holder.
    parts.append(path(rounded_rect_path(lx - 3, ly - 2.5, 33, 13, 6), fill="#2a2624"))
    parts.append(path(rounded_rect_path(lx - 1, ly - 0.5, 29, 9, 4.5), fill="#4a2a1a"))
    # Screen bezel and the dark glass the code draws on.
    parts.append(path(rounded_rect_path(sx - 4, sy - 4, 115, 84, 10), fill="#1b1a18"))
    glass = doc.radial([(0, "#2b3430"), (0.8, "#151a18"), (1, "#0b0d0c")], r=0.65)
    parts.append(path(rounded_rect_path(sx, sy, 107, 76, 8), fill=glass))
    parts.append(path(f"M{sx + 6},{sy + 10} Q{sx + 30},{sy + 2} {sx + 70},{sy + 4}", fill="none", stroke="#fff",
                      stroke_width=1.2, opacity=0.08, stroke_linecap="round"))
    # Two dials and a speaker grille below the screen.
    for k, dx in enumerate((14, 30)):
        parts.append(circle(sx + dx, sy + 80.5 + 1.5, 3, fill="#1b1a18"))
        parts.append(circle(sx + dx, sy + 80.5 + 1.2, 2.2, fill=STEEL_LIGHT))
    for i in range(8):
        parts.append(rect(sx + 52 + i * 6, sy + 79, 3, 5, rx=1, fill="#1b1a18", opacity=0.8))
    return group(*parts)


def text_label(name, text, w, h, size, spacing=1.2):
    doc = Doc(w * 2, h * 2, w, h)
    doc.add(label(0.5, h / 2 + size * 0.36, text, size, colour=TITLE_INK, anchor="start", spacing=spacing))
    return doc.picture(name)


def lamp():
    doc = Doc(54, 16, 27, 8)
    light = doc.radial([(0, "#fff4c8"), (0.45, "#ffb347"), (1, ORANGE, 0.0)], r=0.55)
    doc.add(path(rounded_rect_path(0.5, 0.5, 26, 7, 3.5), fill=light))
    doc.add(path(rounded_rect_path(3, 2, 21, 4, 2), fill="#ffe6a8", opacity=0.9))
    return doc.picture("tv_blixt.png")


def test_card():
    w, h = 95, 65
    doc = Doc(190, 130, w, h)
    clip = doc.clip(path(rounded_rect_path(0, 0, w, h, 4)))
    bars = ["#d9d6c6", "#d7c64a", "#5fb0a8", "#5e9e48", "#b45ca0", "#c7503c", "#3d5aa8", "#242424"]
    parts = [rect(0, 0, w, h, fill="#6f6f6b")]
    for i in range(0, w, 8):
        parts.append(rect(i, 0, 0.5, h, fill="#e8e8e0", opacity=0.45))
    for j in range(0, h, 8):
        parts.append(rect(0, j, w, 0.5, fill="#e8e8e0", opacity=0.45))
    parts.append(circle(w / 2, h / 2, 27, fill="#3a3a38", stroke="#e8e8e0", stroke_width=1))
    bw = 44 / len(bars)
    for i, colour in enumerate(bars):
        parts.append(rect(w / 2 - 22 + i * bw, h / 2 - 14, bw + 0.1, 16, fill=colour))
    for i in range(6):
        parts.append(rect(w / 2 - 22 + i * 44 / 6, h / 2 + 3, 44 / 12, 7, fill="#fff" if i % 2 else "#111"))
    parts.append(label(w / 2, h / 2 - 17, "TAMBRIX", 6.5, colour="#f0ead8", spacing=0.6))
    parts.append(line(w / 2, h / 2 + 11, w / 2, h / 2 + 20, stroke="#e8e8e0", stroke_width=0.8))
    parts.append(line(w / 2 - 9, h / 2 + 15.5, w / 2 + 9, h / 2 + 15.5, stroke="#e8e8e0", stroke_width=0.8))
    doc.add(group(*parts, clip_path=clip))
    return doc.picture("tv_testbild.png")


def flicker():
    w, h = 95, 65
    doc = Doc(190, 130, w, h)
    fid = doc.uid("noise")
    doc.defs.append(
        f'<filter id="{fid}" x="0" y="0" width="100%" height="100%">'
        '<feTurbulence type="fractalNoise" baseFrequency="1.6 0.9" numOctaves="1" seed="7"/>'
        '<feColorMatrix type="matrix" values="0 0 0 0 0.92  0 0 0 0 0.94  0 0 0 0 0.9  1.8 0 0 0 -0.55"/>'
        '</filter>')
    doc.add(rect(0, 0, w, h, fill="#fff", filter_=f"url(#{fid})"))
    rnd = random(71)
    for j in range(0, h, 2):
        doc.add(rect(0, j, w, 0.6, fill="#000", opacity=0.18))
    for _ in range(5):
        y = rnd.next() * h
        doc.add(rect(0, y, w, 0.8 + rnd.next() * 1.6, fill="#f2f2ea", opacity=0.25 + rnd.next() * 0.3))
    return doc.picture("tv_flimmer.png")


def back_button(pressed):
    def arrow(ink, dy):
        # A return arrow: back to the pads.
        return [path(f"M21.5,{20.5 + dy} V{17 + dy} Q21.5,{12.5 + dy} 17,{12.5 + dy} H11.5", fill="none", stroke=ink,
                     stroke_width=2, stroke_linecap="round", stroke_linejoin="round"),
                path(f"M14.5,{9 + dy} L10.5,{12.5 + dy} L14.5,{16 + dy}", fill="none", stroke=ink, stroke_width=2,
                     stroke_linecap="round", stroke_linejoin="round")]

    doc = button_picture(Doc(64, 64, 32, 32), 12, pressed, arrow)
    return doc.picture("back_button_mousedown.png" if pressed else "back_button.png")


def pictures():
    return [instr_background(), text_label("instrument_settings_label.png", "INSTRUMENT SETTINGS", 150, 15, 14),
            text_label("velocity_label.png", "VELOCITY", 55, 12, 11.5, spacing=0.8), lamp(), test_card(), flicker(),
            back_button(False), back_button(True)]
