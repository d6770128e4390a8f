#!/usr/bin/env python3
"""Draws the installer wizard's hyperlink picture and its pointer.

    python3 tools/installer_art/draw_art.py installer/setup/system/win32

writes hyperlink.bmp (the picture at the top left of every wizard page: a
note on a disc, 24-bit) and hyperlink.cur (a pointing hand, 32 by 32,
monochrome, hot spot at the finger's tip). Run it again after changing them.
"""
import math
import struct
import sys
from pathlib import Path

SIZE = 48
# The light grey the system paints in its own button-face colour when the
# picture is loaded (so the picture sits on the page like a transparent one).
FACE = (192, 192, 192)
DISC = (40, 70, 160)
RIM = (120, 150, 220)
NOTE = (255, 255, 255)


def picture():
    px = [[FACE for _ in range(SIZE)] for _ in range(SIZE)]
    centre = (SIZE - 1) / 2
    for y in range(SIZE):
        for x in range(SIZE):
            distance = math.hypot(x - centre, y - centre)
            if distance <= 21:
                px[y][x] = DISC
            elif distance <= 23:
                px[y][x] = RIM
    # An eighth note: a tilted head, a stem and a flag.
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - 19.5, y - 31.5
            head = (dx * 0.9 + dy * 0.45) ** 2 / 36 + (-dx * 0.45 + dy * 0.9) ** 2 / 14 <= 1
            stem = 24 <= x <= 26 and 10 <= y <= 31
            flag = 26 < x <= 33 and 10 + (x - 26) * 0.9 <= y <= 14 + (x - 26) * 0.9
            if head or stem or flag:
                px[y][x] = NOTE
    return px


def write_bmp(path, px):
    """With a colour table (which the loader's colour mapping needs), at 4
    bits per pixel when 16 colours do, 8 otherwise."""
    height, width = len(px), len(px[0])
    colours = sorted({colour for line in px for colour in line})
    index = {colour: number for number, colour in enumerate(colours)}
    bits = 4 if len(colours) <= 16 else 8
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    row = ((width * bits + 31) // 32) * 4
    data = b""
    for y in range(height - 1, -1, -1):
        numbers = [index[colour] for colour in px[y]]
        if bits == 4:
            numbers += [0] * (len(numbers) % 2)
            line = bytes((numbers[x] << 4) | numbers[x + 1] for x in range(0, len(numbers), 2))
        else:
            line = bytes(numbers)
        data += line + b"\0" * (row - len(line))
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, len(colours), 0)
    path.write_bytes(header + info + palette + data)


HAND = [
    "......XX........",
    ".....X..X.......",
    ".....X..X.......",
    ".....X..X.......",
    ".....X..XXX.....",
    ".....X..X..XXX..",
    ".XX..X..X..X..XX",
    "X..X.X........X.X",
    "X...XX..........X",
    ".X..............X",
    "..X.............X",
    "..X............X.",
    "...X...........X.",
    "....X.........X..",
    ".....X........X..",
    ".....XXXXXXXXXX..",
]


def write_cursor(path):
    width = height = 32
    outline = set()
    for y, line in enumerate(HAND):
        for x, mark in enumerate(line):
            if mark == "X":
                outline.add((x + 4, y + 4))
    inside = set()
    for y in range(height):
        xs = sorted(x for x, yy in outline if yy == y)
        if xs:
            for x in range(xs[0], xs[-1] + 1):
                inside.add((x, y))
    # XOR mask: 1 draws white where the AND mask is 0; AND mask 1 keeps the screen.
    xor_rows, and_rows = [], []
    for y in range(height - 1, -1, -1):
        xor_bits = and_bits = 0
        for x in range(width):
            bit = 1 << (31 - x)
            if (x, y) in outline:
                pass  # black: AND 0, XOR 0
            elif (x, y) in inside:
                xor_bits |= bit  # white
            else:
                and_bits |= bit  # transparent
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + b"".join(xor_rows) + b"".join(and_rows)
    hot_x, hot_y = 4 + 6, 4 + 0
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack(
        "<BBBBHHII", width, height, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    path.write_bytes(directory + image)


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    write_bmp(folder / "hyperlink.bmp", picture())
    write_cursor(folder / "hyperlink.cur")


if __name__ == "__main__":
    main()
