#!/usr/bin/env python3
"""The setup.exe stub's size by part, from its link map.

    stub_size.py STUB.exe STUB.map

Every input section the linker kept is counted for the part its object
comes from: our code (installer/ and its libraries), zlib, the C++ runtime
and unwinder (libstdc++, libgcc, libgcc_eh), start-up code (the C runtime's
start files and mingw's support libraries), imports (the DLL import
libraries: import tables and stubs) and resources. What the file holds
beyond those (PE headers, section padding to the file alignment) is
"headers and alignment". Sections that take no room in the file (.bss) and
those the strip removes (.debug*) are left out.
"""
import os
import re
import sys
from collections import OrderedDict

PARTS = ["our code", "zlib", "C++ runtime and unwinder", "start-up code", "imports", "resources"]
IMPORT_LIBS = re.compile(r"lib(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|advapi32|version|winmm|"
                         r"msvcrt|ucrt\w*|api-ms\w*|oleaut32|uuid|shlwapi)\.a")


def part_of(source):
    name = os.path.basename(source.split("(")[0])
    if source == "dll stuff":  # the import tables the linker makes
        return "imports"
    if source.endswith(".res") or ".rc." in source:
        return "resources"
    if name == "libz.a":
        return "zlib"
    if name in ("libstdc++.a", "libsupc++.a", "libgcc.a", "libgcc_eh.a", "libgcc_s.a"):
        return "C++ runtime and unwinder"
    if IMPORT_LIBS.search(name):
        return "imports"
    if name.startswith(("crt", "libmingw", "libmoldname")) or "/mingw/" in source or "mingw32/lib" in source:
        return "start-up code"
    return "our code"


def sizes(map_path):
    totals = OrderedDict((part, 0) for part in PARTS)
    objects = {}
    output = None
    pending = None  # an input section whose name filled its own line
    in_memory_map = False
    for line in open(map_path, errors="replace"):
        if line.startswith("Linker script and memory map"):
            in_memory_map = True
            continue
        if not in_memory_map:
            continue
        top = re.match(r"^(\.\S+|\S+)\s", line)
        if top and not line.startswith(" "):
            output = top.group(1)
            continue
        if output is None or output == ".bss" or output.startswith((".debug", "/")):
            pending = None
            continue
        fields = line.split()
        if pending and fields and fields[0].startswith("0x"):
            fields = [pending] + fields
        pending = None
        if len(fields) == 1 and line.startswith(" .") or (len(fields) == 1 and line.startswith(" *")):
            pending = fields[0]
            continue
        if len(fields) >= 4 and fields[1].startswith("0x") and fields[2].startswith("0x") and not fields[0].startswith("*"):
            size = int(fields[2], 16)
            source = " ".join(fields[3:])
            if ".bss" in fields[0] or fields[0].startswith(".debug") or "COMMON" in fields[0]:
                continue
            part = part_of(source)
            totals[part] += size
            key = os.path.basename(source)
            objects[key] = objects.get(key, 0) + size
    return totals, objects


def main():
    stub, map_path = sys.argv[1], sys.argv[2]
    totals, objects = sizes(map_path)
    file_size = os.path.getsize(stub)
    print(f"stub {stub}: {file_size:,} bytes")
    for part, size in totals.items():
        print(f"  {part:28} {size:9,}")
    print(f"  {'headers and alignment':28} {file_size - sum(totals.values()):9,}")
    if "--objects" in sys.argv:
        for name, size in sorted(objects.items(), key=lambda item: -item[1])[:40]:
            print(f"    {size:8,}  {name}")


if __name__ == "__main__":
    main()
