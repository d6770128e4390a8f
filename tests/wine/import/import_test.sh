#!/usr/bin/env bash
# "Import .mid..." in Quenzel.exe under Wine with the virtual MIDI device: a
# file written by mido (drums on channel 10, strings on channel 4) through
# the real Import dialog, its tracks' sounds sent once the song is in place,
# then a damaged file refused with one error box, and the save question of
# the imported song on Quit.
#   import_test.sh PROGRAM_DIR VMIDI_DLL MAKE_FILES_SCRIPT WORK_DIR
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
# Screenshots are left in WORK_DIR.
set -uo pipefail
program_dir=$1
vmidi_dll=$2
make_files=$3
work=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_tracker "$program_dir" "$vmidi_dll" "$work"
forget_dialog_folders
trap forget_dialog_folders EXIT
app=$work/app
/usr/bin/python3 "$make_files" "$work/mido" || fail "mido wrote no files"
cp "$work/mido/format1-96-drums.mid" "$app/drums.mid"
# A file whose only track never ends.
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\4\0\220\74\100' >"$app/broken.mid"

# The strings' program (48) on channel 4, sent once the song is in place.
strings_program='short handle=[0-9A-F]+ 000030C3$'

# import_file WINDOW NAME [asks]: File > "Import .mid..." with NAME typed
# into the Import dialog; with "asks", the save question that comes first
# (a box titled like the dialog) is answered No with a click. A menu step
# lost while Wine opens the menu is tried again.
import_file() {
  local win=$1 name=$2 asks=${3:-} try box question=""
  for try in 1 2 3; do
    keys "$win" alt+f Down Down Down Down Down Down Return
    if [ -n "$asks" ] && question=$(wait_for_window '^Import$' 5); then
      sleep 0.5
      click_dialog "$question" 171 37  # No
    fi
    box=""
    for _ in $(seq 50); do
      box=$(xdotool search --onlyvisible --name '^Import$' 2>/dev/null | grep -vx "${question:-none}" | head -n 1)
      [ -n "$box" ] && break
      sleep 0.1
    done
    if [ -n "$box" ]; then
      sleep 0.8
      shot "$work/dialog-$name.png"
      xdotool type --window "$box" --delay 40 "$name" 2>/dev/null
      keys "$box" Return
      return 0
    fi
    echo "note: no Import dialog after try $try" >&2
    keys "$win" Escape Escape
  done
  return 1
}

start_tracker
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
wait_for_line "$QZ_VMIDI_LOG" 'in-start handle=' 10
sleep 0.5

echo "== File > Import .mid... on a file written by mido"
mark=$(wc -l <"$QZ_VMIDI_LOG")
if import_file "$main" drums.mid; then
  if logged_since "$mark" "$strings_program" 20; then
    pass "the file imported: the strings' program sent on channel 4"
  else
    fail "no program 48 on channel 4 after the import"
  fi
  # The file's tempo changes at beat 4, which a song cannot hold: one box
  # names what was left out, and nothing else is said.
  if box=$(wait_for_window '^Quenzel$' 10); then
    pass "one message box names what the song could not take"
    shot "$work/imported.png"
    keys "$box" Return
    sleep 1
    if xdotool search --onlyvisible --name '^(error|Error|Quenzel)$' >/dev/null 2>&1; then
      fail "another message box after the import's"
    fi
  else
    fail "no message box naming the skipped tempo change"
  fi
else
  fail "no Import dialog"
fi

echo "== a damaged file"
mark=$(wc -l <"$QZ_VMIDI_LOG")
if import_file "$main" broken.mid asks; then
  if box=$(wait_for_window '^Error$' 10); then
    pass "a damaged file is refused with an error box"
    shot "$work/damaged.png"
    keys "$box" Return
  else
    fail "no error box for a damaged file"
  fi
  sleep 0.5
  if tail -n +"$((mark + 1))" "$QZ_VMIDI_LOG" | grep -Eq 'short handle=[0-9A-F]+ [0-9A-F]*C[0-9A-F]$'; then
    fail "sounds sent although the song stayed"
  else
    pass "the song stayed: no sounds sent again"
  fi
else
  fail "no Import dialog for the damaged file"
fi

echo "== Quit asks to save the imported song"
sleep 0.5
asked=""
for try in 1 2 3; do
  keys "$main" alt+f Up Return
  if box=$(wait_for_window '^Quit$' 5); then
    asked=yes
    keys "$box" n
    break
  fi
  echo "note: File > Quit try $try showed no question" >&2
  keys "$main" Escape Escape
done
[ -n "$asked" ] && pass "the imported song counts as changed" || fail "no save question for the imported song"
if wait_gone "$tracker_pid" 10; then
  wait "$tracker_pid"
  [ $? -eq 0 ] && pass "Quenzel.exe ended" || fail "exit code not 0"
else
  fail "Quenzel.exe still running"
  kill "$tracker_pid" 2>/dev/null
fi
exit "${status:-0}"
