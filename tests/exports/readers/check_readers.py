#!/usr/bin/python3
"""Reads the songs export_songs exports with three readers that are not ours:
the Python MIDI library mido, midicsv, and FluidSynth with the General MIDI
sound font. Both parsers must find the header, the tempo, each track's
sound on its channel, one tick per line, and exactly the note events the
song's note columns call for (derived here from the song's own description,
not from our writer); FluidSynth must render each file to audible sound of
about the song's length.

    check_readers.py EXPORT_SONGS WORK_FOLDER [SONG.qzn ...]
"""
import array
import csv
import io
import pathlib
import subprocess
import sys
import wave

import mido

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
SAMPLE_RATE = 22050
# Samples above this count as sound.
AUDIBLE = 200
# The last notes sound on for a while after the last line (a drum's decay),
# and the sound may die out shortly before it (a song ending on a "stop").
LONGEST_TAIL_SECONDS = 3.0
LAST_LINES_SECONDS = 1.0

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def read_song(path):
    song = {"tracks": {}, "notes": []}
    for line in path.read_text().splitlines():
        words = line.split()
        if words[0] in ("bpm", "lpb", "length"):
            song[words[0]] = int(words[1])
        elif words[0] == "track":
            song["tracks"][int(words[1])] = {"channel": int(words[3]), "active": words[5] == "1"}
        elif words[0] == "note":
            song["notes"].append((int(words[1]), int(words[2]), int(words[3]), words[4]))
    return song


def expected_notes(song, track):
    """(tick, channel, note, velocity) of the note-ons the file must hold for
    a track: a note sounds from its line until the next note or "stop" of its
    column, or until the last line."""
    if not song["tracks"][track]["active"]:
        return []
    cells = sorted((line, column, text) for t, column, line, text in song["notes"] if t == track)
    sounding = {}
    events = []
    for line, column, text in cells:
        if column in sounding:
            channel, note = sounding.pop(column)
            events.append((line, channel, note, 0))
        if text == "stop":
            continue
        status, note, velocity = int(text[-2:], 16), int(text[-4:-2], 16), int(text[:-4] or "0", 16)
        events.append((line, status & 0x0F, note, velocity))
        sounding[column] = (status & 0x0F, note)
    for column in sorted(sounding):
        channel, note = sounding[column]
        events.append((song["length"], channel, note, 0))
    return events


def check_with_mido(name, path, song):
    midi = mido.MidiFile(str(path))
    check(midi.type == 1, f"{name}: mido reads format {midi.type}")
    check(midi.ticks_per_beat == song["lpb"], f"{name}: mido reads {midi.ticks_per_beat} ticks per beat")
    check(len(midi.tracks) == len(song["tracks"]), f"{name}: mido reads {len(midi.tracks)} tracks")
    for index, events in enumerate(midi.tracks):
        track = index + 1
        channel = song["tracks"][track]["channel"]
        tick = 0
        notes, line_ticks, tempos, programs = [], set(), [], []
        for message in events:
            tick += message.time
            if message.type == "note_on":
                notes.append((tick, message.channel, message.note, message.velocity))
            elif message.type == "note_off":
                check(False, f"{name} track {track}: a note_off message where note-ons with velocity 0 belong")
            elif message.type in ("control_change", "pitchwheel"):
                if tick > 0:
                    line_ticks.add(tick)
                check(message.channel == channel, f"{name} track {track}: a lane on channel {message.channel}")
            elif message.type == "set_tempo":
                tempos.append(message.tempo)
            elif message.type == "program_change":
                programs.append((tick, message.channel))
        end = events[-1]
        check(end.type == "end_of_track", f"{name} track {track}: does not end with End of Track")
        active = song["tracks"][track]["active"]
        check(tick == (song["length"] if active else 0), f"{name} track {track}: ends at tick {tick}")
        check(tempos == [round(60000000 / song["bpm"])], f"{name} track {track}: tempo {tempos}")
        check(programs == [(0, channel)], f"{name} track {track}: program changes {programs}")
        wanted_lines = set(range(1, song["length"] + 1)) if active else set()
        check(line_ticks == wanted_lines, f"{name} track {track}: lines at ticks other than 1 to the length")
        check(notes == expected_notes(song, track),
              f"{name} track {track}: mido's notes differ from the song's\n  {notes[:8]}\n  "
              f"{expected_notes(song, track)[:8]}")


