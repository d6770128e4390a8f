#!/usr/bin/env python3
"""Writes the seed corpus of the MIDI file reader: small files by hand, byte
by byte, so that every seed says what it tries. Seeds named ok-* must be
read; bad-* must be refused. Run it again after changing a seed here."""
import os
import struct
import sys


def number(value):
    """A variable-length number."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def header(fmt, tracks, division, length=6):
    return b"MThd" + struct.pack(">IHHH", length, fmt, tracks, division) + b"\0" * (length - 6)


def chunk(body, kind=b"MTrk", length=None):
    return kind + struct.pack(">I", len(body) if length is None else length) + body


END = b"\x00\xff\x2f\x00"
TEMPO_120 = b"\x00\xff\x51\x03\x07\xa1\x20"


def notes(channel, count, step, start_tick=0):
    out = b""
    for i in range(count):
        out += number(start_tick if i == 0 else 0) + bytes([0x90 | channel, 60 + i % 12, 100])
        out += number(step) + bytes([0x80 | channel, 60 + i % 12, 64])
    return out


SEEDS = {
    "ok-format0": header(0, 1, 96) + chunk(TEMPO_120 + b"\x00\xc0\x05" + notes(0, 4, 24) + END),
    "ok-format1-drums": header(1, 2, 4)
    + chunk(TEMPO_120 + END)
    + chunk(b"\x00\xb9\x00\x7f\x00\xb9\x20\x00\x00\xc9\x19" + notes(9, 3, 1, 1) + END),
    # Running status: one note-on status for four events, velocity 0 as note-off.
    "ok-running-status": header(0, 1, 480)
    + chunk(b"\x00\x90\x3c\x64\x83\x60\x3c\x00\x00\x40\x64\x83\x60\x40\x00" + END),
    # Lanes, pitch bend, a sysex, an unknown chunk and a text event to skip.
    "ok-lanes": header(1, 1, 96)
    + chunk(b"junk", kind=b"XFIH")
    + chunk(b"\x00\xff\x01\x03abc\x00\xf0\x05\x7e\x7f\x09\x01\xf7\x00\xb0\x07\x64\x00\xe0\x00\x40"
            b"\x18\xb0\x07\x32\x00\xb0\x40\x7f\x00\x90\x30\x50\x18\x80\x30\x00" + END),
    # Ten channels of notes, nine chords of ten notes: tracks and notes left out.
    "ok-crowded": header(1, 1, 24)
    + chunk(b"".join(bytes([0x00, 0x90 | c, 40 + k, 90]) for c in range(12) for k in range(10)) + b"\x30\xb0\x07\x10" + END),
    "ok-uneven-starts": header(0, 1, 100) + chunk(b"\x07\x91\x3c\x64\x21\x81\x3c\x00" + END),
    "ok-long-delta": header(0, 1, 1) + chunk(b"\x00\x90\x3c\x64" + number(0x0FFFFFFF) + b"\x80\x3c\x00" + END),
    "bad-no-header": chunk(END),
    "bad-empty": b"",
    "bad-short-header": header(1, 1, 96, length=4)[:12],
    "bad-format2": header(2, 1, 96) + chunk(END),
    "bad-smpte": header(1, 1, 0xE728) + chunk(END),
    "bad-zero-division": header(1, 1, 0) + chunk(END),
    "bad-missing-track": header(1, 2, 96) + chunk(END),
    "bad-truncated-chunk-head": header(1, 1, 96) + b"MTr",
    "bad-chunk-past-end": header(1, 1, 96) + chunk(END, length=400),
    "bad-long-number": header(0, 1, 96) + chunk(b"\x81\x82\x83\x84\x05\x90\x3c\x64" + END),
    "bad-never-ends": header(0, 1, 96) + chunk(b"\x00\x90\x3c\x64\x10\x80\x3c\x00"),
    "bad-no-status": header(0, 1, 96) + chunk(b"\x00\x3c\x64" + END),
    "bad-status-f4": header(0, 1, 96) + chunk(b"\x00\xf4\x01" + END),
    "bad-event-past-chunk": header(0, 1, 96) + chunk(b"\x00\x90\x3c"),
    "bad-meta-past-chunk": header(0, 1, 96) + chunk(b"\x00\xff\x01\x7f\x41"),
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name + ".mid"), "wb") as f:
            f.write(data)
    print(f"{len(SEEDS)} seeds written to {folder}", file=sys.stderr)


if __name__ == "__main__":
    main()
