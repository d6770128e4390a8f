#!/usr/bin/env python3
"""Writes tracker/data/example.qzn, the song shipped beside Quenzel.exe.

"Slow Water": a slow groove in D dorian at 60 BPM, four lines per beat (one
line is a sixteenth note, a bar is 16 lines), 460 lines long:

  lines   1- 64  intro: strings fade in while their filter opens, hi-hats
  lines  65-192  theme: drums, electric piano, flute melody
  lines 193-320  bridge: new chords, a second flute voice below the melody, the strings'
                 filter closes and opens again
  lines 321-448  theme again, the second voice in its second half
  lines 449-460  ending: the last chord while the strings fade out

Tracks: drums (4 note columns), electric piano (5), strings (6), flute (2).
Moving lanes: the strings' Volume and Brightness (a filter sweep), the
piano's Pan wandering from side to side, the flute's Reverb.

The lanes are written as the tracker computes them from their key values
(straight lines rounded with halves to even, held after the last key), so
the song opens and saves back unchanged.

    python3 tools/example/compose.py tracker/data/example.qzn
"""

import sys

LINES = 460
BAR = 16
TRACKS = 4
LANES = 11
VOLUME, PAN, MODULATION, BRIGHTNESS, REVERB, CHORUS = 2, 3, 4, 5, 6, 7
LANE_DEFAULTS = [0, 0, 127, 64, 1, 64, 40, 1, 1, 64, 64, 64]
CHANNELS = [None, 9, 0, 1, 2]
NOTE_COLUMNS = [None, 4, 5, 6, 2]
NAMES = [None, "standard 1", "E.Piano1", "Strings1", "Flute"]
PROGRAMS = [None, 0, 4, 48, 73]

# notes[track][column][line] = note text, "stop" or "".
notes = {t: {c: [""] * (LINES + 1) for c in range(1, NOTE_COLUMNS[t] + 1)} for t in range(1, TRACKS + 1)}


def note_text(track, note, velocity):
    return "%X" % (velocity << 16 | note << 8 | 0x90 | CHANNELS[track])


def play(track, column, line, note, velocity, length=None):
    """A note from `line`; with a length, a stop that many lines later."""
    if line > LINES:
        return
    notes[track][column][line] = note_text(track, note, velocity)
    if length is not None and line + length <= LINES and notes[track][column][line + length] == "":
        notes[track][column][line + length] = "stop"


def bar_line(bar, step=0):
    """Line of a sixteenth `step` in bar `bar` (bars counted from 1)."""
    return (bar - 1) * BAR + step + 1


# ---- harmony: (bass, [four chord tones]) per bar
Dm9 = (38, [53, 57, 60, 64])
Bbmaj9 = (34, [50, 53, 57, 60])
Fmaj9 = (41, [52, 55, 57, 60])
C69 = (36, [52, 55, 57, 62])
Gm7 = (43, [50, 53, 55, 58])
Am7 = (45, [52, 55, 57, 60])
Bbmaj9_high = (46, [50, 53, 57, 60])
C7 = (36, [52, 55, 58, 60])
THEME = [Dm9, Bbmaj9, Fmaj9, C69]
BRIDGE = [Gm7, Am7, Bbmaj9_high, C7]

chords = {}  # bar -> chord
for bar in range(1, 5):
    chords[bar] = THEME[(bar - 1) % 4]
for bar in range(5, 13):
    chords[bar] = THEME[(bar - 5) % 4]
for bar in range(13, 21):
    chords[bar] = BRIDGE[(bar - 13) % 4]
for bar in range(21, 29):
    chords[bar] = THEME[(bar - 21) % 4]
chords[29] = Dm9

# ---- strings: a held chord a bar, the bass and its fifth below four voices
for bar in range(1, 30):
    bass, tones = chords[bar]
    line = bar_line(bar)
    velocity = 72 if bar < 29 else 64
    play(3, 1, line, bass, velocity)
    play(3, 2, line, bass + 7, velocity - 6)
    for i, tone in enumerate(tones):
        play(3, 3 + i, line, tone + 12, velocity - 10)
for c in range(1, 7):
    notes[3][c][LINES] = "stop"

# ---- electric piano: a syncopated figure from the theme on
PIANO_HITS = [(0, 78, 3), (6, 58, 2), (10, 68, 3)]
for bar in range(5, 29):
    _, tones = chords[bar]
    for step, velocity, length in PIANO_HITS:
        for i, tone in enumerate(tones):
            play(2, 1 + i, bar_line(bar, step), tone, velocity - 3 * i, length)
    # In the bridge the fifth column answers with a rising pair of notes.
    if 13 <= bar <= 20:
        play(2, 5, bar_line(bar, 13), tones[2] + 12, 54, 1)
        play(2, 5, bar_line(bar, 14), tones[3] + 12, 60, 2)
