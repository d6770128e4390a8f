#!/usr/bin/env python3
"""Draws Quenzel's two icons and the help's picture of them.

    python3 tools/icons/draw_icons.py

writes, from the repository's root:
  tracker/app/quenzel.ico   the program: a song's rows on a dark blue tile,
                            the cursor row lit, an eighth note in front
  tracker/app/song.ico      a song file: a page with the same rows and note
  tracker/data/help/icons.png  both icons at 48, 32 and 16 pixels, for the help

Each icon holds 16, 32 and 48 pixel images, 32 bits with an alpha channel
and the one-bit mask that systems without alpha use. Every size is drawn on
its own pixel grid, so the rows stay sharp at 16 pixels. Run it again after
changing the pictures; the files it writes are committed.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = (16, 32, 48)
SAMPLES = 4  # per pixel and axis, for the edges of round shapes

TILE_TOP = (52, 86, 170)
TILE_BOTTOM = (24, 38, 92)
TILE_EDGE = (14, 22, 56)
ROW = (150, 176, 232)
CURSOR = (250, 176, 40)
CURSOR_ROW = (120, 70, 0)
NOTE = (255, 255, 255)
PAGE = (255, 255, 255)
PAGE_EDGE = (96, 104, 120)
FOLD = (206, 214, 228)
PAGE_ROW = (170, 190, 230)
PAGE_NOTE = (30, 50, 130)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def paint(self, inside, colour):
        """Lays `colour` over every pixel in proportion to how much of the
        pixel the shape `inside(x, y)` covers; `colour` may be a function
        of the pixel's row for a gradient."""
        step = 1 / SAMPLES
        for y in range(self.size):
            fill = colour(y) if callable(colour) else colour
            for x in range(self.size):
                hits = sum(inside(x + (i + 0.5) * step, y + (j + 0.5) * step)
                           for i in range(SAMPLES) for j in range(SAMPLES))
                if hits:
                    self.over(x, y, fill, hits / SAMPLES ** 2)

    def over(self, x, y, colour, alpha):
        r, g, b, a = self.px[y][x]
        a /= 255
        out = alpha + a * (1 - alpha)
        mix = [(c * alpha + d * a * (1 - alpha)) / out for c, d in zip(colour, (r, g, b))]
        self.px[y][x] = tuple(round(v) for v in mix) + (round(out * 255),)


