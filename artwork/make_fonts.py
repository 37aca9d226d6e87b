"""Converts the fetched WOFF subsets to TrueType files, merging the latin and latin-ext subsets of each
weight so accented names show, and writes a fonts.conf that lists only these fonts.

Usage: make_fonts.py <font cache folder> <output folder>
"""

import os
import sys

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

# Output file: (package folder, file stem, subsets).
FONTS = {
    "LondrinaSolid-Light.ttf": ("londrina-solid", "londrina-solid-{}-300-normal.woff", ["latin"]),
    "Overpass-Regular.ttf": ("overpass", "overpass-{}-400-normal.woff", ["latin", "latin-ext"]),
    "Overpass-SemiBold.ttf": ("overpass", "overpass-{}-600-normal.woff", ["latin", "latin-ext"]),
}

LICENCES = {"londrina-solid": "LondrinaSolid-OFL.txt", "overpass": "Overpass-OFL.txt"}


def write_if_changed(path, data):
    """Leaves an identical file alone, so the steps after it stay up to date."""
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def to_ttf_bytes(font):
    font.flavor = None
    import io
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def convert(cache, package, pattern, subsets, temporary):
    sources = [os.path.join(cache, package, "files", pattern.format(s)) for s in subsets]
    for s in sources:
        if not os.path.isfile(s):
            sys.exit(f"make_fonts: {s} is missing; run scripts/fetch-fonts.sh")

    if len(sources) == 1:
        return to_ttf_bytes(TTFont(sources[0]))

    # The merger reads plain TrueType files, so each subset is unpacked first.
    plain = []
    for i, s in enumerate(sources):
        path = os.path.join(temporary, f"subset{i}.ttf")
        with open(path, "wb") as f:
            f.write(to_ttf_bytes(TTFont(s)))
        plain.append(path)

    merged = Merger().merge(plain)
    # The subsets share a name table; the merger keeps the first one's, which names the family.
    return to_ttf_bytes(merged)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)

    cache, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    temporary = os.path.join(out, ".work")
    os.makedirs(temporary, exist_ok=True)

    for name, (package, pattern, subsets) in FONTS.items():
        write_if_changed(os.path.join(out, name), convert(cache, package, pattern, subsets, temporary))

    for package, name in LICENCES.items():
        with open(os.path.join(cache, package, "LICENSE"), "rb") as f:
            write_if_changed(os.path.join(out, name), f.read())

    # Only these fonts, so the rasteriser can never fall back to one of the machine's.
    conf = f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{os.path.abspath(out)}</dir>
  <cachedir>{os.path.abspath(os.path.join(out, ".fccache"))}</cachedir>
</fontconfig>
"""
    write_if_changed(os.path.join(out, "fonts.conf"), conf.encode())


if __name__ == "__main__":
    main()
