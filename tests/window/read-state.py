#!/usr/bin/env python3
"""Prints the fields of the plug-in's own state block inside a state file written by tambrix-host --save-state.

    read-state.py STATE_FILE           pad sounds, room, dirt character and the preset identity, one per line
    read-state.py --hash TEXT          the framework's 32-bit string hash of TEXT, as the state block stores it
"""
import re
import struct
import sys

# The framework's MemoryBlock text form: "<size>.<chars>", six bits per character, least significant first.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
NUM_PARAMETERS = 141


def decode_memory_block(text):
    size_text, _, chars = text.partition(".")
    size = int(size_text)
    value = 0
    for i, c in enumerate(chars):
        value |= ALPHABET.index(c) << (6 * i)
    return (value & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def strip_framework_data(block):
    """The plug-in's own block, without what the framework's VST3 wrapper appends to it: eight zero bytes,
    its private data, that data's 64-bit size and the word "JUCEPrivateData"."""
    marker = b"JUCEPrivateData"
    if not block.endswith(marker) or len(block) < len(marker) + 16:
        return block
    size = struct.unpack_from("<Q", block, len(block) - len(marker) - 8)[0]
    end = len(block) - len(marker) - 8 - size - 8
    return block[:end] if end >= 0 else block


def string_hash(text):
    result = 0
    for c in text:
        result = (31 * result + ord(c)) & 0xFFFFFFFF
    return struct.unpack("<i", struct.pack("<I", result))[0]


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--hash":
        print(string_hash(sys.argv[2]))
        return 0

    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2

    data = open(sys.argv[1], "rb").read()
    match = re.search(rb"<IComponent>([^<]*)</IComponent>", data)
    if match is None:
        print("no component state in " + sys.argv[1], file=sys.stderr)
        return 1

    block = strip_framework_data(decode_memory_block(match.group(1).decode("ascii").strip()))
    sounds = struct.unpack_from("<12i", block, 0)
    room_offset = 48 + 4 * NUM_PARAMETERS
    room, dirt = struct.unpack_from("<2i", block, room_offset)
    identity_offset = room_offset + 8 + 128

    print("sounds: " + " ".join(str(s) for s in sounds))
    print("room: %d" % room)
    print("dirt: %d" % dirt)
    if len(block) >= identity_offset + 8:
        bank, preset = struct.unpack_from("<2i", block, identity_offset)
        print("preset: %d %d" % (bank, preset))
    else:
        print("preset: none")
    return 0


if __name__ == "__main__":
    sys.exit(main())