for i, tone in enumerate(Dm9[1]):
    play(2, 1 + i, bar_line(29), tone, 70 - 4 * i)
play(2, 5, bar_line(29, 4), 74, 50)
for c in range(1, 6):
    notes[2][c][LINES] = "stop"

# ---- drums: kick, snare, hi-hat, cymbals
KICK, SIDESTICK, SNARE, CLOSED_HAT, PEDAL_HAT, OPEN_HAT, CRASH, RIDE_BELL = 36, 37, 38, 42, 44, 46, 49, 53
for bar in range(3, 29):
    full = bar >= 5
    for step in range(0, BAR, 2):
        accent = 62 if step % 4 == 0 else 44
        hat = OPEN_HAT if full and step == 14 and bar % 2 == 0 else CLOSED_HAT
        play(1, 3, bar_line(bar, step), hat, accent if full else accent - 14, 2)
    if not full:
        play(1, 2, bar_line(bar, 12), SIDESTICK, 50)
        continue
    for step, velocity in [(0, 100), (7, 70), (10, 88)]:
        play(1, 1, bar_line(bar, step), KICK, velocity)
    play(1, 2, bar_line(bar, 4), SNARE if bar >= 13 else SIDESTICK, 84)
    play(1, 2, bar_line(bar, 12), SNARE, 92)
    if bar in (12, 20, 28):  # a fill into the next section
        for step, velocity in [(13, 56), (14, 70), (15, 84)]:
            play(1, 2, bar_line(bar, step), SNARE, velocity)
    if 13 <= bar <= 20:
        play(1, 4, bar_line(bar, 8), RIDE_BELL, 46)
for bar in (5, 13, 21, 29):
    play(1, 4, bar_line(bar), CRASH, 96)
play(1, 1, bar_line(29), KICK, 104)
for c in range(1, 5):
    notes[1][c][LINES] = "stop"

# ---- flute: the melody, and a second voice below it where the song builds
# (step, note, length) per bar of a phrase.
THEME_PHRASE = [
    [(4, 69, 4), (8, 67, 2), (10, 69, 2), (12, 72, 4)],
    [(0, 74, 6), (6, 72, 2), (8, 69, 4), (12, 65, 4)],
    [(0, 67, 4), (4, 69, 2), (6, 72, 6), (12, 76, 4)],
    [(0, 74, 8), (8, 72, 2), (10, 69, 2), (12, 67, 4)],
    [(2, 69, 2), (4, 74, 4), (8, 76, 2), (10, 77, 6)],
    [(0, 76, 4), (4, 74, 4), (8, 72, 4), (12, 69, 4)],
    [(0, 72, 6), (6, 69, 2), (8, 67, 4), (12, 64, 4)],
    [(0, 62, 12)],
]
BRIDGE_PHRASE = [
    [(0, 70, 4), (4, 69, 2), (6, 67, 2), (8, 65, 4), (12, 67, 4)],
    [(0, 69, 6), (6, 72, 2), (8, 76, 4), (12, 74, 4)],
    [(0, 74, 4), (4, 72, 4), (8, 69, 4), (12, 65, 4)],
    [(0, 67, 8), (8, 70, 4), (12, 72, 4)],
    [(0, 74, 4), (4, 72, 2), (6, 70, 2), (8, 69, 4), (12, 70, 4)],
    [(0, 72, 6), (6, 76, 2), (8, 79, 4), (12, 76, 4)],
    [(0, 77, 4), (4, 76, 4), (8, 74, 4), (12, 72, 4)],
    [(0, 76, 8)],
]
def harmony_below(note, chord):
    """The nearest tone of the bar's chord at least a minor third below, of
    those with no other chord tone a semitone beneath them to rub against."""
    bass, tones = chord
    classes = {bass % 12} | {t % 12 for t in tones}
    classes = {c for c in classes if (c - 1) % 12 not in classes}
    below = note - 3
    while below % 12 not in classes:
        below -= 1
    return below


def phrase(first_bar, bars, harmony_bars=()):
    for i, bar_notes in enumerate(bars):
        bar = first_bar + i
        for step, note, length in bar_notes:
            velocity = 86 if step % 4 == 0 else 74
            play(4, 1, bar_line(bar, step), note, velocity, length)
            if bar in harmony_bars:
                play(4, 2, bar_line(bar, step), harmony_below(note, chords[bar]), velocity - 16, length)


phrase(5, THEME_PHRASE)
phrase(13, BRIDGE_PHRASE, harmony_bars=range(13, 21))
phrase(21, THEME_PHRASE, harmony_bars=range(25, 28))
play(4, 1, bar_line(29), 74, 80, 11)
play(4, 2, bar_line(29), 69, 62, 11)

