#!/usr/bin/env python3
"""Compares two 16-bit stereo wave files point by point:
  same_wave.py A.wav B.wav TOLERANCE
Prints "ok: ..." or "FAIL: ..." with the largest difference found and how
many points differ; exits 1 when the headers or lengths differ or a point
differs by more than TOLERANCE steps."""
import struct
import sys


def points(path):
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(b"data")
    size = struct.unpack("<I", data[at + 4 : at + 8])[0]
    return data[:at], struct.unpack("<%dh" % (size // 2), data[at + 8 : at + 8 + size])


def main():
    (head_a, a), (head_b, b) = points(sys.argv[1]), points(sys.argv[2])
    tolerance = int(sys.argv[3])
    if head_a != head_b or len(a) != len(b):
        print("FAIL: %s and %s differ in header or length (%d and %d points)" % (sys.argv[1], sys.argv[2], len(a), len(b)))
        return 1
    differences = [abs(x - y) for x, y in zip(a, b) if x != y]
    largest = max(differences, default=0)
    verdict = "ok" if largest <= tolerance else "FAIL"
    print("%s: %d points, %d differ, by at most %d (tolerance %d)" % (verdict, len(a), len(differences), largest, tolerance))
    return 0 if largest <= tolerance else 1


sys.exit(main())