def rect(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def rounded(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x < right and top <= y < bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def eighth_note(canvas, left, top, height, colour):
    """A tilted head at the foot of a stem, with a flag curving down from
    its top; the note is `height` tall and about 0.62 of that wide."""
    h = height
    stroke = max(1.0, round(h * 0.09))
    stem_right = left + round(h * 0.44)
    stem_left = stem_right - stroke
    head_x, head_y = stem_right - h * 0.2, top + h * 0.83
    rx, ry, tilt = h * 0.2, h * 0.14, math.radians(-22)

    def head(x, y):
        dx, dy = x - head_x, y - head_y
        u = dx * math.cos(tilt) + dy * math.sin(tilt)
        v = -dx * math.sin(tilt) + dy * math.cos(tilt)
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1

    def flag(x, y):
        t = (x - stem_right) / (h * 0.2)
        if not 0 <= t <= 1:
            return False
        upper = top + h * 0.42 * t * t * 0.5 + h * 0.12 * t
        return upper <= y <= upper + h * 0.2 * (1 - 0.55 * t)

    canvas.paint(head, colour)
    canvas.paint(rect(stem_left, top, stem_right, head_y), colour)
    canvas.paint(flag, colour)


# At 16 pixels a drawn note turns to mush: this one is set pixel by pixel.
SMALL_NOTE_TOP = ["...X..", "...XX.", "...X.X", "...X.X", "...X.X", "...XX."]
SMALL_NOTE_FOOT = [".XXX..", "XXXX..", "XXXX..", ".XX..."]


def small_eighth_note(canvas, left, top, stem, colour):
    """The 16-pixel note: flag, `stem` more pixels of stem, head."""
    glyph = SMALL_NOTE_TOP + ["...X.."] * stem + SMALL_NOTE_FOOT
    for y, line in enumerate(glyph):
        for x, mark in enumerate(line):
            if mark == "X":
                canvas.over(left + x, top + y, colour, 1)


def pattern_rows(canvas, left, right, top, pitch, count, cursor, row_colour, cursor_colour, lit_colour,
                 cells, band=None):
    """The song's rows as a tracker shows them: short cells in columns,
    every row alike but the cursor's, which is lit across `band`."""
    s = canvas.size
    height = max(1, round(pitch / 2))
    gap = max(1, round(s / 24))
    width = (right - left - gap * (cells - 1)) / cells
    for row in range(count):
        y = top + row * pitch
        if row == cursor:
            band_left, band_right = band or (left - gap, right + gap)
            canvas.paint(rect(band_left, y - (pitch - height) // 2, band_right,
                              y + height + (pitch - height + 1) // 2), cursor_colour)
        for cell in range(cells):
            x = round(left + cell * (width + gap))
            canvas.paint(rect(x, y, round(x + width), y + height), lit_colour if row == cursor else row_colour)


def program_icon(size):
    c = Canvas(size)
    u = size / 16
    radius = 2.5 * u

    def gradient(y):
        t = y / (size - 1)
        return tuple(round(a + (b - a) * t) for a, b in zip(TILE_TOP, TILE_BOTTOM))

    c.paint(rounded(0, 0, size, size, radius), TILE_EDGE)
    edge = max(1, round(u * 0.75))
    c.paint(rounded(edge, edge, size - edge, size - edge, radius - edge), gradient)
    pitch = round(3 * u)
    pattern_rows(c, left=round(2.5 * u), right=round(8.5 * u), top=round(2.5 * u), pitch=pitch, count=4,
                 cursor=2, row_colour=ROW, cursor_colour=CURSOR, lit_colour=CURSOR_ROW, cells=2 if size < 32 else 3,
                 band=(edge, size - edge))
    if size == 16:
        small_eighth_note(c, left=8, top=2, stem=2, colour=NOTE)
    else:
        eighth_note(c, left=round(8.2 * u), top=round(1.8 * u), height=12.2 * u, colour=NOTE)
    return c


def song_icon(size):
    c = Canvas(size)
    u = size / 16
    left, right, top, bottom = round(2 * u), size - round(2 * u), 0, size
    fold = round(4 * u)
    edge = max(1, round(u * 0.75))

    def page(inset):
        def inside(x, y):
            if not (left + inset <= x < right - inset and top + inset <= y < bottom - inset):
                return False
            return (x - (right - fold)) - (y - top) <= inset * 0.4  # the corner cut off
        return inside

    c.paint(page(0), PAGE_EDGE)
    c.paint(page(edge), PAGE)
    c.paint(lambda x, y: right - fold <= x < right and top <= y < top + fold and x - (right - fold) <= y - top,
            PAGE_EDGE)
    c.paint(lambda x, y: right - fold + edge <= x < right - edge * 0.2 and top + edge * 0.2 <= y < top + fold - edge
            and x - (right - fold) <= y - top - edge, FOLD)
    pitch = round(3 * u)
    pattern_rows(c, left=left + round(2 * u), right=round(8.5 * u), top=round(5 * u), pitch=pitch, count=3,
                 cursor=1, row_colour=PAGE_ROW, cursor_colour=CURSOR, lit_colour=CURSOR_ROW,
                 cells=1 if size < 32 else 2, band=(left + edge, right - edge))
    if size == 16:
        small_eighth_note(c, left=7, top=4, stem=1, colour=PAGE_NOTE)
    else:
        eighth_note(c, left=round(7.4 * u), top=round(5 * u), height=9.8 * u, colour=PAGE_NOTE)
    return c


def icon_image(canvas):
    """One image of an .ico file: its header, the colours bottom-up, then the
    mask (1 where the screen shows through)."""
    size = canvas.size
    colours = b"".join(bytes((b, g, r, a)) for line in reversed(canvas.px) for r, g, b, a in line)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for line in reversed(canvas.px):
        bits = 0
        for x, (_, _, _, a) in enumerate(line):
            if a < 128:
                bits |= 1 << (mask_row * 8 - 1 - x)
        mask += bits.to_bytes(mask_row, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colours) + len(mask), 0, 0, 0, 0)
    return header + colours + mask


def write_ico(path, canvases):
    images = [icon_image(c) for c in canvases]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        directory += struct.pack("<BBBBHHII", canvas.size % 256, canvas.size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    path.write_bytes(directory + b"".join(images))


def write_png(path, rows):
    """RGB rows as a PNG (the help's picture)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in line for v in pixel) for line in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def help_picture(icons):
    """Both icons at each size, side by side on the window colour, the
    program's on the first line and the song's on the second."""
    margin, gap = 8, 12
    back = (240, 240, 240)
    width = margin * 2 + sum(SIZES) + gap * (len(SIZES) - 1)
    height = margin * 2 + max(SIZES) * 2 + gap
    rows = [[back] * width for _ in range(height)]
    for line, canvases in enumerate(icons):
        x = margin
        for canvas in reversed(canvases):
            y = margin + line * (max(SIZES) + gap) + (max(SIZES) - canvas.size)
            for cy, pixels in enumerate(canvas.px):
                for cx, (r, g, b, a) in enumerate(pixels):
                    under = rows[y + cy][x + cx]
                    rows[y + cy][x + cx] = tuple(round((v * a + w * (255 - a)) / 255) for v, w in zip((r, g, b), under))
            x += canvas.size + gap
    return rows


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
    program = [program_icon(size) for size in SIZES]
    song = [song_icon(size) for size in SIZES]
    write_ico(root / "tracker/app/quenzel.ico", program)
    write_ico(root / "tracker/app/song.ico", song)
    write_png(root / "tracker/data/help/icons.png", help_picture([program, song]))


if __name__ == "__main__":
    main()
