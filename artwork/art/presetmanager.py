"""The preset manager's pictures, compiled into the library: the dark panel frame, its labels, the list's
delete button, the panel buttons and the dialogue buttons. Drawn in pixels."""

from .materials import mix
from .svg import PANEL_FONT, Doc, circle, group, label, line, path, poly, rect, rounded_rect_path

FILL = "#202020"
RIM = "#343434"
LABEL = "#bbbbbb"
CAPTION = "#e6e6e6"
EDGE = 8          # shadow band outside the panel, in pixels
RADIUS = 12


def _corner(doc):
    c = EDGE + RADIUS
    # The shadow is round only inside the corner's quarter; beyond it, it matches the edge pieces exactly.
    round_shadow = doc.radial([(0, "#000", 0.12), (RADIUS / c, "#000", 0.12), (1, "#000", 0)], cx=c, cy=c, r=c,
                              units="userSpaceOnUse")
    top_shadow = doc.linear([(0, "#000", 0), (1, "#000", 0.12)], x1=0, y1=0, x2=0, y2=EDGE, units="userSpaceOnUse")
    left_shadow = doc.linear([(0, "#000", 0), (1, "#000", 0.12)], x1=0, y1=0, x2=EDGE, y2=0, units="userSpaceOnUse")
    outer = f"M{EDGE},{32} V{c} A{RADIUS},{RADIUS} 0 0 1 {c},{EDGE} H32 V32 Z"
    inner = f"M{EDGE + 1},{32} V{c} A{RADIUS - 1},{RADIUS - 1} 0 0 1 {c},{EDGE + 1} H32 V32 Z"
    return [path(f"M0,{c} A{c},{c} 0 0 1 {c},0 L{c},{c} Z", fill=round_shadow),
            rect(c, 0, 32 - c, EDGE, fill=top_shadow), rect(0, c, EDGE, 32 - c, fill=left_shadow),
            path(outer, fill=RIM), path(inner, fill=FILL)]


def _edge(doc):
    shadow = doc.linear([(0, "#000", 0), (1, "#000", 0.12)], x1=0, y1=0, x2=0, y2=EDGE, units="userSpaceOnUse")
    return [rect(0, 0, 32, EDGE, fill=shadow), rect(0, EDGE, 32, 1, fill=RIM), rect(0, EDGE + 1, 32, 32 - EDGE - 1,
                                                                                       fill=FILL)]


def frame_piece(name, corner, turns):
    doc = Doc(32, 32)
    doc.add(group(*(_corner(doc) if corner else _edge(doc)), transform=f"rotate({90 * turns} 16 16)"))
    return doc.picture(name, "embedded")


def centre():
    doc = Doc(32, 32)
    doc.add(rect(0, 0, 32, 32, fill=FILL))
    return doc.picture("pm_frame_centre.png", "embedded")


def caps_label(name, text, w):
    doc = Doc(w, 14)
    doc.add(label(0, 11.5, text, 12.5, colour=LABEL, font=PANEL_FONT, anchor="start", spacing=0.6))
    return doc.picture(name, "embedded")


def delete_button(pressed):
    doc = Doc(36, 36)
    red = "#e70c0c" if pressed else "#c44343"
    # A waste bin: lid with a handle, body with three ribs.
    doc.add(rect(9, 9, 18, 3, rx=1.2, fill=red), rect(14.5, 6, 7, 3.4, rx=1.2, fill="none", stroke=red,
                                                    stroke_width=2))
    doc.add(path("M10.5,13.5 H25.5 L24,29 Q23.8,30.5 22.3,30.5 H13.7 Q12.2,30.5 12,29 Z", fill=red))
    for x in (14.6, 18, 21.4):
        doc.add(line(x, 16.5, x, 27.5, stroke=mix(red, "#000", 0.45), stroke_width=1.4, stroke_linecap="round"))
    return doc.picture("pm_delete_pressed.png" if pressed else "pm_delete.png", "embedded")


ICONS = {
    "plus": "#6fbf3f", "tick": "#6fbf3f", "load": "#4f9be0", "export": "#e05a4f",
}


