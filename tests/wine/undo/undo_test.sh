#!/usr/bin/env bash
# Undo and redo in Quenzel.exe under Wine with the virtual MIDI device: a
# track added, then taken back with Alt+Backspace, brought back with
# Shift+Alt+Backspace and taken back again from the Edit menu. After each,
# the song is saved and compared with the song saved before the change and
# after it; the Edit menu is shot with its named items.
#   undo_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
# Screenshots are left in WORK_DIR.
set -uo pipefail
program_dir=$1
vmidi_dll=$2
work=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_tracker "$program_dir" "$vmidi_dll" "$work"
app=$work/app
# The songs are saved in a folder of this test's own, which the file dialogs
# would remember for the next test.
forget_dialog_folders
trap forget_dialog_folders EXIT

# save_as WINDOW NAME: File > Save as, NAME typed into the dialog; waits for
# the file (a menu step lost while Wine opens the menu is tried again).
save_as() {
  local win=$1 name=$2 try box
  rm -f "$app/$name"
  for try in 1 2 3; do
    keys "$win" alt+f Down Down Down Return
    if box=$(wait_for_window '^Save$' 5); then
      sleep 0.8
      xdotool type --window "$box" --delay 40 "$name" 2>/dev/null
      keys "$box" Return
      for _ in $(seq 50); do [ -f "$app/$name" ] && return 0; sleep 0.2; done
      fail "no $name after Save as"
      return 1
    fi
    echo "note: no Save dialog after try $try" >&2
    keys "$win" Escape Escape
  done
  fail "no Save dialog for $name"
  return 1
}

# same_song A B WHAT / other_song A B WHAT
same_song() { cmp -s "$app/$1" "$app/$2" && pass "$3" || fail "$3: $1 differs from $2"; }
other_song() { cmp -s "$app/$1" "$app/$2" && fail "$3: $1 is $2" || pass "$3"; }

start_tracker
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
wait_for_line "$QZ_VMIDI_LOG" 'in-start handle=' 10
sleep 0.5

echo "== a track added, the song saved before and after"
save_as "$main" start.qzn
keys "$main" alt+t Return
sleep 1
save_as "$main" added.qzn
other_song added.qzn start.qzn "the added track is in the song"

echo "== the Edit menu names the step"
keys "$main" alt+e
sleep 0.6
shot "$work/edit-menu.png"
keys "$main" Escape Escape

echo "== Alt+Backspace undoes, Shift+Alt+Backspace redoes"
keys "$main" alt+BackSpace
sleep 0.5
shot "$work/undone.png"
save_as "$main" undone.qzn
same_song undone.qzn start.qzn "Alt+Backspace takes the track back"
keys "$main" shift+alt+BackSpace
sleep 0.5
save_as "$main" redone.qzn
same_song redone.qzn added.qzn "Shift+Alt+Backspace brings it back"

echo "== Edit > Undo, the menu's first item"
keys "$main" alt+e Return
sleep 0.5
save_as "$main" menu-undone.qzn
same_song menu-undone.qzn start.qzn "Edit > Undo takes the track back"
keys "$main" alt+e
sleep 0.6
shot "$work/edit-menu-after-undo.png"
keys "$main" Escape Escape

grep -q "err:" "$work/wine.out" && echo "note: Wine reported errors (see wine.out)"
quit_tracker "$main"
[ "$quit_code" = 0 ] && pass "the program ends normally" || fail "exit code $quit_code"
exit $status
