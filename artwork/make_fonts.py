"""Converts the fetched WOFF subsets to TrueType files, merging the latin and latin-ext subsets of each
weight so accented names show, and writes a fonts.conf that lists only these fonts.

Usage: make_fonts.py <font cache folder> <output folder>
"""

import io
import os
import sys

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art.files import write_if_changed  # noqa: E402

# Output file: (package folder, file stem, subsets).
FONTS = {
    "LondrinaSolid-Light.ttf": ("londrina-solid", "londrina-solid-{}-300-normal.woff", ["latin"]),
    "Overpass-Regular.ttf": ("overpass", "overpass-{}-400-normal.woff", ["latin", "latin-ext"]),
    "Overpass-SemiBold.ttf": ("overpass", "overpass-{}-600-normal.woff", ["latin", "latin-ext"]),
}

LICENCES = {"londrina-solid": "LondrinaSolid-OFL.txt", "overpass": "Overpass-OFL.txt"}


def to_ttf_bytes(font):
    # The same bytes on every run: no fresh modification date in the head table.
    font.recalcTimestamp = False
    font.flavor = None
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
    # The merger stamps its own dates; keep the sources' so every run gives the same bytes.
    heads = [TTFont(path)["head"] for path in plain]
    merged["head"].created = min(h.created for h in heads)
    merged["head"].modified = max(h.modified for h in heads)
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

    # Newer than the fetched packages even when nothing changed, so the build does not run this again.
    for name in list(FONTS) + list(LICENCES.values()) + ["fonts.conf"]:
        os.utime(os.path.join(out, name))


if __name__ == "__main__":
    main()
