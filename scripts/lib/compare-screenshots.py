#!/usr/bin/env python3
"""Loose comparison of two screenshots of the same window on two platforms (text rendering differs a little):
the same size, and at least MIN_CLOSE of the pixels with every channel within CHANNEL_TOLERANCE.

    compare-screenshots.py REFERENCE.png OTHER.png [MIN_CLOSE [CHANNEL_TOLERANCE]]

Exit status 0 when they match, 1 when not, 2 for unreadable files. Reads 8-bit RGB and RGBA PNGs, the kinds
the command-line host writes, with the standard library only.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, header, idat = 8, None, []
    while pos + 8 <= len(data):
        size, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + size
    if header is None:
        raise ValueError(f"{path} has no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                corner = previous[i - channels] if i >= channels else 0
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line[c] for i in range(0, stride, channels) for c in range(i, i + 3)))
        previous = line
    return width, height, rows


def main():
    if len(sys.argv) not in (3, 4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    min_close = float(sys.argv[3]) if len(sys.argv) > 3 else 0.9
    tolerance = int(sys.argv[4]) if len(sys.argv) > 4 else 24
    try:
        a_width, a_height, a = read_png(sys.argv[1])
        b_width, b_height, b = read_png(sys.argv[2])
    except (OSError, ValueError, zlib.error) as problem:
        print(f"compare-screenshots: {problem}", file=sys.stderr)
        return 2
    if (a_width, a_height) != (b_width, b_height):
        print(f"compare-screenshots: sizes differ: {a_width}x{a_height} and {b_width}x{b_height}")
        return 1
    close = 0
    for row_a, row_b in zip(a, b):
        for i in range(0, len(row_a), 3):
            if (abs(row_a[i] - row_b[i]) <= tolerance and abs(row_a[i + 1] - row_b[i + 1]) <= tolerance
                    and abs(row_a[i + 2] - row_b[i + 2]) <= tolerance):
                close += 1
    fraction = close / float(a_width * a_height)
    print(f"compare-screenshots: {a_width}x{a_height}, {fraction:.2%} of the pixels within {tolerance} "
          f"(at least {min_close:.0%} needed)")
    return 0 if fraction >= min_close else 1


if __name__ == "__main__":
    sys.exit(main())
