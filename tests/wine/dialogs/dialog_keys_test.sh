#!/usr/bin/env bash
# Quenzel.exe under Wine with the virtual MIDI device, its dialogs answered
# with the keyboard alone: in "Drum selection" a kit typed and Enter; in
# "Instrument selection" Esc, which sends nothing, then the arrow key to the
# next variation and Enter, which chooses that one.
#   dialog_keys_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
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

# The "Instrument" start value cells of tracks 1 and 2 on the main window's
# client area at 1024x768.
drum_instrument=(160 40)
track2_instrument=(414 40)

# press KEY...: keys typed as on the keyboard, to the window that has the
# focus. (Keys sent to a window by id, as `keys` does, reach Wine once more
# after Enter or Esc has hidden that window: the next dialog would get them.)
press() {
  for k in "$@"; do
    xdotool key "$k" 2>/dev/null
    sleep 0.4
  done
}
shorts_since() { tail -n +"$(($1 + 1))" "$log" | awk '$2 == "short" { print $4 }'; }
# dialog_shown TITLE_REGEX -> 0 while a window of that title is on screen
dialog_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

start_tracker
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
wait_for_line "$log" 'in-start handle=' 10
sleep 1
keys "$main" alt+t Return
sleep 1

echo "== Drum selection: j, then Enter"
click_client "$main" "${drum_instrument[@]}"
if drum_dialog=$(wait_for_window '^Drum selection$' 10); then
  sleep 0.5
  press j
  shot "$work/drum-dialog.png"
  mark=$(wc -l <"$log")
  press Return
  logged_since "$mark" 'short .* 00003090' 5
  shorts_since "$mark" >"$work/kit.txt"
  expect_order "$work/kit.txt" "Enter chooses the jazz kit: program 32 on the drum channel" \
    '^007F00B9$' '^000020B9$' '^000020C9$' '^00003099$'
  sleep 0.5
  dialog_shown '^Drum selection$' && fail "Enter leaves \"Drum selection\" open" || pass "Enter closes \"Drum selection\""
  shot "$work/kit-chosen.png"
else
  fail "no window titled \"Drum selection\" after a click on track 1's instrument"
fi

echo "== Instrument selection: Esc"
click_client "$main" "${track2_instrument[@]}"
if instrument_dialog=$(wait_for_window '^Instrument selection$' 10); then
  sleep 0.5
  shot "$work/instrument-dialog.png"
  mark=$(wc -l <"$log")
  press Escape
  sleep 1
  dialog_shown '^Instrument selection$' && fail "Esc leaves \"Instrument selection\" open" ||
    pass "Esc closes \"Instrument selection\""
  [ -z "$(shorts_since "$mark")" ] && pass "Esc sends nothing" || fail "Esc sent $(shorts_since "$mark" | paste -sd ' ')"
else
  fail "no window titled \"Instrument selection\" after a click on track 2's instrument"
  shot "$work/no-instrument-dialog.png"
fi

echo "== Instrument selection: Right, then Enter"
click_client "$main" "${track2_instrument[@]}"
if instrument_dialog=$(wait_for_window '^Instrument selection$' 10); then
  sleep 0.5
  press Right
  mark=$(wc -l <"$log")
  press Return
  logged_since "$mark" 'short .* 00003090' 5
  shorts_since "$mark" >"$work/choice.txt"
  expect_order "$work/choice.txt" "Enter chooses the cell the arrow moved to: MelloGrP, bank LSB 18, program 0" \
    '^000000B0$' '^001220B0$' '^000000C0$' '^00003090$'
  sleep 0.5
  dialog_shown '^Instrument selection$' && fail "Enter leaves \"Instrument selection\" open" ||
    pass "Enter closes \"Instrument selection\""
  shot "$work/chosen.png"
else
  fail "no window titled \"Instrument selection\" after the second click on track 2's instrument"
fi

quit_tracker "$main"
[ "$quit_code" = 0 ] && pass "Quenzel.exe ends with code 0" || fail "exit code $quit_code"
echo "screenshots: $work"
exit "$status"