def _icon(kind, x, y, colour):
    if kind == "plus":
        return [line(x + 4, y + 12, x + 20, y + 12, stroke=colour, stroke_width=4, stroke_linecap="round"),
                line(x + 12, y + 4, x + 12, y + 20, stroke=colour, stroke_width=4, stroke_linecap="round")]
    if kind == "tick":
        return [path(f"M{x + 3},{y + 12.5} L{x + 9.5},{y + 19} L{x + 21},{y + 5.5}", fill="none", stroke=colour,
                     stroke_width=4, stroke_linecap="round", stroke_linejoin="round")]
    box = path(f"M{x + 2},{y + 11} V{y + 21} H{x + 22} V{y + 11}", fill="none", stroke="#cfcfcf", stroke_width=2.4,
               stroke_linecap="round", stroke_linejoin="round")
    if kind == "load":
        return [box, line(x + 12, y + 1.5, x + 12, y + 15, stroke=colour, stroke_width=3.4, stroke_linecap="round"),
                path(f"M{x + 7},{y + 10.5} L{x + 12},{y + 16} L{x + 17},{y + 10.5}", fill="none", stroke=colour,
                     stroke_width=3.4, stroke_linecap="round", stroke_linejoin="round")]
    return [box, line(x + 12, y + 16, x + 12, y + 2.5, stroke=colour, stroke_width=3.4, stroke_linecap="round"),
            path(f"M{x + 7},{y + 7.5} L{x + 12},{y + 2} L{x + 17},{y + 7.5}", fill="none", stroke=colour,
                 stroke_width=3.4, stroke_linecap="round", stroke_linejoin="round")]


def panel_button(name, w, text, kind, state):
    doc = Doc(w, 48)
    faded = state == "disabled"
    pressed = state == "pressed"
    if pressed:
        doc.add(path(rounded_rect_path(1, 4, w - 2, 40, 8), fill="#ffffff", opacity=0.1))
        doc.add(path(rounded_rect_path(1.5, 4.5, w - 3, 39, 7.5), fill="none", stroke="#000", stroke_width=1,
                     opacity=0.4))
    dy = 1 if pressed else 0
    colour = "#7a7a7a" if faded else ICONS[kind]
    doc.add(*_icon(kind, 6, 12 + dy, colour))
    doc.add(label(36, 31.5 + dy, text, 19, colour="#7a7a7a" if faded else ("#ffffff" if pressed else CAPTION),
                  font=PANEL_FONT, anchor="start"))
    return doc.picture(name, "embedded")


# Only the button that destroys is red; Cancel is a plain grey that reads as "nothing happens".
DIALOGUE = {"cancel": "#6a6a68", "save": "#4f8a37", "overwrite": "#c19a2a", "delete": "#b54a45"}


def dialogue_button(name, w, text, kind, state):
    doc = Doc(w, 48)
    base = DIALOGUE[kind]
    if state == "disabled":
        base = mix(base, "#5a5a5a", 0.75)
    top, bottom = (mix(base, "#fff", 0.18), mix(base, "#000", 0.18)) if state != "pressed" else \
        (mix(base, "#000", 0.3), mix(base, "#000", 0.1))
    fill = doc.linear([(0, top), (1, bottom)], x2=0, y2=1)
    doc.add(path(rounded_rect_path(2, 3, w - 4, 42, 8), fill=fill, stroke=mix(base, "#000", 0.5), stroke_width=1.5))
    if state != "pressed":
        doc.add(rect(8, 4.6, w - 16, 1.2, rx=0.6, fill="#fff", opacity=0.3))
    caption = "#9a9a9a" if state == "disabled" else "#ffffff"
    doc.add(label(w / 2, 31 + (1 if state == "pressed" else 0), text, 19, colour=caption, font=PANEL_FONT))
    return doc.picture(name, "embedded")


def pictures():
    out = [
        frame_piece("pm_frame_top_left.png", True, 0), frame_piece("pm_frame_top.png", False, 0),
        frame_piece("pm_frame_top_right.png", True, 1), frame_piece("pm_frame_right.png", False, 1),
        frame_piece("pm_frame_bottom_right.png", True, 2), frame_piece("pm_frame_bottom.png", False, 2),
        frame_piece("pm_frame_bottom_left.png", True, 3), frame_piece("pm_frame_left.png", False, 3),
        centre(),
        caps_label("pm_label_category.png", "CATEGORY", 82), caps_label("pm_label_preset.png", "PRESET", 60),
        caps_label("pm_label_preset_name.png", "PRESET NAME", 106),
        delete_button(False), delete_button(True),
    ]
    for name, w, text, kind, states in (("pm_save_as", 144, "Save as...", "plus", ("", "pressed")),
                                        ("pm_save", 106, "Save", "tick", ("", "pressed", "disabled")),
                                        ("pm_load", 120, "Load...", "load", ("", "pressed")),
                                        ("pm_export", 136, "Export...", "export", ("", "pressed"))):
        for state in states:
            out.append(panel_button(f"{name}{'_' + state if state else ''}.png", w, text, kind, state or "normal"))
    for name, w, text, kind, states in (("pm_dialog_cancel", 96, "Cancel", "cancel", ("", "pressed")),
                                        ("pm_dialog_save", 112, "Save", "save", ("", "pressed", "disabled")),
                                        ("pm_dialog_overwrite", 112, "Overwrite", "overwrite", ("", "pressed")),
                                        ("pm_dialog_delete", 96, "Delete", "delete", ("", "pressed"))):
        for state in states:
            out.append(dialogue_button(f"{name}{'_' + state if state else ''}.png", w, text, kind,
                                       state or "normal"))
    return out
