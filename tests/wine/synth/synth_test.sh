#!/usr/bin/env bash
# The built-in synthesizer in Quenzel.exe under Wine, on a machine without
# any MIDI output (the virtual MIDI device offers none) but with a wave
# output that writes what it plays to a file: the synthesizer is in use from
# the start without a message, the song named on the command line plays
# through it live, and File > "Export as .wav" writes the same song; the live
# capture has the same notes at the same times as the export (within 1 ms),
# and the export's notes are exactly their lines apart. The export equals
# NATIVE_RENDER's (tests/exports/readers/render_wav) of the same song and
# sound font, point for point within WAVE_TOLERANCE steps of 16 bits.
#   synth_test.sh PROGRAM_DIR VMIDI_DLL MAKE_CORPUS_PY WORK_DIR NATIVE_RENDER WAVE_TOLERANCE
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
# Screenshots are left in WORK_DIR.
set -uo pipefail
program_dir=$1
vmidi_dll=$2
make_corpus=$3
work=$(realpath -m "$4")
native_render=$5
wave_tolerance=$6
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_wineserver
forget_dialog_folders
trap forget_dialog_folders EXIT
rm -rf "$work"
install_tracker "$program_dir" "$vmidi_dll" "$work/app"
app=$work/app
cp "$here/lines.qzn" "$app/"
python3 "$here/sine_font.py" "$make_corpus" "$app/soundfont.sf2" || fail "no sine sound font"
printf 'input=0\r\n' >"$app/mtconfig.ini"
export QZ_VMIDI_OUTPUTS=none
export QZ_VMIDI_INPUTS="Virtual Keys"
export QZ_VMIDI_LOG=$work/midi.log
export QZ_VMIDI_WAVE=$work/live.raw

error_box_shown() { xdotool search --onlyvisible --name '^(error|Error|Quenzel)$' 2>/dev/null | head -n 1; }

start_tracker lines.qzn
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
if logged_since 0 '^[0-9]+ wave-open rate=44100 channels=2 bits=16$' 30; then
  pass "without MIDI outputs the built-in synthesizer opens the wave output at start-up"
else
  fail "no wave output opened"
fi
sleep 2
[ -z "$(error_box_shown)" ] && pass "no message box at start-up" || fail "a message box at start-up"
shot "$work/started.png"

echo "== the song played live"
keys "$main" alt+o
sleep 0.6
shot "$work/output-menu.png"
keys "$main" Escape Escape
# Ctrl starts playback; the song (32 lines of 125 ms) stops by itself.
keys "$main" ctrl
sleep 6
shot "$work/played.png"

# export_wav NAME [SECONDS]: File > "Export as .wav" into NAME beside the
# program, waiting up to SECONDS (20) for the file.
export_wav() {
  local name=$1 seconds=${2:-20} box exported=""
  rm -f "$app/$name"
  for try in 1 2 3; do
    keys "$main" alt+f Down Down Down Down Down Return
    if box=$(wait_for_window '^Export$' 5); then
      sleep 0.8
      xdotool type --window "$box" --delay 40 "$name" 2>/dev/null
      keys "$box" Return
      exported=yes
      break
    fi
    echo "note: no Export dialog after try $try"
    keys "$main" Escape Escape
  done
  if [ -z "$exported" ]; then
    fail "no Export dialog"
    return
  fi
  for _ in $(seq $((seconds * 5))); do [ -f "$app/$name" ] && break; sleep 0.2; done
  sleep 0.5
  shot "$work/exported-$name.png"
  [ -f "$app/$name" ] && pass "the export wrote $name ($(stat -c %s "$app/$name") bytes)" ||
    fail "no $name after the export: $(ls "$app")"
  ls "$app"/*.saving >/dev/null 2>&1 && fail "a temporary file was left" || pass "no temporary file left"
  [ -z "$(error_box_shown)" ] && pass "no message box after exporting" || fail "a message box after exporting"
}

echo "== File > Export as .wav"
export_wav lines.wav

# The same song with FluidR3 GM, chosen in mtconfig.ini as "SoundFont..."
# does (the export reads the choice when it starts).
fluid=/usr/share/sounds/sf2/FluidR3_GM.sf2
if [ -f "$fluid" ]; then
  echo "== File > Export as .wav with FluidR3 GM"
  sed -i '/^soundfont=/d' "$app/mtconfig.ini"
  printf 'soundfont=Z:%s\r\n' "${fluid//\//\\}" >>"$app/mtconfig.ini"
  export_wav lines-fluid.wav 60
else
  echo "note: $fluid is not installed (package fluid-soundfont-gm): the export with it is left out"
fi

quit_tracker "$main"
[ "$quit_code" = 0 ] && pass "Quit ends the program with exit code 0" || fail "exit code ${quit_code:-none} after Quit"
kill "$tracker_pid" 2>/dev/null

if [ -f "$app/lines.wav" ] && [ -s "$work/live.raw" ]; then
  # Notes on lines 1, 5, 9, ... 29 (every fourth line, each stopped two later).
  python3 "$here/onsets.py" "$app/lines.wav" "$work/live.raw" 125 1 5 9 13 17 21 25 29 || status=1
else
  fail "nothing to compare (live capture $(stat -c %s "$work/live.raw" 2>/dev/null || echo missing))"
fi
grep -E 'wave-(start|gap)' "$QZ_VMIDI_LOG" | head -n 5

echo "== the export beside the native render of the same song and sound font"
if [ ! -x "$native_render" ]; then
  fail "no native render at $native_render (build/native first: scripts/build.sh)"
elif [ -f "$app/lines.wav" ]; then
  compare_native() {  # compare_native EXPORT SOUNDFONT
    if "$native_render" "$app/lines.qzn" "$2" "$work/native-$1"; then
      python3 "$here/same_wave.py" "$app/$1" "$work/native-$1" "$wave_tolerance" || status=1
    else
      fail "the native render of lines.qzn with $2 failed"
    fi
  }
  compare_native lines.wav "$app/soundfont.sf2"
  [ -f "$app/lines-fluid.wav" ] && compare_native lines-fluid.wav "$fluid"
fi

echo "screenshots: $work"
exit $status
