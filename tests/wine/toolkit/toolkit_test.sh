#!/usr/bin/env bash
# The win32 toolkit under Wine, driven as a user: grid clicks, arrows and
# typing, a text field with Enter and validation, the up/down arrows, a check
# box, menus by keyboard, a message box, the input box, a list double click,
# a picture button, a long operation with its progress window, and closing.
# Checks the events the program logged and their order; leaves screenshots.
#   toolkit_test.sh DEMO_EXE OUTPUT_DIR
# Needs DISPLAY and WINEPREFIX (scripts/wine-env.sh); starts its own when
# there is no display.
set -uo pipefail
demo=$(realpath "$1")
out=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

# xdotool complains on stderr about the focus of a display without a window
# manager; the complaint is harmless.
xdotool() { command xdotool "$@" 2>/dev/null; }
keys() {
  local id=$1
  shift
  for k in "$@"; do
    xdotool key --window "$id" "$k"
    sleep 0.4
  done
}

own_env=""
if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
  # shellcheck source=../../../scripts/wine-env.sh
  source "$here/../../../scripts/wine-env.sh"
  wine_env_start || exit 1
  own_env=1
fi

[ -n "$own_env" ] || fresh_wineserver
rm -rf "$out"
mkdir -p "$out"
log=$out/events.log
: >"$out/song.qzn"
convert -size 48x32 xc:'#1c6e3c' -fill white -draw 'polygon 17,7 17,25 33,16' BMP3:"$out/play.bmp"

(cd "$out" && exec wine "$demo" events.log play.bmp) >"$out/wine.out" 2>&1 &
demo_pid=$!

finish() {
  kill "$demo_pid" 2>/dev/null
  [ -n "$own_env" ] && wine_env_stop
  exit $status
}

for _ in $(seq 300); do grep -q '^ready' "$log" 2>/dev/null && break; sleep 0.1; done
if ! win=$(wait_for_window '^Toolkit demo$' 30) || ! grep -q '^ready' "$log"; then
  fail "the demo window did not come up"
  cat "$out/wine.out"
  finish
fi
pass "demo window shown"
sleep 1

# at NAME -> "X Y" on the screen
at() { awk -v n="$1" '$1 == "at" && $2 == n { print $3, $4 }' "$log"; }
click_at() {
  read -r x y <<<"$(at "$1")"
  xdotool mousemove "$x" "$y" click "${2:-1}"
  sleep 0.5
}
mark() { wc -l <"$log"; }
# since MARK -> the lines logged after the mark
since() { tail -n +$(($1 + 1)) "$log"; }
# in_order MARK REGEX... : the lines after MARK match the patterns in this
# order, each after the previous one.
in_order() {
  local rest
  rest=$(since "$1")
  shift
  for pattern in "$@"; do
    local n
    n=$(grep -nE -m1 -- "$pattern" <<<"$rest" | cut -d: -f1)
    [ -n "$n" ] || return 1
    rest=$(tail -n +$((n + 1)) <<<"$rest")
  done
}
# expect_order MARK WHAT REGEX... : waits up to 5 s for in_order (a modal
# dialog under Wine may take a moment to return).
expect_order() {
  local m=$1 what=$2
  shift 2
  for _ in $(seq 50); do
    if in_order "$m" "$@"; then
      pass "$what"
      return
    fi
    sleep 0.1
  done
  fail "$what: expected in order: $*; got:"
  since "$m" | sed 's/^/    /'
}
# retry_order WHAT ACTION REGEX...: runs ACTION (a function) until the lines
# after it match in order. Keys and clicks sent from outside can get lost
# while Wine opens a menu on a loaded machine, so a menu left open is closed
# and the action tried again, up to three times.
retry_order() {
  local what=$1 action=$2 m try
  shift 2
  for try in 1 2 3; do
    m=$(mark)
    $action
    for _ in $(seq 30); do
      if in_order "$m" "$@"; then
        pass "$what"
        return
      fi
      sleep 0.1
    done
    echo "note: $what: try $try got no answer"
    keys "$win" Escape Escape
  done
  fail "$what: expected in order: $*; got:"
  since "$m" | sed 's/^/    /'
}
# open_dialog TITLE KEY...: opens a dialog with the keys, retrying the same
# way; prints its window id.
open_dialog() {
  local title=$1 try box
  shift
  for try in 1 2 3; do
    keys "$win" "$@"
    if box=$(wait_for_window "$title" 5); then
      echo "$box"
      return 0
    fi
    keys "$win" Escape Escape
  done
  return 1
}
expect_absent() {
  if since "$1" | grep -qE -- "$3"; then fail "$2: unexpected '$3'"; else pass "$2"; fi
}

