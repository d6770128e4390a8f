#!/usr/bin/env bash
# The recovery copy in Quenzel.exe under Wine with the virtual MIDI device:
# the song is edited (a track added) and its copy appears in the user's local
# application data folder; a second program started meanwhile does not offer
# it and leaves it alone; the first program is ended by force (taskkill /F);
# the next start offers the copy, Yes opens it (the added track's sound is
# sent again), and Quit then asks to save a song without a file name. The
# clean quit leaves no copy behind.
#   recovery_test.sh PROGRAM_DIR VMIDI_DLL UIDRIVER_EXE WORK_DIR
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
# Screenshots are left in WORK_DIR.
set -uo pipefail
program_dir=$1
vmidi_dll=$2
uidriver=$3
work=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_tracker "$program_dir" "$vmidi_dll" "$work"
log=$QZ_VMIDI_LOG

local_data=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
if [ -z "$local_data" ] || [ ! -d "$local_data" ]; then
  fail "no local application data folder in the prefix: '$local_data'"
  exit 1
fi
recovery=$local_data/Quenzel/Recovery
rm -rf "$local_data/Quenzel"
echo "recovery folder: $recovery"

copies() { find "$recovery" -name '*.qzn' 2>/dev/null; }

# wait_for_copy SECONDS: 0 once a recovery copy exists.
wait_for_copy() {
  for _ in $(seq $(($1 * 10))); do
    [ -n "$(copies)" ] && return 0
    sleep 0.1
  done
  return 1
}

# The windows titled like the main window, one id a line.
main_windows() { xdotool search --onlyvisible --name '^Quenzel 2\.1$' 2>/dev/null | sort; }

# A program change on channel 0: only an instrument track sends one, and the
# new song of a start has none.
track_two_sound='short handle=[0-9A-F]+ 0000[0-9A-F]{2}C0$'

echo "== an edited song leaves a copy"
start_tracker
first_pid=$tracker_pid
if ! first=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
wait_for_line "$log" 'in-start handle=' 10
sleep 0.5
keys "$first" alt+t Return
if wait_for_copy 20; then
  pass "a copy of the edited song: $(copies | sed "s|$recovery/||")"
  [ "$(basename "$(copies)")" = "Untitled.qzn" ] && pass "named after the song" ||
    fail "the copy of a song without a file is not Untitled.qzn"
else
  fail "no recovery copy 20 s after a change"
  shot "$work/no-copy.png"
fi
copy=$(copies | head -n 1)
copy_bytes=$(cat "$copy" 2>/dev/null)

echo "== a second program leaves the first one's copy alone"
before=$(main_windows)
start_tracker
second_pid=$tracker_pid
second=""
for _ in $(seq 600); do
  second=$(comm -13 <(echo "$before") <(main_windows) | head -n 1)
  [ -n "$second" ] && break
  sleep 0.1
done
if [ -n "$second" ]; then
  if wine "$uidriver" absent Quenzel "" 4000 >"$work/second.out" 2>&1; then
    pass "the second program offers nothing"
  else
    fail "the second program offers the first one's copy: $(cat "$work/second.out")"
    shot "$work/second-offer.png"
    keys "$(wait_for_window '^Quenzel$' 2)" n
  fi
  tracker_pid=$second_pid
  quit_tracker "$second"
  [ "$(cat "$copy" 2>/dev/null)" = "$copy_bytes" ] && pass "the first program's copy is still there" ||
    fail "the second program's quit took the first one's copy"
else
  fail "no second main window"
  kill "$second_pid" 2>/dev/null
fi
tracker_pid=$first_pid

echo "== the first program ended by force"
wine taskkill /F /IM Quenzel.exe >"$work/taskkill.out" 2>&1
if wait_gone "$first_pid" 15; then
  pass "taskkill /F ended Quenzel.exe"
else
  fail "Quenzel.exe still runs after taskkill /F"
  kill -9 "$first_pid" 2>/dev/null
fi
[ -n "$(copies)" ] && pass "the copy outlives the program" || fail "the copy went with the program"
sleep 1

echo "== the next start offers the copy"
start_tracker
if box=$(wait_for_window '^Quenzel$' 60); then
  wine "$uidriver" wait Quenzel "" 5000 texts >"$work/offer.txt" 2>&1
  shot "$work/offer.png"
  if grep -Eq '"Quenzel did not close properly\. A recovered copy of Untitled from [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} is available\. Open it\?"' "$work/offer.txt"; then
    pass "the offer names the song and the copy's time"
  else
    fail "the offer reads otherwise: $(cat "$work/offer.txt")"
  fi
  keys "$box" y
  if logged_since 0 "$track_two_sound" 20; then
    pass "Yes opens the recovered song: its instrument track's sound is sent"
  else
    fail "no instrument track after Yes"
  fi
  sleep 1
  main=$(wait_for_window '^Quenzel 2\.1$' 10)
  shot "$work/recovered.png"

  echo "== the recovered song is unsaved and has no file name"
  for try in 1 2 3; do
    keys "$main" alt+f Up Return
    question=$(wait_for_window '^Quit$' 5) && break
    keys "$main" Escape Escape
  done
  if [ -n "${question:-}" ]; then
    pass "Quit asks to save the recovered song"
    shot "$work/quit-question.png"
    wine "$uidriver" wait Quit "" 5000 click "&Yes" >"$work/quit-yes.out" 2>&1 ||
      fail "Yes could not be clicked: $(cat "$work/quit-yes.out")"
    if dialog=$(wait_for_window '^Save$' 10); then
      pass "Save asks for a file name: the song has none"
      shot "$work/save-dialog.png"
      keys "$dialog" Escape
    else
      fail "no Save dialog: the recovered song has a file name"
      shot "$work/no-save-dialog.png"
      xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | sed 's/^/  window: /' 
    fi
    if wait_gone "$tracker_pid" 15; then
      pass "the program ends"
      [ -z "$(copies)" ] && pass "the clean quit leaves no copy" ||
        fail "copies left after the clean quit: $(copies)"
      [ -z "$(ls -A "$recovery" 2>/dev/null)" ] && pass "and no session folder" ||
        fail "left in the recovery folder: $(ls -A "$recovery")"
    else
      fail "still running after Quit"
      kill "$tracker_pid" 2>/dev/null
    fi
  else
    fail "no save question on Quit: the recovered song is not marked as unsaved"
    kill "$tracker_pid" 2>/dev/null
  fi
else
  fail "no offer at the start after the forced end"
  shot "$work/no-offer.png"
  kill "$tracker_pid" 2>/dev/null
fi

rm -rf "$local_data/Quenzel"
echo "screenshots: $work"
exit $status
