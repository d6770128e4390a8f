#!/usr/bin/env python3
"""Writes the tracker's bank files from the readable tables beside this script.

voices.txt   -> tracker/data/instrubank.ini  (name,LSB,program per line)
drumkits.txt -> tracker/data/drumbank.ini    (name and program on two lines)

Both files are written with CR LF line ends, as the tracker ships them.
Run it again after editing a table: python3 tools/banks/make_banks.py
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent.parent / "tracker" / "data"
NAME_LENGTH = 8  # the dialog's cells and the voice lists' short names
KIT_NAME_LENGTH = 16  # the drum kit list is wider


def table_lines(path):
    for number, line in enumerate(path.read_text(encoding="ascii").splitlines(), 1):
        line = line.strip()
        if line and not line.startswith("#"):
            yield number, line


def check_name(name, where, longest):
    if not name or len(name) > longest or "," in name:
        sys.exit(f"{where}: name {name!r} must have 1 to {longest} characters and no comma")


def check_byte(value, what, where):
    number = int(value)
    if not 0 <= number <= 127:
        sys.exit(f"{where}: {what} {number} is not from 0 to 127")
    return number


def voices():
    records, expected = [], 0
    for number, line in table_lines(HERE / "voices.txt"):
        where = f"voices.txt:{number}"
        program_field, *voice_fields = [f.strip() for f in line.split("|")]
        program = check_byte(program_field, "program", where)
        if program != expected:
            sys.exit(f"{where}: program {program} where {expected} was expected (one line per program, in order)")
        expected += 1
        seen = set()
        for field in voice_fields:
            lsb_field, name = field.split(" ", 1)
            lsb = check_byte(lsb_field, "LSB", where)
            check_name(name, where, NAME_LENGTH)
            if lsb in seen:
                sys.exit(f"{where}: LSB {lsb} twice")
            seen.add(lsb)
            records.append((name, lsb, program))
    if expected != 128:
        sys.exit(f"voices.txt: programs 0 to 127 expected, found {expected}")
    return records


def drum_kits():
    kits = []
    for number, line in table_lines(HERE / "drumkits.txt"):
        program_field, name = line.split(None, 1)
        check_name(name, f"drumkits.txt:{number}", KIT_NAME_LENGTH)
        kits.append((name, check_byte(program_field, "program", f"drumkits.txt:{number}")))
    if len(kits) != 9:
        sys.exit(f"drumkits.txt: nine kits expected, found {len(kits)}")
    return kits


def write(name, lines):
    (DATA / name).write_bytes("".join(line + "\r\n" for line in lines).encode("ascii"))


def main():
    records = voices()
    write("instrubank.ini", [f"{name},{lsb},{program}" for name, lsb, program in records])
    write("drumbank.ini", [field for name, program in drum_kits() for field in (name, str(program))])
    print(f"instrubank.ini: {len(records)} voices; drumbank.ini: 9 kits")


if __name__ == "__main__":
    main()
