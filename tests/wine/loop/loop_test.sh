#!/usr/bin/env bash
# Quenzel.exe under Wine with the virtual MIDI device: four notes recorded
# step by step on lines 1 to 4, those lines selected with the mouse and
# played with "Loop selection" checked (the notes come round again, each
# pass beginning with the release of the last line's note), then the drum
# track muted from the track header's pop-up menu (the loop goes on
# without a note).
#   loop_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
set -uo pipefail
program_dir=$1
vmidi_dll=$2
work=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_tracker "$program_dir" "$vmidi_dll" "$work"
log=$work/midi.log

# Places on the main window's client area at 1024x768.
play_button=(914 520)
record_button=(978 520)
loop_box=(895 475)        # "Loop selection"
first_note_cell=(79 232)  # line 1, the drum track's first note column
fourth_note_cell=(79 280) # line 4, the same column
drum_title=(150 8)        # the drum track's title in the track header

# drag_client WINDOW FROM_X FROM_Y TO_X TO_Y: the left button pressed at one
# place of the client area and released at another, as a selection is made.
drag_client() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + 3 + $2)) $((Y + 42 + $3)) mousedown 1
  sleep 0.2
  xdotool mousemove $((X + 3 + $4)) $((Y + 42 + $5))
  sleep 0.2
  xdotool mouseup 1
  sleep 0.4
}

# play_for WINDOW SECONDS WHAT: the play button starts, waits, stops; the
# short messages played (up to the stop's first All Sound Off) are left in
# $work/WHAT.txt, one per line.
play_for() {
  local mark
  mark=$(wc -l <"$log")
  click_client "$1" "${play_button[@]}"
  logged_since "$mark" 'period-begin' 5 || fail "$3: the play button did not start playback"
  sleep "$2"
  click_client "$1" "${play_button[@]}"
  logged_since "$mark" 'period-end' 5 || fail "$3: the play button did not stop playback"
  tail -n +"$((mark + 1))" "$log" |
    awk '/period-begin/ { on = 1; next } on && $4 == "000078B0" { exit } on && $2 == "short" { print $4 }' \
      >"$work/$3.txt"
}

start_tracker
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
wait_for_line "$log" 'in-start handle=' 10
sleep 1

echo "== four notes recorded on lines 1 to 4"
click_client "$main" "${first_note_cell[@]}"
click_client "$main" "${record_button[@]}"
keys "$main" q w e r  # notes 48, 50, 52 and 53
sleep 0.3
click_client "$main" "${record_button[@]}"

echo "== lines 1 to 4 selected and looped"
drag_client "$main" "${first_note_cell[@]}" "${fourth_note_cell[@]}"
click_client "$main" "${loop_box[@]}"
shot "$work/loop-checked.png"
play_for "$main" 2.3 looped
# Three passes at least: each line's note ends the one before it, and a new
# pass begins with the release of line 4's note.
pass_messages=$'00003599\n007E3099\n00003099\n007E3299\n00003299\n007E3499\n00003499\n007E3599'
expected=$(printf '007E3099\n00003099\n007E3299\n00003299\n007E3499\n00003499\n007E3599\n%s\n%s' \
  "$pass_messages" "$pass_messages")
if [ "$(head -n 23 "$work/looped.txt")" = "$expected" ]; then
  pass "the four lines come round again, the last note released at each wrap"
else
  fail "played: $(head -n 30 "$work/looped.txt" | tr '\n' ' ')"
fi

echo "== the drum track muted from the header's pop-up menu"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 3 + drum_title[0])) $((Y + 42 + drum_title[1])) click 3
sleep 0.5
shot "$work/header-menu.png"
xdotool key Down Return  # "Mute track", the menu's first entry
sleep 0.5
shot "$work/muted.png"
play_for "$main" 1 muted
if [ -s "$work/muted.txt" ]; then
  fail "a muted track played: $(head -n 10 "$work/muted.txt" | tr '\n' ' ')"
else
  pass "the muted drum track plays nothing"
fi
quit_tracker "$main"

echo "screenshots: $work"
exit $status
