#!/usr/bin/env python3
"""Writes a SoundFont 2 file as SF3: every sample's points encoded as an Ogg
Vorbis stream by oggenc (vorbis-tools), the sample headers pointing at the
streams' bytes and their loops counted from each sample's first point, the
version made 3.1; presets, instruments and zones stay as they are.
  sf2_to_sf3.py IN.sf2 OUT [QUALITY]
QUALITY is oggenc's -q (default 3)."""
import os
import struct
import subprocess
import sys
import tempfile

ROM = 0x8000
VORBIS = 0x10


def chunks(data, start, end):
    at = start
    while at + 8 <= end:
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        yield kind, at + 8, size
        at += 8 + size + (size & 1)


def chunk(kind, body):
    return kind + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def encode(points, rate, quality, folder):
    raw, ogg = os.path.join(folder, "s.raw"), os.path.join(folder, "s.ogg")
    with open(raw, "wb") as out:
        out.write(points)
    # A fixed serial: the same bytes every build.
    subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", str(rate), "-q", str(quality), "-s", "1",
                    "-o", ogg, raw], check=True)
    with open(ogg, "rb") as f:
        return f.read()


def main():
    source, target = sys.argv[1], sys.argv[2]
    quality = sys.argv[3] if len(sys.argv) > 3 else "3"
    with open(source, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"sfbk":
        sys.exit("%s: not a SoundFont 2 file" % source)
    lists = {}
    for kind, at, size in chunks(data, 12, len(data)):
        if kind == b"LIST":
            lists[data[at:at + 4]] = (at + 4, at + size)
    info_start, info_end = lists[b"INFO"]
    sdta_start, sdta_end = lists[b"sdta"]
    pdta_start, pdta_end = lists[b"pdta"]
    smpl = next(data[at:at + size] for kind, at, size in chunks(data, sdta_start, sdta_end) if kind == b"smpl")

    info = b""
    for kind, at, size in chunks(data, info_start, info_end):
        body = struct.pack("<HH", 3, 1) if kind == b"ifil" else data[at:at + size]
        info += chunk(kind, body)

    streams = bytearray()
    pdta = b""
    with tempfile.TemporaryDirectory() as folder:
        for kind, at, size in chunks(data, pdta_start, pdta_end):
            body = data[at:at + size]
            if kind == b"shdr":
                records = bytearray(body)
                for i in range(size // 46 - 1):  # the last is the terminal record
                    r = 46 * i
                    start, end, loop_start, loop_end, rate = struct.unpack("<IIIII", records[r + 20:r + 40])
                    kind_of = struct.unpack("<H", records[r + 44:r + 46])[0]
                    if kind_of & ROM or end <= start:
                        continue
                    stream = encode(smpl[2 * start:2 * end], rate, quality, folder)
                    first = len(streams)
                    streams += stream
                    records[r + 20:r + 36] = struct.pack("<IIII", first, len(streams),
                                                         max(loop_start - start, 0), max(loop_end - start, 0))
                    records[r + 44:r + 46] = struct.pack("<H", kind_of | VORBIS)
                body = bytes(records)
            pdta += chunk(kind, body)
    sdta = chunk(b"smpl", bytes(streams))
    riff = b"sfbk" + chunk(b"LIST", b"INFO" + info) + chunk(b"LIST", b"sdta" + sdta) + chunk(b"LIST", b"pdta" + pdta)
    with open(target + ".new", "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(riff)) + riff)
    os.replace(target + ".new", target)
    print("%s: %d bytes as SF3 (from %d)" % (target, 4 + 4 + len(riff), len(data)))


main()
