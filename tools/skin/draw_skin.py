#!/usr/bin/env python3
"""Draws the tracker's button pictures (the "skin" folder) as 24-bit BMP files.

Each picture comes twice: name1.bmp at rest, name2.bmp pressed (sunken edge,
symbol shifted by one pixel). Run it again after changing a symbol:
    python3 tools/skin/draw_skin.py tracker/data/skin
"""
import math
import struct
import sys
from pathlib import Path

W, H = 52, 32
FACE = (212, 208, 200)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)


def blank(pressed):
    px = [[FACE for _ in range(W)] for _ in range(H)]
    top, bottom = (DARK, LIGHT) if pressed else (LIGHT, DARK)
    for x in range(W):
        px[0][x] = top
        px[H - 1][x] = bottom
    for y in range(H):
        px[y][0] = top
        px[y][W - 1] = bottom
    inner = SHADOW
    if pressed:
        for x in range(1, W - 1):
            px[1][x] = inner
        for y in range(1, H - 1):
            px[y][1] = inner
    else:
        for x in range(1, W - 1):
            px[H - 2][x] = inner
        for y in range(1, H - 1):
            px[y][W - 2] = inner
    return px


def fill(px, inside, colour, shift):
    for y in range(2, H - 2):
        for x in range(2, W - 2):
            if inside(x - shift + 0.5, y - shift + 0.5):
                px[y][x] = colour


def triangle(x, y):  # play
    cx, cy = W / 2, H / 2
    return cx - 7 <= x <= cx + 9 and abs(y - cy) <= (cx + 9 - x) * 0.55


def square(x, y):  # stop
    return abs(x - W / 2) <= 7 and abs(y - H / 2) <= 7


def circle(x, y):  # record
    return math.hypot(x - W / 2, y - H / 2) <= 8


def ring_square(x, y):  # stop recording: a square inside a ring
    d = math.hypot(x - W / 2, y - H / 2)
    return 7 <= d <= 9 or (abs(x - W / 2) <= 4 and abs(y - H / 2) <= 4)


def bookmark(x, y):
    bx, by = W / 2 - 12, H / 2 - 9
    if not (bx <= x <= bx + 10 and by <= y <= by + 18):
        return False
    notch = by + 18 - (5 - abs(x - (bx + 5)))
    return y <= notch


def plus(x, y):
    cx, cy = W / 2 + 8, H / 2
    return (abs(x - cx) <= 6 and abs(y - cy) <= 1.5) or (abs(y - cy) <= 6 and abs(x - cx) <= 1.5)


def minus(x, y):
    cx, cy = W / 2 + 8, H / 2
    return abs(x - cx) <= 6 and abs(y - cy) <= 1.5


PICTURES = {
    "play": [(triangle, (0, 150, 0))],
    "stop": [(square, (30, 30, 30))],
    "record": [(circle, (210, 0, 0))],
    "stoprec": [(ring_square, (210, 0, 0))],
    "addbook": [(bookmark, (40, 70, 160)), (plus, (0, 130, 0))],
    "delbook": [(bookmark, (40, 70, 160)), (minus, (200, 0, 0))],
}


def write_bmp(path, px):
    row = W * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        for r, g, b in px[y]:
            data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    path.write_bytes(header + info + data)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for name, shapes in PICTURES.items():
        for pressed in (False, True):
            px = blank(pressed)
            for inside, colour in shapes:
                fill(px, inside, colour, 1 if pressed else 0)
            write_bmp(out / f"{name}{2 if pressed else 1}.bmp", px)


if __name__ == "__main__":
    main()