shot "$out/start.png"

echo "== services"
expect_line "$log" '^screen 15360 11520$' "screen size in twips, 15 to a pixel"
folder=$(winepath -w "$(dirname "$demo")" 2>/dev/null)
grep -qxF "folder [$folder]" "$log" && pass "program folder with backslashes, no trailing one" ||
  fail "program folder: expected [$folder], got $(grep '^folder' "$log")"
grep -qxF "file-beside [$folder\\skin\\play1.bmp]" "$log" && pass "file beside the program" ||
  fail "file beside the program: $(grep '^file-beside' "$log")"

echo "== grid: click, arrows, characters"
m=$(mark)
click_at cell_3_2
expect_order "$m" "click on a cell: leave, enter, row-col change, mouse up, click" \
  '^grid leave 1 1$' '^grid enter 3 2$' '^grid rowcol 3 2$' '^grid mouseup 1 sel 3 2 3 2$' '^grid click 3 2$'
m=$(mark)
keys "$win" Down Right
expect_order "$m" "arrow keys move the cursor after the key-down event" \
  '^grid keydown 40$' '^grid leave 3 2$' '^grid enter 4 2$' '^grid rowcol 4 2$' '^grid keyup 40$' \
  '^grid keydown 39$' '^grid enter 4 3$' '^grid keyup 39$'
m=$(mark)
keys "$win" q Return
expect_order "$m" "characters and Enter reach the grid" \
  '^grid keydown 81$' '^grid char 113$' '^grid keyup 81$' '^grid keydown 13$' '^grid char 13$'
m=$(mark)
keys "$win" shift+Down shift+Down shift+Right
expect_order "$m" "Shift+arrows extend the selection without moving the cursor" '^grid keydown 40$' '^grid keydown 39$'
expect_absent "$m" "no cell change while extending" '^grid (leave|enter)'
shot "$out/selection.png"

echo "== cursor set by the program"
m=$(mark)
click_at go
expect_order "$m" "leaving the grid validates; setCursor raises leave, enter, row-col change" \
  '^grid validate$' '^go click$' '^grid leave 4 3$' '^grid enter 5 7$' '^grid rowcol 5 7$'

echo "== mouse wheel and drag"
m=$(mark)
read -r sx sy <<<"$(at song)"
xdotool mousemove "$sx" "$sy" click 5
sleep 0.5
expect_order "$m" "the wheel scrolls the grid" '^grid scroll 4 1$'
m=$(mark)
read -r cx cy <<<"$(at cell_6_4)"
xdotool mousemove "$cx" "$cy" mousedown 1 mousemove $((cx + 40)) $((cy + 48)) sleep 0.3 mouseup 1
sleep 0.5
expect_order "$m" "dragging selects a range from the pressed cell" \
  '^grid mouseup 1 sel 9 4 12 6$' '^grid click 9 4$'
shot "$out/drag.png"
m=$(mark)
xdotool mousemove "$cx" "$cy" mousedown 1 mousemove "$cx" $((sy + 300)) sleep 0.6 mouseup 1
sleep 0.5
expect_order "$m" "dragging below the grid scrolls it while the mouse rests" '^grid scroll ' '^grid scroll ' '^grid mouseup 1 '
read -r top_now sel_row <<<"$(since "$m" | awk '/^grid scroll/ { top = $3 } /^grid mouseup 1/ { print top, $7 }')"
if [ -n "${sel_row:-}" ] && [ "$sel_row" -gt "$top_now" ] && [ "$sel_row" -le $((top_now + 30)) ]; then
  pass "the selection corner follows to the last visible line ($sel_row, view from $top_now)"
else
  fail "selection corner ${sel_row:-?} with the view from ${top_now:-?}"
fi

m=$(mark)
click_at defilchan_right
expect_order "$m" "the track scroll bar moves the grids" '^defilchan change 2$' '^grid scroll [0-9]+ 10$'
click_at defilchan_left
shot "$out/scrolled-back.png"