# ---- lanes: key values; everything between is computed as the tracker does
lanes = {t: {e: [0] * (LINES + 1) for e in range(1, LANES + 1)} for t in range(1, TRACKS + 1)}
keys = {t: {e: [False] * (LINES + 1) for e in range(1, LANES + 1)} for t in range(1, TRACKS + 1)}
keyed = {t: {e: {1: LANE_DEFAULTS[e]} for e in range(1, LANES + 1)} for t in range(1, TRACKS + 1)}
for t in range(1, TRACKS + 1):
    keyed[t][1] = {1: PROGRAMS[t]}

keyed[1][VOLUME] = {1: 104}
keyed[2][VOLUME] = {1: 92}
keyed[2][REVERB] = {1: 56}
keyed[2][CHORUS] = {1: 36}
# The piano wanders from side to side, a slow swing every two bars.
keyed[2][PAN] = {1: 64, 65: 64}
for i, line in enumerate(range(97, 449, 32)):
    keyed[2][PAN][line] = 34 if i % 2 == 0 else 94
keyed[2][PAN][449] = 64
# Strings: a fade-in, a little room for the bridge, a fade-out at the end.
keyed[3][VOLUME] = {1: 18, 64: 104, 193: 104, 200: 86, 313: 86, 321: 108, 436: 108, 460: 0}
# The filter opens over the intro, closes in the bridge and opens again.
keyed[3][BRIGHTNESS] = {1: 8, 64: 96, 193: 96, 256: 26, 320: 110, 448: 110, 460: 40}
keyed[3][REVERB] = {1: 72}
keyed[4][VOLUME] = {1: 100}
keyed[4][PAN] = {1: 76}
keyed[4][MODULATION] = {1: 6}
# More room around the flute in the bridge.
keyed[4][REVERB] = {1: 48, 193: 48, 224: 88, 320: 88, 336: 48}

active = {t: {1} for t in range(1, TRACKS + 1)}
active[1] |= {VOLUME}
active[2] |= {VOLUME, PAN, REVERB, CHORUS}
active[3] |= {VOLUME, BRIGHTNESS, REVERB}
active[4] |= {VOLUME, PAN, MODULATION, REVERB}
shown = {1: VOLUME, 2: PAN, 3: BRIGHTNESS, 4: REVERB}


def interpolate(a, b, start, end, line):
    # The tracker's order of evaluation; Python's round() takes halves to even.
    return round((b - a) / (end - start) * (line - start) + a)


for t in range(1, TRACKS + 1):
    for e in range(1, LANES + 1):
        points = sorted(keyed[t][e].items())
        assert points[0][0] == 1
        for (start, a), (end, b) in zip(points, points[1:]):
            for line in range(start, end + 1):
                lanes[t][e][line] = interpolate(a, b, start, end, line)
        last, value = points[-1]
        for line in range(last, LINES + 1):
            lanes[t][e][line] = value
        for line, _ in points:
            keys[t][e][line] = True

# ---- the file
out = []


def text(s):
    out.append(s)


def number(n):
    out.append(("-" if n < 0 else " ") + str(abs(n)) + " ")


text("2.0")
number(TRACKS)
number(LINES + 1)
text("1")      # record step
text("60")     # tempo
text(str(LINES))
text("4")      # lines per beat
number(0)      # bookmarks
for t in range(1, TRACKS + 1):
    number(0)  # bank LSB
for t in range(1, TRACKS + 1):
    for e in range(1, LANES + 1):
        text("yes" if e in active[t] else "no")
    for e in range(1, LANES + 1):
        text(NAMES[t] if e == 1 else str(lanes[t][e][1]))
    for e in range(1, LANES + 1):
        text("yes" if e == shown[t] else "no")
for t in range(1, TRACKS + 1):
    number(NOTE_COLUMNS[t])
for t in range(1, TRACKS + 1):
    for c in range(1, NOTE_COLUMNS[t] + 1):
        for line in range(1, LINES + 1):
            text(notes[t][c][line])
for t in range(1, TRACKS + 1):
    number(CHANNELS[t])
for t in range(1, TRACKS + 1):
    for e in range(1, LANES + 1):
        for line in range(1, LINES + 1):
            number(lanes[t][e][line])
            number(-1 if keys[t][e][line] else 0)
for t in range(1, TRACKS + 1):
    number(shown[t])
number(1)  # reverb: Hall 2
number(0)  # chorus: Chorus 1
number(2)  # variation: Echo

with open(sys.argv[1], "wb") as f:
    f.write(("\r\n".join(out) + "\r\n").encode("ascii"))
print("%s: %d lines" % (sys.argv[1], len(out)))
