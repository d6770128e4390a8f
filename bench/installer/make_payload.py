#!/usr/bin/env python3
"""Writes a payload shaped like the product's own: 41 files, about 5 MB,
that zlib packs to a bit under half (program code, text, pictures and
runtime components), the same bytes every time.

usage: make_payload.py FOLDER"""
import os
import random
import sys

rng = random.Random(20000101)
WORDS = [w.encode() for w in
         "note track line beat tempo drum piano bank program channel velocity reverb chorus "
         "variation pan volume pitch modulation brightness attack release song pattern".split()]


def text(size):
    out = bytearray()
    while len(out) < size:
        out += rng.choice(WORDS) + (b"=" if rng.random() < 0.2 else b" ")
        if rng.random() < 0.1:
            out += b"%d\r\n" % rng.randrange(128)
    return bytes(out[:size])


def code(size):
    # Machine code: recurring instruction sequences, operands that look like
    # noise, and zero padding; zlib packs it to a bit under half.
    tokens = [bytes(rng.randrange(256) for _ in range(rng.randrange(4, 17))) for _ in range(300)]
    out = bytearray()
    while len(out) < size:
        choice = rng.random()
        if choice < 0.01:
            out += bytes(rng.randrange(16, 200))
        elif choice < 0.41:
            out += rng.choice(tokens)
        else:
            out += bytes(rng.randrange(256) for _ in range(3))
    return bytes(out[:size])


def picture(size):
    # Uncompressed bitmaps: runs of a few colours with dithering.
    palette = [bytes(rng.randrange(256) for _ in range(3)) for _ in range(6)]
    out = bytearray(b"BM")
    while len(out) < size:
        colour = rng.choice(palette)
        out += colour * rng.randrange(1, 24)
        if rng.random() < 0.45:
            out += bytes(rng.randrange(256) for _ in range(rng.randrange(3, 30)))
    return bytes(out[:size])


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    root = sys.argv[1]
    program = os.path.join(root, "program")
    write(program, "Quenzel.exe", code(1_240_000))
    write(program, "instrubank.ini", text(6_693))
    write(program, "drumbank.ini", text(4_120))
    write(program, "mtconfig.ini", text(40))
    write(program, "example.qzn", text(38_000))
    write(program, "readme.htm", text(22_500))
    help_folder = os.path.join(root, "help")
    for index in range(10):
        write(help_folder, "picture%02d.gif" % index, picture(14_000 + 2_300 * index))
    skin = os.path.join(root, "skin")
    for index in range(12):
        write(skin, "button%02d.bmp" % index, picture(3_000 + 650 * index))
    system = os.path.join(root, "system")
    sizes = [1_060_000, 612_000, 401_000, 352_000, 286_000, 199_000, 152_000,
             118_000, 104_000, 84_000, 66_000, 41_000, 21_000]
    for index, size in enumerate(sizes):
        write(system, "qzrt%02d.dll" % index, code(size))
    write(root, "PLUnInst.exe", code(45_056))


if __name__ == "__main__":
    main()
