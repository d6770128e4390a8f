#!/usr/bin/env bash
# Makes the pictures of the help (tracker/data/help/) from the program
# itself: Quenzel.exe of the Wine build runs the example song on a 1024x768
# screen with the virtual MIDI device, and each picture is a screenshot or a
# part of one, taken as a user would see it. The keyboard map is drawn by
# draw_keyboard.py. The Output device menu with the built-in synthesizer
# comes from a second start, without MIDI outputs. Run it again whenever
# the look of the program changes:
#   tools/help/shoot_help.sh [OUTPUT_DIR]
# (scripts/build.sh first; OUTPUT_DIR defaults to tracker/data/help).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-$root/tracker/data/help}")

# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
wine_select >/dev/null || exit 1
QZ_FORCE_XVFB=1 wine_env_start 1024x768 || exit 1
trap wine_env_stop EXIT
# shellcheck source=../../tests/wine/lib.sh
source "$root/tests/wine/lib.sh"

build=$QZ_WINE_BUILD_DIR
work=$build/help-pictures
rm -rf "$work"
install_tracker "$build/tracker/app" "$build/tools/vmidi/winmm.dll" "$work/app"
cp "$build/tracker/app/example.qzn" "$work/app/"
printf 'input=0\r\n' >"$work/app/mtconfig.ini"
export QZ_VMIDI_OUTPUTS="Virtual Synth"
export QZ_VMIDI_INPUTS="Virtual Keys"
export QZ_VMIDI_LOG=$work/midi.log
mkdir -p "$out"

# save NAME [GEOMETRY]: the screen, or the part WxH+X+Y of it, as NAME.png.
# Interface pictures hold few colours: a palette keeps the files small.
save() {
  local crop=()
  [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
  import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot for $1"
  convert "$work/screen.png" "${crop[@]}" -strip -define png:exclude-chunks=date,time \
    "PNG8:$out/$1.png" || fail "picture $1 not written"
}

# save_window NAME WINDOW_ID: one window with its frame.
save_window() {
  import -window "$2" "$work/window.png" 2>/dev/null || fail "no screenshot of window for $1"
  convert "$work/window.png" -strip -define png:exclude-chunks=date,time "PNG8:$out/$1.png" ||
    fail "picture $1 not written"
}

# shoot_dialog NAME TITLE X Y: the window TITLE that just opened as NAME.png,
# then closed with a click on its client area at (X, Y).
shoot_dialog() {
  local box
  if box=$(wait_for_window "$2" 10); then
    sleep 0.5
    save_window "$1" "$box"
    click_dialog "$box" "$3" "$4"
  else
    fail "no window titled $2 for picture $1"
  fi
}

python3 "$root/tools/help/draw_keyboard.py" "$out/keyboard.png" || fail "keyboard picture not drawn"

start_tracker example.qzn
win=$(wait_for_window '^Quenzel' 30) || {
  echo "Quenzel.exe showed no window"
  exit 1
}
sleep 2

# The screen as it opens on the example song, then its parts. Geometries are
# those of the main window on a 1024x768 screen.
save main
save settings 860x205+0+45
save songgrid 860x300+0+252
save panel 149x548+875+40

keys "$win" alt+f
save filemenu 330x180+0+25
keys "$win" Escape Escape

# "Realtime record" in the Misc frame opens the realtime recording settings.
click_client "$win" 895 457
shoot_dialog realtime '^Realtime record$' 120 92  # OK

# A block of track 3's notes selected by dragging, and the Edit menu that
# the right mouse button opens over it.
xdotool mousemove 578 281 mousedown 1 mousemove 610 300 mousemove 660 345 mouseup 1
sleep 0.4
xdotool click 3
sleep 0.8
save editmenu 420x300+540+255
keys "$win" Escape

# Lines of track 3 selected for a loop with "Loop selection" ("Realtime
# record" unchecked again), track 2 muted from its title's pop-up menu, and
# that menu open on track 3.
click_client "$win" 895 457
xdotool mousemove 578 281 mousedown 1 mousemove 610 330 mousemove 660 389 mouseup 1
sleep 0.4
click_client "$win" 895 475
xdotool mousemove 450 50 click 3
sleep 0.8
xdotool key Down Return  # "Mute track"
sleep 0.4
xdotool mousemove 700 50 click 3
sleep 0.8
save loop
keys "$win" Escape
click_client "$win" 895 475

# The Instrument start value of track 2 opens the instrument table; the
# drum track's opens the drum kit list. Cancel closes them.
click_client "$win" 414 40
shoot_dialog instruments '^Instrument selection$' 737 391  # Cancel
click_client "$win" 160 40
shoot_dialog drumkits '^Drum selection$' 161 236  # Cancel

# "Import .mid..." (the seventh entry of the File menu) on a file made by
# mido: drums on channel 10 and strings on channel 4. The song grid shows
# the song it made.
/usr/bin/python3 "$root/tests/midiimport/mido/make_files.py" "$work/mido" || fail "no MIDI file to import"
cp "$work/mido/format1-96-drums.mid" "$work/app/drums.mid"
forget_dialog_folders
keys "$win" alt+f Down Down Down Down Down Down Return
# A changed song brings the save question first, in a box with the
# command's title, answered No; the file dialog, much wider, has the same
# title.
dialog=""
if first=$(wait_for_window '^Import$' 10); then
  eval "$(xdotool getwindowgeometry --shell "$first")"
  if [ "$WIDTH" -ge 500 ]; then
    dialog=$first
  else
    sleep 0.5
    click_dialog "$first" 171 37  # No
    for _ in $(seq 50); do
      dialog=$(xdotool search --onlyvisible --name '^Import$' 2>/dev/null | grep -vx "$first" | head -n 1)
      [ -n "$dialog" ] && break
      sleep 0.2
    done
  fi
fi
if [ -n "$dialog" ]; then
  sleep 0.8
  # The dialog starts in the program's folder (forget_dialog_folders): the
  # name alone finds the file there.
  xdotool type --window "$dialog" --delay 40 drums.mid 2>/dev/null
  keys "$dialog" Return
  sleep 2
  # The import says what it could not keep (the file's later tempo
  # changes) in a box that OK closes; the picture is of the song.
  if note=$(wait_for_window '^Quenzel$' 3); then
    keys "$note" Return
    sleep 0.5
  fi
  save import 566x300+0+252
else
  fail "no Import dialog for picture import"
fi

quit_tracker "$win"

# The Output device menu of a computer without MIDI outputs, where the
# built-in synthesizer is in use from the start: a new start with no output
# from the virtual MIDI device, whose wave output writes the sound to a file.
python3 "$root/tests/wine/synth/sine_font.py" "$root/tracker/synth/fuzz/make_corpus.py" \
  "$work/app/soundfont.sf2" || fail "no sound font for picture synth"
printf 'input=0\r\n' >"$work/app/mtconfig.ini"
export QZ_VMIDI_OUTPUTS=none QZ_VMIDI_WAVE=$work/synth.raw
start_tracker example.qzn
if win=$(wait_for_window '^Quenzel' 30); then
  sleep 2
  keys "$win" alt+o
  sleep 0.6
  save synth 330x180+0+0
  keys "$win" Escape Escape
  quit_tracker "$win"
else
  fail "Quenzel.exe showed no window for picture synth"
fi
ls -l "$out"
exit "$status"