def check_with_midicsv(name, path, song):
    result = subprocess.run(["midicsv", str(path)], capture_output=True, text=True)
    if not check(result.returncode == 0, f"{name}: midicsv failed: {result.stderr}"):
        return
    notes = {t: [] for t in song["tracks"]}
    ends = {}
    for row in csv.reader(io.StringIO(result.stdout), skipinitialspace=True):
        track, tick, kind = int(row[0]), int(row[1]), row[2]
        if kind == "Header":
            check(row[3:] == ["1", str(len(song["tracks"])), str(song["lpb"])], f"{name}: midicsv header {row}")
        elif kind == "Note_on_c":
            notes[track].append((tick, int(row[3]), int(row[4]), int(row[5])))
        elif kind == "End_track":
            ends[track] = tick
    for track in song["tracks"]:
        active = song["tracks"][track]["active"]
        check(ends.get(track) == (song["length"] if active else 0), f"{name} track {track}: midicsv's end")
        check(notes[track] == expected_notes(song, track), f"{name} track {track}: midicsv's notes differ")


def check_with_fluidsynth(name, path, song, work):
    wav = work / (name + ".wav")
    wav.unlink(missing_ok=True)
    try:
        subprocess.run(["fluidsynth", "-ni", "-q", "-F", str(wav), "-r", str(SAMPLE_RATE), SOUND_FONT, str(path)],
                       capture_output=True, timeout=120, check=True)
    except (subprocess.SubprocessError, OSError) as error:
        check(False, f"{name}: FluidSynth did not render the file: {error}")
        return
    with wave.open(str(wav)) as w:
        frames = w.getnframes()
        seconds = frames / w.getframerate()
        samples = array.array("h", w.readframes(frames))
    wav.unlink()
    song_seconds = song["length"] / song["lpb"] * 60 / song["bpm"]
    # Where the sound dies away: the last sample above a whisper.
    audible = [i for i in range(0, len(samples), 2) if abs(samples[i]) > AUDIBLE]
    audible_end = audible[-1] / 2 / SAMPLE_RATE if audible else 0
    peak = max(map(abs, samples)) if samples else 0
    print(f"{name}: song of {song_seconds:.2f} s rendered to {seconds:.2f} s, audible until {audible_end:.2f} s, "
          f"peak {peak}")
    check(seconds >= song_seconds, f"{name}: {seconds:.2f} s rendered for a song of {song_seconds:.2f} s")
    check(song_seconds - LAST_LINES_SECONDS <= audible_end <= song_seconds + LONGEST_TAIL_SECONDS,
          f"{name}: sound until {audible_end:.2f} s in a song of {song_seconds:.2f} s")
    # Sound within the song's own time, not only in the tail.
    within = samples[: int(song_seconds * SAMPLE_RATE) * 2]
    loudest = max(map(abs, within)) if within else 0
    check(loudest > 1000, f"{name}: silent while the song plays (peak {loudest})")


def main():
    program, work = sys.argv[1], pathlib.Path(sys.argv[2])
    work.mkdir(parents=True, exist_ok=True)
    listed = subprocess.run([program, str(work)] + sys.argv[3:], capture_output=True, text=True)
    if listed.returncode != 0:
        print(listed.stdout, listed.stderr)
        return 1
    files = [pathlib.Path(line) for line in listed.stdout.splitlines()]
    check(len(files) == 2 + len(sys.argv[3:]), f"export_songs exported {len(files)} songs")
    for path in files:
        name = path.stem
        song = read_song(path.with_suffix(".song"))
        check(any(expected_notes(song, t) for t in song["tracks"]), f"{name}: a song without notes proves little")
        check_with_mido(name, path, song)
        check_with_midicsv(name, path, song)
        check_with_fluidsynth(name, path, song, work)
    print(f"{len(files)} songs, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
