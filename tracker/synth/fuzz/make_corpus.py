#!/usr/bin/env python3
"""Writes the seed corpus of the sound font reader: small sound fonts built
field by field, so that every seed says what it tries. Seeds named ok-* must
be read; bad-* must be refused. Run it again after changing a seed here.
Inputs the fuzzer found faults with are kept in the corpus beside these
(bad-vorbis-comment-length-past-packet.sf2: a comment length running past
its packet, which the decoder trusted)."""
import math
import os
import struct
import sys


def chunk(kind, body, size=None):
    out = kind + struct.pack("<I", len(body) if size is None else size) + body
    return out + (b"\0" if len(body) % 2 else b"")


def riff_list(kind, body):
    return chunk(b"LIST", kind + body)


def name(text):
    return text.encode()[:20].ljust(20, b"\0")


def sine(period, periods, amplitude=12000):
    return [int(amplitude * math.sin(2 * math.pi * i / period)) for i in range(period * periods)]


def vorbis_stream(points, channels=1):
    """The points as an Ogg Vorbis stream, encoded by oggenc (vorbis-tools);
    None where it is not installed."""
    import shutil
    import subprocess
    import tempfile
    if not shutil.which("oggenc"):
        return None
    with tempfile.TemporaryDirectory() as folder:
        wav, ogg = os.path.join(folder, "s.wav"), os.path.join(folder, "s.ogg")
        frames = [p for p in points for _ in range(channels)]
        data = struct.pack("<%dh" % len(frames), *frames)
        with open(wav, "wb") as out:
            out.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                      struct.pack("<IHHIIHH", 16, 1, channels, 44100, 88200 * channels, 2 * channels, 16) + b"data" +
                      struct.pack("<I", len(data)) + data)
        subprocess.run(["oggenc", "-Q", "-q", "0", "-s", "1", "-o", ogg, wav], check=True)  # a fixed serial: the same bytes each run
        with open(ogg, "rb") as stream:
            return stream.read()


def compressed_font(stream, length):
    """One SF3 sample: byte offsets of its stream, its loop from its start."""
    font = bytearray(sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])], version=3))
    # Put the stream in place of the plain points and point the header at it.
    smpl = font.index(b"smpl")
    old = struct.unpack("<I", font[smpl + 4:smpl + 8])[0]
    body = stream + (b"\0" if len(stream) % 2 else b"")
    font[smpl + 4:smpl + 8 + old] = struct.pack("<I", len(stream)) + body
    grow = len(body) - old
    for list_start in (font.index(b"sdta") - 8, 0):
        size = struct.unpack("<I", font[list_start + 4:list_start + 8])[0]
        font[list_start + 4:list_start + 8] = struct.pack("<I", size + grow)
    shdr = font.index(b"shdr") + 8
    font[shdr + 20:shdr + 36] = struct.pack("<IIII", 0, len(stream), 0, length)
    font[shdr + 44:shdr + 46] = struct.pack("<H", 0x11)
    return bytes(font)