echo "== text field"
m=$(mark)
click_at bpm
keys "$win" End BackSpace BackSpace BackSpace
xdotool type --window "$win" --delay 150 150
sleep 0.5
expect_order "$m" "typing raises a change per keystroke" \
  '^bpm change \[12\]$' '^bpm change \[\]$' '^bpm keypress 49$' '^bpm change \[1\]$' '^bpm change \[150\]$'
m=$(mark)
keys "$win" Return Tab
expect_order "$m" "Enter reaches the key-press handler, leaving validates" '^bpm keypress 13$' '^bpm validate \[150\]$'
expect_absent "$m" "a swallowed Enter changes nothing" '^bpm change'

m=$(mark)
click_at bpm
keys "$win" End BackSpace BackSpace BackSpace Tab
expect_order "$m" "a refused validation keeps the focus in the field" '^bpm validate \[\]$'
xdotool type --window "$win" --delay 150 99
sleep 0.5
expect_order "$m" "the field still has the focus after the refusal" '^bpm change \[99\]$'

echo "== up/down and check box"
m=$(mark)
click_at bpms_up
click_at bpms_up
click_at bpms_down
expect_order "$m" "upper arrow +1, lower arrow -1" \
  '^bpms change 121$' '^bpm change \[121\]$' '^bpms change 122$' '^bpms change 121$'
m=$(mark)
click_at velocity
expect_order "$m" "check box click" '^velocity click 0$'
shot "$out/enabled-strength.png"
click_at velocity
expect_order "$m" "check box click back" '^velocity click 1$'
shot "$out/controls.png"

echo "== lists and picture buttons"
m=$(mark)
click_at bank_item2
expect_order "$m" "list box selection" '^bank click 2$'
m=$(mark)
read -r lx ly <<<"$(at bank_item2)"
xdotool mousemove "$lx" "$ly" click --repeat 2 --delay 80 1
sleep 0.5
expect_order "$m" "double click: its first click, then the double click" '^bank click 2$' '^bank dblclick 2$'
clicks=$(since "$m" | grep -c '^bank click')
[ "$clicks" -eq 1 ] && pass "a double click clicks once" || fail "$clicks clicks for one double click"
m=$(mark)
click_at reverb
keys "$win" Down Return
expect_order "$m" "drop-down list choice" '^reverb click 1$'
m=$(mark)
click_at play
expect_order "$m" "picture button: mouse down, mouse up, click" '^play mousedown$' '^play mouseup$' '^play click$'
m=$(mark)
click_at missing
expect_order "$m" "a button without its picture still works" '^missing click$'

echo "== menus and dialogs"
menu_by_keyboard() { keys "$win" alt+d Return; }
retry_order "menu entry by keyboard" menu_by_keyboard '^menu First entry$'
menu_by_mouse() {
  click_at menu_demo
  read -r mx my <<<"$(at menu_demo_bottom)"
  xdotool mousemove "$mx" $((my + 11)) click 1
}
retry_order "menu entry by mouse" menu_by_mouse '^menu First entry$'
checked_entry() { keys "$win" alt+d Down Return; }
retry_order "check-marked entry, hidden and separator skipped" checked_entry '^menu Checked entry 0$'
if box=$(open_dialog '^About$' alt+h Return); then
  sleep 0.5
  shot "$out/about.png"
  m=$(mark)
  keys "$box" Return
  expect_order "$m" "message box answered" '^about result 0$'
else
  fail "no About box"
fi
if box=$(open_dialog '^Name$' alt+d a); then
  sleep 0.5
  shot "$out/input.png"
  m=$(mark)
  # Keys sent to a window carry no Shift state under Wine: lower case only.
  xdotool type --window "$box" --delay 100 bob
  keys "$box" Return
  expect_order "$m" "input box returns the typed text" '^input \[bob\]$'
else
  fail "no input box"
fi
if box=$(open_dialog '^Name$' alt+d a); then
  m=$(mark)
  keys "$box" Escape
  expect_order "$m" "cancelled input box returns an empty text" '^input \[\]$'
else
  fail "no second input box"
