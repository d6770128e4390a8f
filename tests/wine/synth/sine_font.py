#!/usr/bin/env python3
"""Writes a sound font whose every program of bank 0 and of the drum bank
plays a looped 441 Hz sine at key 69:  sine_font.py MAKE_CORPUS_PY OUT"""
import importlib.util
import sys

spec = importlib.util.spec_from_file_location("make_corpus", sys.argv[1])
corpus = importlib.util.module_from_spec(spec)
spec.loader.exec_module(corpus)
presets = [(bank, program, [([], [], 0)]) for bank in (0, 128) for program in range(128)]
font = corpus.sound_font([corpus.sine(100, 100)], [[(corpus.LOOP + [(58, 69)], [], 0)]], presets)
with open(sys.argv[2], "wb") as out:
    out.write(font)
