#!/usr/bin/env python3
"""Draws the help's picture of the PC keyboard played as a piano.

The keys are those of a US keyboard; each piano key shows the note it plays
at the normal octave (F4), black piano keys dark, white ones light. The
octave keys, Space, Delete and the stop keys are coloured as the help's
text describes them. Renders it with ImageMagick:
    python3 tools/help/draw_keyboard.py tracker/data/help/keyboard.png
The map must follow tracker/input/KeyboardPiano.cpp: change both together.
"""
import subprocess
import sys

NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def note_name(note):
    # Octaves counted as the song grid labels notes: MIDI note 48 is C4.
    return f"{NAMES[note % 12]}{note // 12}"


# Base notes of the keys at the normal octave (US layout).
PIANO = {
    # Upper octave: the row under the digits, black keys on the digits.
    "Q": 48, "2": 49, "W": 50, "3": 51, "E": 52, "R": 53, "5": 54, "T": 55,
    "6": 56, "Y": 57, "7": 58, "U": 59, "I": 60, "9": 61, "O": 62, "0": 63,
    "P": 64, "]": 65, "=": 66, ";": 67,
    # Lower octave: the bottom row, black keys on the row above it.
    "Z": 36, "S": 37, "X": 38, "D": 39, "C": 40, "V": 41, "G": 42, "B": 43,
    "H": 44, "N": 45, "J": 46, "M": 47, ",": 48, "L": 49, "/": 50,
}
OCTAVE_KEYS = {"F2": "-2", "F3": "-1", "F4": "0", "F5": "+1", "F6": "+2", "F7": "+3"}
STOP_KEYS = {"Back": "stop"}
ACTION_KEYS = {"Space": "rec on/off", "Del": "empty"}

# Rows of a US keyboard: (label, width in key units); "" is a gap.
ROWS = [
    [("Esc", 1), ("", 0.5), ("F1", 1), ("F2", 1), ("F3", 1), ("F4", 1), ("", 0.3), ("F5", 1),
     ("F6", 1), ("F7", 1), ("F8", 1)],
    [("`", 1), ("1", 1), ("2", 1), ("3", 1), ("4", 1), ("5", 1), ("6", 1), ("7", 1), ("8", 1),
     ("9", 1), ("0", 1), ("-", 1), ("=", 1), ("Back", 2), ("", 0.4), ("Del", 1)],
    [("Tab", 1.5), ("Q", 1), ("W", 1), ("E", 1), ("R", 1), ("T", 1), ("Y", 1), ("U", 1),
     ("I", 1), ("O", 1), ("P", 1), ("[", 1), ("]", 1), ("\\", 1.5)],
    [("Caps", 1.75), ("A", 1), ("S", 1), ("D", 1), ("F", 1), ("G", 1), ("H", 1), ("J", 1),
     ("K", 1), ("L", 1), (";", 1), ("'", 1), ("Enter", 2.25)],
    [("Shift", 2.25), ("Z", 1), ("X", 1), ("C", 1), ("V", 1), ("B", 1), ("N", 1), ("M", 1),
     (",", 1), (".", 1), ("/", 1), ("Shift", 2.75)],
    [("Ctrl", 1.5), ("", 1), ("Alt", 1.5), ("Space", 7), ("Alt", 1.5), ("", 1), ("Ctrl", 1.5)],
]

UNIT = 54
GAP = 4
MARGIN = 12
ROW_GAP = [14, 4, 4, 4, 4, 0]  # the function key row stands apart
LEGEND_HEIGHT = 86
FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"

WHITE_NOTE = ("#fffdf4", "#202020")
BLACK_NOTE = ("#303030", "#ffffff")
OCTAVE = ("#bfe8bf", "#103010")
STOP = ("#c8d4f4", "#102040")
ACTION = ("#f4d8a8", "#402800")
PLAIN = ("#e4e4e4", "#8a8a8a")


def escape(text):
    return text.replace("\\", "\\\\").replace("'", "\\'")


def key_style(label):
    if label in PIANO:
        return BLACK_NOTE if "#" in NAMES[PIANO[label] % 12] else WHITE_NOTE
    if label in OCTAVE_KEYS:
        return OCTAVE
    if label in STOP_KEYS:
        return STOP
    if label in ACTION_KEYS:
        return ACTION
    return PLAIN


def key_caption(label):
    if label in PIANO:
        return note_name(PIANO[label])
    if label in OCTAVE_KEYS:
        return "oct " + OCTAVE_KEYS[label]
    return STOP_KEYS.get(label) or ACTION_KEYS.get(label) or ""


def text(x, y, size, font, colour, value):
    return [f"font '{font}'", f"font-size {size}", f"fill '{colour}'", "stroke none",
            f"text {x:.1f},{y:.1f} '{escape(value)}'"]


def drawing():
    width_units = max(sum(w for _, w in row) for row in ROWS)
    width = int(MARGIN * 2 + width_units * UNIT)
    y = MARGIN
    cmds = []
    for row, after in zip(ROWS, ROW_GAP):
        x = MARGIN
        for label, units in row:
            w = units * UNIT
            if label:
                face, ink = key_style(label)
                cmds += ["stroke '#606060'", "stroke-width 1", f"fill '{face}'",
                         f"roundrectangle {x + 1:.1f},{y + 1:.1f} {x + w - GAP:.1f},{y + UNIT - GAP:.1f} 5,5"]
                cmds += text(x + 6, y + 18, 13, FONT_BOLD, ink, label)
                caption = key_caption(label)
                if caption:
                    cmds += text(x + 6, y + UNIT - 12, 12, FONT, ink, caption)
            x += w
        y += UNIT + after
    # Legend under the keys.
    y += 10
    legend = [(WHITE_NOTE, "white piano key: the note it plays (F4 octave)"),
              (BLACK_NOTE, "black piano key"),
              (OCTAVE, "F2 to F7: octave down or up"),
              (STOP, "Backspace: \"stop\" ends the note of the column"),
              (ACTION, "Space: step recording on/off; Delete: empty the cell")]
    lx, ly = MARGIN, y
    for i, ((face, _), words) in enumerate(legend):
        col, line = divmod(i, 3)
        bx, by = lx + col * (width // 2), ly + line * 24
        cmds += ["stroke '#606060'", f"fill '{face}'", f"rectangle {bx},{by} {bx + 18},{by + 16}"]
        cmds += text(bx + 26, by + 13, 13, FONT, "#202020", words)
    height = ly + 3 * 24 + MARGIN
    return width, height, cmds


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw_keyboard.py OUTPUT.png")
    width, height, cmds = drawing()
    # The drawing goes in as one argument: reading it from a file is what
    # ImageMagick's usual security policy forbids.
    subprocess.run(["convert", "-size", f"{width}x{height}", "xc:white", "-draw", "\n".join(cmds),
                    "-strip", "-define", "png:exclude-chunks=date,time", "PNG8:" + sys.argv[1]], check=True)


if __name__ == "__main__":
    main()