def sound_font(samples, instruments, presets, version=2, sample_type=1, loops=None):
    """samples: lists of points; instruments: lists of zones; presets:
    (bank, program, zones). A zone is (generators, modulators, target);
    generators are (number, amount) pairs, modulators 5-tuples."""
    points, shdr = b"", b""
    for i, sample in enumerate(samples):
        start = len(points) // 2
        points += struct.pack("<%dh" % len(sample), *sample) + b"\0" * 92
        loop = loops[i] if loops else (0, len(sample))
        shdr += name("s%d" % i) + struct.pack("<IIIIIBbHH", start, start + len(sample), start + loop[0],
                                              start + loop[1], 44100, 60, 0, 0, sample_type)
    shdr += name("EOS") + b"\0" * 26

    def zones(entries, target_generator, bags, gens, mods):
        for generators, modulators, target in entries:
            bags += struct.pack("<HH", len(gens) // 4, len(mods) // 10)
            for number, amount in generators:
                gens += struct.pack("<Hh", number, amount)
            if target is not None:
                gens += struct.pack("<HH", target_generator, target)
            for m in modulators:
                mods += struct.pack("<HHhHH", *m)
        return bags, gens, mods

    inst, ibag, igen, imod = b"", b"", b"", b""
    for i, entries in enumerate(instruments):
        inst += name("i%d" % i) + struct.pack("<H", len(ibag) // 4)
        ibag, igen, imod = zones(entries, 53, ibag, igen, imod)
    inst += name("EOI") + struct.pack("<H", len(ibag) // 4)
    phdr, pbag, pgen, pmod = b"", b"", b"", b""
    for bank, program, entries in presets:
        phdr += name("p%d" % program) + struct.pack("<HHHIII", program, bank, len(pbag) // 4, 0, 0, 0)
        pbag, pgen, pmod = zones(entries, 41, pbag, pgen, pmod)
    phdr += name("EOP") + struct.pack("<HHHIII", 0, 0, len(pbag) // 4, 0, 0, 0)
    pbag += struct.pack("<HH", len(pgen) // 4, len(pmod) // 10)
    ibag += struct.pack("<HH", len(igen) // 4, len(imod) // 10)
    pgen += b"\0" * 4
    igen += b"\0" * 4
    pmod += b"\0" * 10
    imod += b"\0" * 10
    pdta = b"".join(chunk(k, v) for k, v in [(b"phdr", phdr), (b"pbag", pbag), (b"pmod", pmod), (b"pgen", pgen),
                                              (b"inst", inst), (b"ibag", ibag), (b"imod", imod), (b"igen", igen),
                                              (b"shdr", shdr)])
    info = chunk(b"ifil", struct.pack("<HH", version, 1)) + chunk(b"INAM", b"seed\0\0")
    body = b"sfbk" + riff_list(b"INFO", info) + riff_list(b"sdta", chunk(b"smpl", points)) + riff_list(b"pdta", pdta)
    return chunk(b"RIFF", body)


LOOP = [(54, 1)]
# Velocity to filter (a file modulator), CC1 to tremolo, a link source.
MODULATORS = [(0x0102, 8, -1200, 0, 0), (0x0081, 13, 200, 0, 0), (0x007F, 48, 100, 0, 0)]
ENVELOPES = [(34, -4000), (35, -6000), (36, -2000), (37, 300), (38, -1000), (26, -3000), (28, -2000), (29, 500),
             (7, 1200), (11, -2400), (5, 50), (10, 600), (13, 30), (22, -500), (24, 300), (9, 120)]

SEEDS = {
    "ok-minimal": sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])]),
    # Global zones at both levels, key and velocity splits, every kind of generator, modulators.
    "ok-layers": sound_font(
        [sine(100, 10), sine(50, 20), sine(25, 40)],
        [[(ENVELOPES, MODULATORS, None), ([(43, 0 | 59 << 8), (54, 1)], [], 0), ([(43, 60 | 127 << 8), (54, 3)], [], 1)],
         [([(44, 0 | 80 << 8), (57, 1), (58, 72)], [], 2), ([(44, 81 | 127 << 8), (51, -12), (52, 30)], [], 0)]],
        [(0, 0, [([(48, 60), (17, -300)], [(0x0502, 48, 300, 0, 0)], None), ([], [], 0), ([(43, 48 | 72 << 8)], [], 1)]),
         (128, 0, [([(21, -1000)], [], 1)]), (8, 4, [([], [], 0)])]),
    # Sample offsets of every kind, the loop moved past the sample's end.
    "ok-offsets": sound_font([sine(64, 16)], [[([(0, 30), (1, -20), (2, 10), (3, 900), (4, 1), (12, -1), (45, 1),
                                                 (50, -1), (54, 1)], [], 0)]], [(0, 0, [([], [], 0)])]),
    "ok-bad-loop-kept-unlooped": sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])],
                                            loops=[(900, 100)]),
    "bad-not-riff": b"RIFX" + sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])])[4:],
    "bad-cut-short": sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])])[:-60],
    "bad-zero-length-sample": sound_font([[]], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])]),
    "bad-sample-out-of-range": sound_font([sine(100, 10)], [[(LOOP, [], 5)]], [(0, 0, [([], [], 0)])]),
    "bad-instrument-out-of-range": sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 3)])]),
    "bad-version": sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])], version=9),
    "bad-loop-outside-data": sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])],
                                        loops=[(0, 100000)]),
    "bad-vorbis": sound_font([sine(100, 10)], [[(LOOP, [], 0)]], [(0, 0, [([], [], 0)])], sample_type=0x11),
}


STREAM = vorbis_stream(sine(100, 10))
if STREAM:
    SEEDS["ok-vorbis"] = compressed_font(STREAM, 1000)
    # A stereo stream: its first channel is the sample.
    SEEDS["ok-vorbis-stereo"] = compressed_font(vorbis_stream(sine(100, 10), channels=2), 1000)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(folder, exist_ok=True)
    for seed, data in SEEDS.items():
        with open(os.path.join(folder, seed + ".sf2"), "wb") as out:
            out.write(data)
    print("%d seeds written to %s" % (len(SEEDS), folder))


if __name__ == "__main__":
    main()
