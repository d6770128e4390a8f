#!/usr/bin/env python3
"""Writes a sound font whose every program of bank 0 and of the drum bank
plays a looped 441 Hz sine at key 69:  sine_font.py MAKE_CORPUS_PY OUT"""
import runpy
import sys

# The fuzz corpus's writer holds the sound font builders; its own main does
# not run when it is loaded this way.
writer = runpy.run_path(sys.argv[1], run_name="sound_font_writer")
presets = [(bank, program, [([], [], 0)]) for bank in (0, 128) for program in range(128)]
font = writer["sound_font"]([writer["sine"](100, 100)], [[(writer["LOOP"] + [(58, 69)], [], 0)]], presets)
with open(sys.argv[2], "wb") as out:
    out.write(font)
