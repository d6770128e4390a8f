#!/usr/bin/env python3
"""Writes MIDI files with mido, a MIDI library we did not write, and beside
each one what the import must make of it, from what mido reads back of the
file: `NAME.mid` and `NAME.expect`. Run by ctest before the import's test of
these files:  make_files.py OUTPUT_FOLDER

NAME.expect holds, one a line:
  lines-per-beat N      (what this script chose the file's rhythm for)
  tempo BPM             (from the first tempo, rounded)
  length LINES
  note CHANNEL START_LINE KEY VELOCITY END_LINE|end   (every note, 0-based channel)
"""
import os
import sys

import mido


def note(track, channel, key, velocity, start, end, off_as_zero_velocity=False):
    """Adds a note as absolute ticks; the deltas are made when saving."""
    track.append((start, mido.Message("note_on", channel=channel, note=key, velocity=velocity)))
    off = (mido.Message("note_on", channel=channel, note=key, velocity=0) if off_as_zero_velocity
           else mido.Message("note_off", channel=channel, note=key, velocity=64))
    track.append((end, off))


def finish(events):
    """Absolute (tick, message) pairs, sorted stably, as a mido track."""
    track = mido.MidiTrack()
    now = 0
    for tick, message in sorted(events, key=lambda e: e[0]):
        track.append(message.copy(time=tick - now))
        now = tick
    return track


def format0_480():
    """Eighth notes at 480 ticks a beat over a held chord, in one track, with
    running status (mido writes it) and note-offs as note-ons of velocity 0."""
    events = [(0, mido.MetaMessage("set_tempo", tempo=500000)),
              (0, mido.Message("program_change", channel=0, program=0))]
    for k, key in enumerate([48, 52, 55]):
        note(events, 0, key, 70 + k, 0, 1920, off_as_zero_velocity=True)
    for i in range(8):
        note(events, 0, 72 + i, 100 - i, 240 * i, 240 * i + 200, off_as_zero_velocity=True)
    return 0, 480, 2, [finish(events)]


def format1_96_drums():
    """A tempo track whose tempo changes, sixteenth-note drums on channel 10
    and strings on channel 4 whose notes overlap."""
    tempo = [(0, mido.MetaMessage("set_tempo", tempo=600000)), (384, mido.MetaMessage("set_tempo", tempo=400000))]
    drums = [(0, mido.Message("program_change", channel=9, program=0))]
    for i in range(16):
        note(drums, 9, 36 if i % 4 == 0 else 42, 90, 24 * i, 24 * i + 12)
    strings = [(0, mido.Message("control_change", channel=3, control=32, value=0)),
               (0, mido.Message("program_change", channel=3, program=48)),
               (0, mido.Message("control_change", channel=3, control=7, value=100))]
    note(strings, 3, 60, 80, 0, 200)
    note(strings, 3, 64, 81, 96, 300)
    note(strings, 3, 67, 82, 192, 384)
    return 1, 96, 4, [finish(tempo), finish(drums), finish(strings)]


def format1_120_triplets():
    """Triplets at 120 ticks a beat on two channels."""
    lead = []
    for i in range(6):
        note(lead, 1, 70 + i, 64, 40 * i, 40 * i + 40)
    bass = []
    note(bass, 2, 36, 120, 0, 240)
    note(bass, 2, 43, 110, 240, 480)
    return 1, 120, 3, [finish([(0, mido.MetaMessage("set_tempo", tempo=461538))]), finish(lead), finish(bass)]


def format0_1000_uneven():
    """Starts off the grid of even 8 lines a beat at 1000 ticks a beat."""
    events = []
    for i, start in enumerate([0, 130, 250, 377, 500, 640]):
        note(events, 0, 60 + i, 50, start, start + 100)
    return 0, 1000, 8, [finish(events)]


def format1_480_setup_then_beats():
    """Tempo and program at tick 0, the first note on the second beat, and a
    short last note whose end rounds onto its own line."""
    tempo = [(0, mido.MetaMessage("set_tempo", tempo=500000))]
    piano = [(0, mido.Message("program_change", channel=0, program=0))]
    for beat in (1, 3, 5, 7):
        note(piano, 0, 60 + beat, 90, 480 * beat, 480 * beat + 240)
    note(piano, 0, 72, 90, 480 * 9, 480 * 9 + 30)
    return 1, 480, 1, [finish(tempo), finish(piano)]


FILES = {
    "format0-480": format0_480,
    "format1-96-drums": format1_96_drums,
    "format1-120-triplets": format1_120_triplets,
    "format0-1000-uneven": format0_1000_uneven,
    "format1-480-setup-then-beats": format1_480_setup_then_beats,
}


def line(tick, lines_per_beat, ticks_per_beat):
    # Python's round() takes halves to the even neighbour, as the song does.
    return round(tick * lines_per_beat / ticks_per_beat) + 1


def expectation(path, lines_per_beat):
    """What the import must make of the file, from mido's reading of it."""
    midi = mido.MidiFile(path)
    tpb = midi.ticks_per_beat
    tempo = None
    sounding = {}
    notes = []
    last = 2
    for track in midi.tracks:
        now = 0
        for message in track:
            now += message.time
            if message.type == "set_tempo" and tempo is None:
                tempo = message.tempo
            if message.type == "note_on" and message.velocity > 0:
                sounding.setdefault((message.channel, message.note), []).append((now, message.velocity))
            elif message.type in ("note_on", "note_off"):
                start, velocity = sounding[(message.channel, message.note)].pop(0)
                first = line(start, lines_per_beat, tpb)
                end = max(line(now, lines_per_beat, tpb), first + 1)
                notes.append([message.channel, first, message.note, velocity, end])
                # A note that lasts in the file sounds for at least a line.
                if now > start:
                    last = max(last, first + 1)
            if message.type in ("note_on", "note_off", "control_change"):
                last = max(last, line(now, lines_per_beat, tpb))
    out = [f"lines-per-beat {lines_per_beat}", f"tempo {round(60000000 / tempo) if tempo else 120}", f"length {last}"]
    for channel, first, key, velocity, end in sorted(notes):
        out.append(f"note {channel} {first} {key} {velocity} {'end' if end >= last else end}")
    return "\n".join(out) + "\n"


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in FILES.items():
        file_format, tpb, lines_per_beat, tracks = make()
        midi = mido.MidiFile(type=file_format, ticks_per_beat=tpb)
        midi.tracks.extend(tracks)
        path = os.path.join(folder, name + ".mid")
        midi.save(path)
        with open(os.path.join(folder, name + ".expect"), "w") as f:
            f.write(expectation(path, lines_per_beat))


if __name__ == "__main__":
    main()
