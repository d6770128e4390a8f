#!/usr/bin/env bash
# The built-in synthesizer in Quenzel.exe playing live through Wine's own
# wave output, with no sound card: Wine's ALSA driver plays into an ALSA
# configuration whose default device writes what it is given to a wave
# file. Wine's winmm offers no MIDI output here, so the synthesizer is in
# use from the start; the song named on the command line plays, and File >
# "Export as .wav" writes it too: the capture has the same notes at the
# same times as the export (within 1 ms).
#   alsa_test.sh PROGRAM_DIR MAKE_CORPUS_PY WORK_DIR
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
set -uo pipefail
program_dir=$1
make_corpus=$2
work=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_wineserver
forget_dialog_folders
trap forget_dialog_folders EXIT
rm -rf "$work"
# Wine's own winmm: the tracker without the virtual MIDI device.
app=$work/app
tracker_dir=$app
mkdir -p "$app"
cp -r "$program_dir"/Quenzel.exe "$program_dir"/readme.htm "$program_dir"/skin "$program_dir"/drumbank.ini \
  "$program_dir"/instrubank.ini "$here/lines.qzn" "$app/"
python3 "$here/sine_font.py" "$make_corpus" "$app/soundfont.sf2" || fail "no sine sound font"
printf 'input=0\r\n' >"$app/mtconfig.ini"
cat >"$work/asound.conf" <<CONF
pcm.!default {
  type file
  slave.pcm "null"
  file "$work/live.wav"
  format "wav"
}
CONF
export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$work/asound.conf
# start_tracker empties the virtual device's log, which nothing writes here.
export QZ_VMIDI_LOG=$work/unused.log

error_box_shown() { xdotool search --onlyvisible --name '^(error|Error|Quenzel)$' 2>/dev/null | head -n 1; }

start_tracker lines.qzn
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
sleep 2
[ -z "$(error_box_shown)" ] && pass "no message box at start-up" || fail "a message box at start-up"
shot "$work/started.png"

echo "== the song played live through Wine's wave output"
# Ctrl starts playback; the song (32 lines of 125 ms) stops by itself.
keys "$main" ctrl
sleep 6
shot "$work/played.png"

echo "== File > Export as .wav"
exported=""
for try in 1 2 3; do
  keys "$main" alt+f Down Down Down Down Down Return
  if box=$(wait_for_window '^Export$' 5); then
    sleep 0.8
    xdotool type --window "$box" --delay 40 lines.wav 2>/dev/null
    keys "$box" Return
    exported=yes
    break
  fi
  echo "note: no Export dialog after try $try"
  keys "$main" Escape Escape
done
[ -n "$exported" ] || fail "no Export dialog"
for _ in $(seq 100); do [ -f "$app/lines.wav" ] && break; sleep 0.2; done
sleep 0.5

quit_tracker "$main"
[ "$quit_code" = 0 ] && pass "Quit ends the program with exit code 0" || fail "exit code ${quit_code:-none} after Quit"
kill "$tracker_pid" 2>/dev/null

if [ -f "$app/lines.wav" ] && [ -s "$work/live.wav" ]; then
  # The capture's own header says what Wine played: 44.1 kHz 16-bit stereo
  # is what the comparison reads.
  python3 - "$work/live.wav" <<'PY' || fail "the capture is not 44.1 kHz 16-bit stereo"
import struct, sys
d = open(sys.argv[1], "rb").read(44)
sys.exit(0 if d[:4] == b"RIFF" and struct.unpack("<HHI", d[20:28]) == (1, 2, 44100) and d[34:36] == b"\x10\x00" else 1)
PY
  tail -c +45 "$work/live.wav" >"$work/live.raw"
  # Notes on lines 1, 5, 9, ... 29 (every fourth line, each stopped two later).
  python3 "$here/onsets.py" "$app/lines.wav" "$work/live.raw" 125 1 5 9 13 17 21 25 29 || status=1
else
  fail "nothing to compare (export $(ls "$app"/lines.wav 2>/dev/null || echo missing), capture $(stat -c %s "$work/live.wav" 2>/dev/null || echo missing))"
fi
echo "screenshots: $work"
exit $status
