#!/usr/bin/env bash
# File > "Export as .mid" in Quenzel.exe under Wine with the virtual MIDI
# device: a song named on the command line, exported through the real Save
# dialog, gives byte for byte the file the native export of the same song
# gives; exporting over a file another program holds open is refused with a
# message naming it, the file is left as it was and the main window works
# on; the pop-up Edit menu's fixed velocity changes that one note's byte.
#   export_test.sh PROGRAM_DIR VMIDI_DLL HOLDFILE_EXE DATA_DIR WORK_DIR
# DATA_DIR holds band.qzn and band.mid, its native export.
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
# Screenshots are left in WORK_DIR.
set -uo pipefail
program_dir=$1
vmidi_dll=$2
holdfile=$3
data=$4
work=$(realpath -m "$5")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_wineserver
forget_dialog_folders
trap forget_dialog_folders EXIT
rm -rf "$work"
install_tracker "$program_dir" "$vmidi_dll" "$work/app"
app=$work/app
cp "$data/band.qzn" "$app/"
printf 'input=0\r\n' >"$app/mtconfig.ini"
export QZ_VMIDI_OUTPUTS="Virtual Synth"
export QZ_VMIDI_INPUTS="Virtual Keys"
export QZ_VMIDI_LOG=$work/midi.log

# The strings' program (48) on channel 1, sent once the song is in place.
strings_program='short handle=[0-9A-F]+ 000030C1$'

# export_to WINDOW NAME: File > "Export as .mid" with NAME typed into the
# Save dialog; a menu step lost while Wine opens the menu is tried again.
# Prints the dialog's window id.
export_to() {
  local win=$1 name=$2 try box
  for try in 1 2 3; do
    keys "$win" alt+f Down Down Down Down Return
    if box=$(wait_for_window '^Export$' 5); then
      sleep 0.8
      shot "$work/dialog-$name.png"
      xdotool type --window "$box" --delay 40 "$name" 2>/dev/null
      keys "$box" Return
      echo "$box"
      return 0
    fi
    echo "note: no Export dialog after try $try" >&2
    keys "$win" Escape Escape
  done
  return 1
}

error_box_shown() { xdotool search --onlyvisible --name '^(error|Error|Quenzel)$' 2>/dev/null | head -n 1; }

start_tracker band.qzn
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
if logged_since 0 "$strings_program" 30; then
  pass "the song named on the command line is in place"
else
  fail "no program change of the song's strings"
fi
sleep 1

echo "== File > Export as .mid through the Save dialog"
if export_to "$main" exported.mid >/dev/null; then
  for _ in $(seq 50); do [ -f "$app/exported.mid" ] && break; sleep 0.2; done
  sleep 0.5
  shot "$work/exported.png"
  if [ -f "$app/exported.mid" ]; then
    if cmp -s "$app/exported.mid" "$data/band.mid"; then
      pass "the file equals the native export of the same song ($(stat -c %s "$app/exported.mid") bytes)"
    else
      fail "the exported file differs from the native export"
      cmp "$app/exported.mid" "$data/band.mid" | head -n 3
    fi
    ls "$app"/*.saving >/dev/null 2>&1 && fail "a temporary file was left" || pass "no temporary file left"
  else
    fail "no exported.mid after the export: $(ls "$app")"
  fi
  [ -z "$(error_box_shown)" ] && pass "no message box after exporting" || fail "a message box after exporting"
else
  fail "no Export dialog"
fi

echo "== a file another program holds open"
printf 'kept' >"$app/locked.mid"
(cd "$app" && exec wine "$holdfile" locked.mid 120) >"$work/holder.log" 2>&1 &
holder_pid=$!
wait_for_line "$work/holder.log" '^holding' 30 || fail "holdfile did not open locked.mid"
if box=$(export_to "$main" locked.mid); then
  # The dialog asks before a file is replaced.
  for _ in $(seq 30); do
    confirm=$(xdotool search --onlyvisible --name '^Export$' 2>/dev/null | grep -vx "$box" | head -n 1)
    [ -n "$confirm" ] && break
    sleep 0.1
  done
  if [ -n "$confirm" ]; then
    shot "$work/replace-question.png"
    keys "$confirm" y
  fi
  if error=$(wait_for_window '^Error$' 15); then
    pass "a file that cannot be written is refused with a message"
    sleep 0.5
    shot "$work/refused.png"
    keys "$error" Return
  else
    fail "no message for a file held open"
    shot "$work/refused-missing.png"
  fi
  [ "$(head -c 4 "$app/locked.mid")" = kept ] && pass "the held file is unchanged" || fail "the held file changed"
  ls "$app"/*.saving >/dev/null 2>&1 && fail "a temporary file was left" || pass "no temporary file left"
  # The main window takes commands again: another export goes through.
  rm -f "$app/again.mid"
  if export_to "$main" again.mid >/dev/null; then
    for _ in $(seq 50); do [ -f "$app/again.mid" ] && break; sleep 0.2; done
    cmp -s "$app/again.mid" "$data/band.mid" && pass "the main window works on after the refusal" ||
      fail "no second export after the refusal"
  else
    fail "the main window takes no command after the refusal"
  fi
else
  fail "no Export dialog for the held file"
fi
kill "$holder_pid" 2>/dev/null

echo "== the Edit menu on the right button: a fixed velocity, then exported"
# Line 1 (numbered 0) of track 2's note column 1, the chord's C at velocity 70, on the
# song grid at 1024x768: below the track header strip and the effect
# settings, the line-number column and the drum track's nine columns.
note_cell=(330 235)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 3 + note_cell[0])) $((Y + 42 + note_cell[1])) click 1
sleep 0.5
xdotool click 3
sleep 1
shot "$work/popup.png"
# Undo and Redo (greyed, but the keys still pass over them), Cut, Copy, Paste,
# then the separators are passed over to "Velocity: fixed value".
keys "$main" Down Down Down Down Down Down Return
if box=$(wait_for_window '^Velocity$' 10); then
  pass "the pop-up Edit menu asks for the velocity"
  shot "$work/velocity-box.png"
  keys "$box" ctrl+a
  xdotool type --window "$box" --delay 40 0 2>/dev/null
  keys "$box" Return
  sleep 0.5
  if export_to "$main" edited.mid >/dev/null; then
    for _ in $(seq 50); do [ -f "$app/edited.mid" ] && break; sleep 0.2; done
    sleep 0.3
    # One byte differs from the song as it was: that note's velocity, now 0.
    differences=$(cmp -l "$app/edited.mid" "$data/band.mid" 2>/dev/null)
    if [ "$(printf '%s\n' "$differences" | grep -c .)" = 1 ] && [ "$(echo "$differences" | awk '{print $2, $3}')" = "0 106" ]; then
      pass "the note's velocity is 0 in the exported file, nothing else changed"
    else
      fail "the edited export differs otherwise: $differences"
    fi
  else
    fail "no Export dialog after the edit"
  fi
else
  fail "no Velocity box from the pop-up Edit menu"
  shot "$work/velocity-missing.png"
  keys "$main" Escape Escape
fi

quit_tracker "$main"
[ "$quit_code" = 0 ] && pass "Quit ends the program with exit code 0" || fail "exit code ${quit_code:-none} after Quit"
kill "$tracker_pid" 2>/dev/null

echo "screenshots: $work"
exit $status
