#!/usr/bin/env bash
# Quenzel.exe under Wine with the virtual MIDI device: the instrument dialog
# opened from track 2's "Instrument" start value cell, its preview played at
# octave 5 on channel 16, an instrument chosen and sent on channel 0, then
# the drum kit dialog and the jazz kit sent on the drum channel.
#   instruments_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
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

# Places on the main window's client area at 1024x768: the "Instrument"
# start value cells of tracks 1 and 2 in the effect settings grid.
drum_instrument=(160 40)
track2_instrument=(414 40)
# Places on the instrument dialog's client area: the table's cell of
# program 4, variation 2 ("MelloEP1", bank select LSB 18), the preview check
# box, the upper arrow of the octave's scroll bar, "Ok" and "Cancel".
mello_ep=(246 98)
preview_box=(28 394)
octave_up=(479 387)
instrument_ok=(635 391)
instrument_cancel=(737 391)
# On the drum kit dialog: "Ok".
drum_ok=(59 236)

# The short messages logged after line FROM, one per line as the device
# got them ("001220B0").
shorts_since() { tail -n +"$(($1 + 1))" "$log" | awk '$2 == "short" { print $4 }'; }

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
shot "$work/two-tracks.png"

echo "== the instrument dialog of track 2"
click_client "$main" "${track2_instrument[@]}"
if ! instrument_dialog=$(wait_for_window '^Instrument selection$' 10); then
  fail "no window titled \"Instrument selection\" after a click on track 2's instrument"
  shot "$work/no-instrument-dialog.png"
  quit_tracker "$main"
  exit 1
fi
pass "the Instrument start value of track 2 opens \"Instrument selection\""
sleep 0.5
shot "$work/instrument-dialog.png"

echo "== preview at octave 5"
click_dialog "$instrument_dialog" "${preview_box[@]}"
click_dialog "$instrument_dialog" "${octave_up[@]}"
click_dialog "$instrument_dialog" "${octave_up[@]}"
shot "$work/instrument-dialog-octave5.png"
mark=$(wc -l <"$log")
click_dialog "$instrument_dialog" "${mello_ep[@]}"
logged_since "$mark" 'short .* 0000489F' 5
shorts_since "$mark" >"$work/preview.txt"
if diff <(printf '%s\n' 000000BF 001220BF 000004CF 007E489F 0000489F) "$work/preview.txt" >"$work/preview.diff"; then
  pass "the preview plays MelloEP1 on channel 16: bank 0/18, program 4, key 72 at 126, then its release"
else
  fail "preview messages differ: $(tr '\n' ' ' <"$work/preview.txt")"
fi

echo "== Ok chooses the clicked instrument"
mark=$(wc -l <"$log")
click_dialog "$instrument_dialog" "${instrument_ok[@]}"
logged_since "$mark" 'short .* 00003090' 5
shorts_since "$mark" >"$work/choice.txt"
expect_order "$work/choice.txt" "sendTrackSounds sends bank select MSB 0, LSB 18 and program 4 on channel 0" \
  '^007F00B9$' '^000020B9$' '^000000C9$' '^00003099$' '^000000B0$' '^001220B0$' '^000004C0$' '^00003090$'
sleep 0.5
if xdotool search --onlyvisible --name '^Instrument selection$' >/dev/null 2>&1; then
  fail "the instrument dialog is still shown after Ok"
  click_dialog "$instrument_dialog" "${instrument_cancel[@]}"
else
  pass "Ok closes the instrument dialog"
fi
shot "$work/chosen.png"

echo "== the drum kit dialog"
click_client "$main" "${drum_instrument[@]}"
if drum_dialog=$(wait_for_window '^Drum selection$' 10); then
  pass "the Instrument start value of track 1 opens \"Drum selection\""
  sleep 0.5
  keys "$drum_dialog" j
  shot "$work/drum-dialog.png"
  mark=$(wc -l <"$log")
  click_dialog "$drum_dialog" "${drum_ok[@]}"
  logged_since "$mark" 'short .* 00003090' 5
  shorts_since "$mark" >"$work/kit.txt"
  expect_order "$work/kit.txt" "the jazz kit: bank select MSB 127, LSB 0, program 32 on channel 9" \
    '^007F00B9$' '^000020B9$' '^000020C9$' '^00003099$' '^000000B0$' '^001220B0$' '^000004C0$'
  shot "$work/kit-chosen.png"
else
  fail "no window titled \"Drum selection\" after a click on track 1's instrument"
  shot "$work/no-drum-dialog.png"
fi

quit_tracker "$main"
[ "$quit_code" = 0 ] && pass "Quenzel.exe ends with code 0" || fail "exit code $quit_code"
echo "screenshots: $work"
exit $status
