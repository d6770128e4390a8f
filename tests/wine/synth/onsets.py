#!/usr/bin/env python3
"""Compares the notes of a live capture with those of an exported file.
  onsets.py EXPORT.wav LIVE.raw LINE_MS LINES...
Prints one line per check, "ok: ..." or "FAIL: ..."; exits 1 on a failure.
An onset is the first frame whose left point rises above the silence."""
import struct
import sys

RATE = 44100
THRESHOLD = 300


def left_points(data):
    count = len(data) // 4
    frames = struct.unpack("<%dh" % (count * 2), data[: count * 4])
    return frames[0::2]


def onsets(points, wanted, note_frames):
    found, at = [], 0
    while len(found) < wanted:
        while at < len(points) and abs(points[at]) <= THRESHOLD:
            at += 1
        if at >= len(points):
            break
        found.append(at)
        at += note_frames
    return found


def main():
    export, live, line_ms = sys.argv[1], sys.argv[2], int(sys.argv[3])
    lines = [int(x) for x in sys.argv[4:]]
    with open(export, "rb") as f:
        wav = f.read()
    with open(live, "rb") as f:
        raw = f.read()
    failed = False

    def check(ok, text):
        nonlocal failed
        print(("ok: " if ok else "FAIL: ") + text)
        failed |= not ok

    check(wav[:4] == b"RIFF" and wav[8:16] == b"WAVEfmt " and wav[36:40] == b"data", "the export is a wave file")
    channels, rate = struct.unpack("<HI", wav[22:28])
    bits = struct.unpack("<H", wav[34:36])[0]
    check((channels, rate, bits) == (2, RATE, 16), "44.1 kHz 16-bit stereo (%d, %d, %d)" % (channels, rate, bits))
    note = (lines[1] - lines[0]) * line_ms * RATE // 1000 - 200  # past a note, short of the next
    ours = onsets(left_points(wav[44:]), len(lines), note)
    heard = onsets(left_points(raw), len(lines), note)
    check(len(ours) == len(lines), "the export sounds %d of %d notes" % (len(ours), len(lines)))
    check(len(heard) == len(lines), "the live capture sounds %d of %d notes" % (len(heard), len(lines)))
    if len(ours) != len(lines) or len(heard) != len(lines):
        return 1
    # The notes alternate between two keys, whose first points rise at
    # their own speeds: each is measured from the first note of its key.
    exact = [(line - lines[0]) * line_ms * RATE // 1000 for line in lines]
    apart = [(o - ours[k % 2]) - (exact[k] - exact[k % 2]) for k, o in enumerate(ours)]
    check(apart == [0] * len(ours), "the export's notes are their lines apart to the frame (%s)" % apart)
    worst = max(abs((h - heard[0]) - (o - ours[0])) for h, o in zip(heard, ours))
    check(worst <= RATE // 1000, "live notes at the export's times, within %.2f ms (at most 1 ms)" % (worst * 1000 / RATE))
    return 1 if failed else 0


sys.exit(main())