fi
m=$(mark)
if box=$(open_dialog '^Open$' alt+d f); then
  sleep 1
  shot "$out/file-dialog.png"
  xdotool type --window "$box" --delay 80 song.qzn
  keys "$box" Return
  expect_order "$m" "file dialog returns the chosen file" '^file \[[A-Z]:\\.*\\song\.qzn\]$'
else
  fail "no file dialog"
fi
m=$(mark)
if box=$(open_dialog '^Open$' alt+d f); then
  sleep 0.5
  keys "$box" Escape
  expect_order "$m" "a cancelled file dialog returns an empty name" '^file \[\]$'
else
  fail "no second file dialog"
fi
open_missing() { keys "$win" alt+d m; }
retry_order "opening a missing document fails" open_missing '^shell 0$'
m=$(mark)
measure_paint() { keys "$win" alt+d p; }
retry_order "painting measured" measure_paint '^figure '
since "$m" | grep '^figure' | sed 's/^figure /figure: /'

popup_copy() {
  read -r cx cy <<<"$(at cell_3_2)"
  xdotool mousemove "$cx" "$cy" click 3
  sleep 0.8
  shot "$out/popup.png"
  xdotool key Down Down Return
  sleep 0.5
}
retry_order "right button: mouse up event, pop-up menu" popup_copy '^grid mouseup 2 ' '^popup Copy$'

echo "== long operation with the progress window"
m=$(mark)
click_at work
sleep 0.5
shot "$out/progress.png"
for _ in $(seq 50); do grep -q '^work done' "$log" && break; sleep 0.1; done
expect_order "$m" "long operation ran" '^work start$' '^work done$'
sleep 0.5
shot "$out/after-work.png"

echo "== closing"
keys "$win" alt+F4
if wait_gone "$demo_pid" 20; then
  wait "$demo_pid"
  code=$?
  [ "$code" -eq 0 ] && pass "closing ends the loop with the code given to quit" || fail "exit code $code"
else
  fail "demo still running after closing"
fi
expect_line "$log" '^close$' "close event"
# The loop waits; it must not spin. Over a run of many seconds a busy loop
# would make millions of passes; an idle one a few per event and tick.
read -r passes ticks wakes elapsed <<<"$(sed -nE 's/^loop passes=([0-9]+) ticks=([0-9]+) wakes=([0-9]+) elapsed=([0-9]+).*/\1 \2 \3 \4/p' "$log")"
if [ -n "${passes:-}" ]; then
  echo "loop: $passes passes, $ticks ticks, $wakes wakes in $elapsed ms"
  [ "$wakes" -eq 20 ] && pass "every wake from the other thread reached the loop" || fail "wakes seen: $wakes of 20"
  min_ticks=$((elapsed / 250 - 2))
  [ "$ticks" -ge "$min_ticks" ] && pass "due times were met ($ticks ticks)" || fail "only $ticks ticks in $elapsed ms"
  [ "$passes" -lt $((elapsed / 2)) ] && pass "the loop waits instead of spinning" || fail "$passes passes in $elapsed ms"
else
  fail "no loop summary"
fi
echo "== quit before the loop"
(cd "$out" && exec wine "$demo" early.log play.bmp quit-early) >>"$out/wine.out" 2>&1 &
early_pid=$!
if wait_gone "$early_pid" 30; then
  wait "$early_pid"
  code=$?
  [ "$code" -eq 3 ] && pass "quit() before run() ends the loop at once with its code" || fail "exit code $code, expected 3"
  grep -q 'pass after quit' "$out/early.log" && fail "the loop ran a pass after quit()"
else
  fail "the loop did not end after an early quit()"
  kill "$early_pid" 2>/dev/null
fi
echo "== Windows shutting down"
(cd "$out" && exec wine "$demo" shutdown.log play.bmp) >>"$out/wine.out" 2>&1 &
demo_pid=$!
for _ in $(seq 300); do grep -q '^ready' "$out/shutdown.log" 2>/dev/null && break; sleep 0.1; done
timeout 30 wineboot -e >/dev/null 2>&1
if wait_gone "$demo_pid" 20; then
  expect_line "$out/shutdown.log" '^close$' "the end of the session closes the main window through its close event"
  expect_line "$out/shutdown.log" 'exit=0$' "and the program ends through its loop"
else
  fail "the demo outlived the end of the session"
fi
finish
