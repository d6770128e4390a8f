#!/usr/bin/env bash
# Quenzel.exe under Wine with the virtual MIDI device: start-up, the song
# grid, a track added from the menu, Quit, and the input device dialog.
#   tracker_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
# Screenshots are left in WORK_DIR.
set -uo pipefail
program_dir=$1
vmidi_dll=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_wineserver
rm -rf "$work"
install_tracker "$program_dir" "$vmidi_dll" "$work/app"
export QZ_VMIDI_OUTPUTS="Virtual Synth"
export QZ_VMIDI_LOG=$work/midi.log

# Ends with File > Quit and checks the exit code. Key strokes sent from
# outside can get lost while a menu opens under Wine, so a menu left open is
# closed and the command tried again.

echo "== start-up with a stored input device"
printf 'input=0\r\n' >"$work/app/mtconfig.ini"
export QZ_VMIDI_INPUTS="Virtual Keys"
start_tracker
if main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  pass "main window \"Quenzel 2.1\" is shown"
  sleep 1
  shot "$work/startup.png"
  if xdotool search --onlyvisible --name '^(error|Error)$' >/dev/null 2>&1; then
    fail "an error box is shown at start-up"
    shot "$work/startup-error.png"
  fi
  wait_for_line "$QZ_VMIDI_LOG" 'in-start handle=' 10
  expect_order "$QZ_VMIDI_LOG" "start-up opens the devices" 'in-open device=0 handle=' \
    'out-open device=0 handle=' 'out-close' 'out-open device=mapper handle=' 'in-start handle='

  echo "== add instrument track"
  keys "$main" alt+t Return
  sleep 1
  shot "$work/track2.png"

  echo "== File > Quit"
  quit_tracker "$main"
  [ "$quit_code" = 0 ] && pass "File > Quit ends with exit code 0" || fail "exit code ${quit_code:-none} after Quit"
  expect_line "$QZ_VMIDI_LOG" 'in-stop handle=' "input stopped on quit"
  expect_line "$QZ_VMIDI_LOG" 'out-reset handle=' "output reset on quit"
  expect_line "$QZ_VMIDI_LOG" 'out-close handle=' "output closed on quit"
  last_out=$(grep -E 'out-(reset|close)' "$QZ_VMIDI_LOG" | tail -n 2 | awk '{print $2}' | tr '\n' ' ')
  [ "$last_out" = "out-reset out-close " ] && pass "reset, then close" || fail "output release order: $last_out"
else
  fail "no window titled \"Quenzel 2.1\""
  shot "$work/startup-failed.png"
  kill "$tracker_pid" 2>/dev/null
  cat "$work/wine.out"
fi

echo "== first start: the input device dialog"
printf 'input=\r\n' >"$work/app/mtconfig.ini"
export QZ_VMIDI_INPUTS="Virtual Keys A;Virtual Keys B"
start_tracker
if dialog=$(wait_for_window '^Midi input$' 60); then
  pass "dialog \"Midi input\" is shown"
  sleep 0.5
  shot "$work/input-dialog.png"
  keys "$dialog" Down Down Tab space
  if main=$(wait_for_window '^Quenzel 2\.1$' 30); then
    pass "main window after the choice"
    config=$(od -An -c "$work/app/mtconfig.ini" | tr -s ' ')
    [ "$(cat "$work/app/mtconfig.ini")" = $'input=1\r' ] && pass "mtconfig.ini holds input=1" ||
      fail "mtconfig.ini holds:$config"
    wait_for_line "$QZ_VMIDI_LOG" 'in-start handle=' 10
    expect_line "$QZ_VMIDI_LOG" 'in-open device=1 handle=' "second input device opened"
    quit_tracker "$main"
    [ "$quit_code" = 0 ] && pass "File > Quit ends with exit code 0" || fail "exit code ${quit_code:-none} after Quit"
  [ "$quit_code" = 0 ] && pass "File > Quit ends with exit code 0" || fail "exit code ${quit_code:-none} after Quit"
  else
    fail "main window did not appear after choosing a device"
    shot "$work/after-dialog.png"
    kill "$tracker_pid" 2>/dev/null
  fi
else
  fail "no input device dialog"
  shot "$work/dialog-failed.png"
  kill "$tracker_pid" 2>/dev/null
fi

echo "screenshots: $work"
exit $status
