"""Draws every picture as SVG, rasterises the ones whose source changed with rsvg-convert, and writes a
contact sheet of them all.

Usage: build_art.py --fonts <converted font folder with fonts.conf> --out <folder> [--jobs N]

Writes <out>/png/<group>/<entry name> for the groups "archive" (the asset archive), "embedded" (the
preset manager's pictures, compiled into the library) and "icon", and <out>/contact-sheet.png.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import struct
import subprocess
import sys
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import chooser, controls, editor, icon, pads, presetmanager, sounds  # noqa: E402
from art.controls import FACE  # noqa: E402
from art.files import write_if_changed  # noqa: E402
from art.svg import EDITOR_FONT, Doc, label, rect  # noqa: E402

FAMILIES = [editor, controls, pads, chooser, sounds, presetmanager, icon]


def collect():
    pictures, seen = [], set()
    for family in FAMILIES:
        for picture in family.pictures():
            if picture.name in seen:
                sys.exit(f"build_art: {picture.name} is drawn twice")
            seen.add(picture.name)
            pictures.append(picture)
    return pictures


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def with_title(png, title):
    """The PNG with a "Title" text chunk after its header, so a test can tell what a picture shows."""
    data = b"Title\0" + title.encode("latin-1")
    chunk = struct.pack(">I", len(data)) + b"tEXt" + data + struct.pack(">I", zlib.crc32(b"tEXt" + data))
    header_end = 8 + 8 + 13 + 4  # signature, then IHDR: length, type, 13 bytes of data, checksum
    return png[:header_end] + chunk + png[header_end:]


def rasterise(svg_path, png_path, width, height, env, title=None):
    temporary = png_path + ".tmp"
    result = subprocess.run(["rsvg-convert", "--width", str(width), "--height", str(height),
                             "--format", "png", "--output", temporary, svg_path],
                            env=env, capture_output=True, text=True)
    if result.returncode != 0:
        return f"{svg_path}: {result.stderr.strip()}"
    if png_size(temporary) != (width, height):
        return f"{svg_path}: rasterised at {png_size(temporary)}, wanted {width} x {height}"
    if title:
        with open(temporary, "rb") as f:
            png = f.read()
        with open(temporary, "wb") as f:
            f.write(with_title(png, title))
    os.replace(temporary, png_path)
    return None


def contact_sheet(pictures, out):
    """Every picture at its size in the 2x editor (the glow, drawn at its pixel size in design units, twice
    that), labelled, on a neutral ground; then the sound list as the chooser shows it, each row's icon at the
    editor's scales 2, 1 and 0.5 beside its name, so icons that look alike stand side by side."""
    width, margin, caption = 2600, 24, 26
    x, y, row_height, placed = margin, margin + 60, 0, []

    for p in pictures:
        scale = 2 if p.name == "pad_gain_btn_blur.png" else 1
        w, h = p.width * scale, p.height * scale
        cell_w = max(w, len(p.name) * 8 + 8)  # room for the label in 15-unit Overpass
        if x + cell_w > width - margin:
            x, y, row_height = margin, y + row_height + caption + margin, 0
        placed.append((p, x, y, w, h))
        x += cell_w + margin
        row_height = max(row_height, h)

    list_top = y + row_height + caption + margin + 60
    columns, row, column_width = 3, 60, (width - 2 * margin) // 3
    rows = (len(sounds.SOUNDS) + columns - 1) // columns
    height = list_top + rows * row + margin
    doc = Doc(width, height)
    doc.add(rect(0, 0, width, height, fill="#8c8c8a"))
    doc.add(label(margin, margin + 30, "Tambrix artwork: every picture at its size in the 2x editor", 30,
                  colour="#1c1c1c", font="Overpass SemiBold", anchor="start"))

    for p, px, py, w, h in placed:
        doc.add(rect(px - 0.5, py - 0.5, w + 1, h + 1, fill="none", stroke="#6f6f6d", stroke_width=1))
        doc.add(_image(px, py, w, h, p))
        doc.add(label(px, py + h + 18, p.name, 15, colour="#141414", font="Overpass", anchor="start"))

    doc.add(label(margin, list_top - 22, "The sound list: each icon at editor scale 2, 1 and 0.5, beside its row", 30,
                  colour="#1c1c1c", font="Overpass SemiBold", anchor="start"))
    by_name = {p.name: p for p in pictures}
    for i, (name, stem, *_) in enumerate(sounds.SOUNDS):
        px = margin + (i // rows) * column_width
        py = list_top + (i % rows) * row
        doc.add(rect(px, py, column_width - margin, row - 4, fill=FACE))
        icon = by_name[f"i_list_{stem}.png"]
        doc.add(_image(px + 6, py + 4, 48, 48, icon), _image(px + 62, py + 16, 24, 24, icon),
                _image(px + 94, py + 22, 12, 12, icon))
        doc.add(label(px + 118, py + 40, name, 32, colour="#020202", font=EDITOR_FONT, anchor="start",
                      spacing=1.6))

    return doc


def _image(x, y, w, h, picture):
    return (f'<image x="{x}" y="{y}" width="{w}" height="{h}" preserveAspectRatio="none" '
            f'xlink:href="png/{picture.group}/{picture.name}"/>')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fonts", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    conf = os.path.join(args.fonts, "fonts.conf")
    if not os.path.isfile(conf):
        sys.exit(f"build_art: no {conf}")
    env = dict(os.environ, FONTCONFIG_FILE=os.path.abspath(conf))
    env.pop("FONTCONFIG_PATH", None)

    # A changed font or rasteriser redraws everything.
    basis = hashlib.sha1(subprocess.run(["rsvg-convert", "--version"], capture_output=True).stdout)
    for name in sorted(os.listdir(args.fonts)):
        if name.endswith(".ttf"):
            with open(os.path.join(args.fonts, name), "rb") as f:
                basis.update(f.read())

    pictures = collect()
    state_path = os.path.join(args.out, "state.json")
    try:
        with open(state_path) as f:
            state = json.load(f)
    except (OSError, ValueError):
        state = {}

    jobs, expected = [], {}
    for p in pictures:
        svg_dir = os.path.join(args.out, "svg", p.group)
        png_dir = os.path.join(args.out, "png", p.group)
        os.makedirs(svg_dir, exist_ok=True)
        os.makedirs(png_dir, exist_ok=True)
        svg_path = os.path.join(svg_dir, p.name[:-4] + ".svg")
        png_path = os.path.join(png_dir, p.name)
        write_if_changed(svg_path, p.text.encode())
        key = hashlib.sha1(basis.digest() + f"{p.width}x{p.height}".encode() + p.text.encode()).hexdigest()
        expected[f"{p.group}/{p.name}"] = key
        if state.get(f"{p.group}/{p.name}") != key or png_size(png_path) != (p.width, p.height):
            jobs.append((svg_path, png_path, p.width, p.height, p.title))

    sheet = contact_sheet(pictures, args.out)
    sheet_svg = os.path.join(args.out, "contact-sheet.svg")
    sheet_png = os.path.join(args.out, "contact-sheet.png")
    write_if_changed(sheet_svg, sheet.text().encode())
    sheet_key = hashlib.sha1(basis.digest() + sheet.text().encode()).hexdigest()

    errors = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for (svg_path, png_path, *_), error in zip(jobs, pool.map(lambda j: rasterise(*j[:4], env, j[4]), jobs)):
            if error:
                errors.append(error)
                rel = os.path.relpath(png_path, os.path.join(args.out, "png")).replace(os.sep, "/")
                expected.pop(rel, None)

    write_if_changed(state_path, json.dumps(expected, indent=1, sort_keys=True).encode())
    if errors:
        sys.exit("build_art: " + "\n".join(errors))

    # Pictures that are no longer drawn leave the output, so the archive holds exactly the current list.
    for group in {p.group for p in pictures} | set(os.listdir(os.path.join(args.out, "png"))):
        folder = os.path.join(args.out, "png", group)
        for name in os.listdir(folder):
            if f"{group}/{name}" not in expected:
                os.remove(os.path.join(folder, name))

    if jobs or state.get("contact-sheet") != sheet_key or not os.path.exists(sheet_png):
        error = rasterise(sheet_svg, sheet_png, sheet.width, sheet.height, env)
        if error:
            sys.exit("build_art: " + error)
    expected["contact-sheet"] = sheet_key
    write_if_changed(state_path, json.dumps(expected, indent=1, sort_keys=True).encode())

    print(f"build_art: {len(pictures)} pictures, {len(jobs)} redrawn; contact sheet {sheet_png}")


if __name__ == "__main__":
    main()
