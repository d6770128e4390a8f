#!/usr/bin/env bash
# Song files in Quenzel.exe under Wine with the virtual MIDI device: the
# example song opened through the real Open dialog and played a few lines,
# Save as and the saved file opened again, the save question on Quit, and
# songs named on the command line (one with a blank and an accented letter in
# its name, one damaged).
#   files_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
# Screenshots are left in WORK_DIR.
set -uo pipefail
program_dir=$1
vmidi_dll=$2
work=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_wineserver
rm -rf "$work"
install_tracker "$program_dir" "$vmidi_dll" "$work/app"
app=$work/app
cp "$program_dir/example.qzn" "$app/"
printf 'input=0\r\n' >"$app/mtconfig.ini"
export QZ_VMIDI_OUTPUTS="Virtual Synth"
export QZ_VMIDI_INPUTS="Virtual Keys"
log=$work/midi.log
export QZ_VMIDI_LOG=$log

# The play button on the main window's client area at 1024x768.
play_button=(914 520)

lines_in_log() { wc -l <"$log"; }

# open_dialog WINDOW TITLE KEY...: opens a dialog of the main window with the
# keys; a menu step lost while Wine opens the menu is tried again. Prints the
# dialog's window id.
open_dialog() {
  local win=$1 title=$2 try box
  shift 2
  for try in 1 2 3; do
    keys "$win" "$@"
    if box=$(wait_for_window "$title" 5); then
      echo "$box"
      return 0
    fi
    echo "note: no \"$title\" window after try $try" >&2
    keys "$win" Escape Escape
  done
  return 1
}

# choose_file WINDOW TITLE NAME KEY...: the file dialog TITLE opened with the
# keys gets NAME typed into its file name field and confirmed.
choose_file() {
  local win=$1 title=$2 name=$3 box
  shift 3
  if ! box=$(open_dialog "$win" "^$title\$" "$@"); then
    fail "no \"$title\" dialog"
    return 1
  fi
  sleep 0.8
  shot "$work/dialog-$title.png"
  xdotool type --window "$box" --delay 40 "$name" 2>/dev/null
  keys "$box" Return
  return 0
}

no_error_box() {
  if xdotool search --onlyvisible --name '^(error|Error|Quenzel)$' >/dev/null 2>&1; then
    fail "$1: a message box is shown"
    shot "$work/unexpected-box-$(date +%s).png"
  else
    pass "$1"
  fi
}


# Lets the windows of a program that just ended go before the next starts:
# without a window manager, the next program's first window can take the
# X window id of the last one, and a key sent to the old window just before
# it closed then reaches the new one (a message box it shows at once closes).
settle() {
  for _ in $(seq 30); do
    xdotool search --name '^Quenzel 2\.1$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 1.5
}

# The example song's sound as an open sends it: track 2 (electric piano,
# program 4) on channel 0, track 4 (flute, program 73) on channel 2, and the
# reverb type Hall 2.
piano_program='short handle=[0-9A-F]+ 000004C0$'
flute_program='short handle=[0-9A-F]+ 000049C2$'
hall2='long handle=[0-9A-F]+ .*F0 43 10 4C 02 01 00 01 01 F7'

echo "== File > Open: the example song through the Open dialog"
start_tracker
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
wait_for_line "$log" 'in-start handle=' 10
sleep 0.5
mark=$(lines_in_log)
if choose_file "$main" Open example.qzn alt+f Down Return; then
  if logged_since "$mark" "$flute_program" 30; then
    pass "the example song opened: every track's program sent"
    tail -n +"$((mark + 1))" "$log" >"$work/open.log"
    expect_line "$work/open.log" "$piano_program" "the piano's program"
    expect_line "$work/open.log" "$hall2" "the reverb type Hall 2"
  else
    fail "no program change of the example's tracks after Open"
  fi
  sleep 1
  shot "$work/opened.png"
  no_error_box "no message box after opening"
fi

echo "== playing a few lines"
mark=$(lines_in_log)
keys "$main" ctrl
sleep 2.2
shot "$work/playing.png"
click_client "$main" "${play_button[@]}"
wait_for_line "$log" 'period-end' 5
tail -n +"$((mark + 1))" "$log" >"$work/play.log"
# Line 1: the strings' bass D (26) at velocity 48 on channel 1, their Volume
# (18) and Brightness (8) lanes; the flute enters at line 69, so not yet.
expect_line "$work/play.log" 'short handle=[0-9A-F]+ 00482691$' "the strings' first note"
expect_line "$work/play.log" 'short handle=[0-9A-F]+ 001207B1$' "the strings' Volume lane"
expect_line "$work/play.log" 'short handle=[0-9A-F]+ 00084AB1$' "the strings' Brightness lane"
volumes=$(grep -cE 'short handle=[0-9A-F]+ 00[0-9A-F]{2}07B1$' "$work/play.log")
[ "$volumes" -ge 5 ] && pass "one Volume message a line: $volumes lines played" ||
  fail "only $volumes lines played"
grep -qE 'short handle=[0-9A-F]+ [0-9A-F]{6}92$' "$work/play.log" && fail "the flute played before its entry" ||
  pass "nothing before its time"

echo "== File > Save as"
rm -f "$app/saved.qzn"
if choose_file "$main" Save saved.qzn alt+f Down Down Down Return; then
  for _ in $(seq 50); do [ -f "$app/saved.qzn" ] && break; sleep 0.2; done
  sleep 0.5
  if [ -f "$app/saved.qzn" ]; then
    cmp -s "$app/saved.qzn" "$app/example.qzn" && pass "Save as writes the song back unchanged" ||
      fail "the saved song differs from the example it was opened from"
    ls "$app"/*.saving >/dev/null 2>&1 && fail "a temporary file was left" || pass "no temporary file left"
  else
    fail "no saved.qzn after Save as: $(ls "$app")"
  fi
  no_error_box "no message box after saving"
fi

echo "== File > New, then the saved file opened again"
keys "$main" alt+f Return
sleep 1
mark=$(lines_in_log)
if choose_file "$main" Open saved.qzn alt+f Down Return; then
  logged_since "$mark" "$flute_program" 30 && pass "the saved file opens again" ||
    fail "no program change after opening saved.qzn"
  sleep 0.5
  no_error_box "no message box after opening it again"
fi

echo "== Quit with unsaved changes asks first"
keys "$main" alt+t Return
sleep 1
for try in 1 2 3; do
  keys "$main" alt+f Up Return
  question=$(wait_for_window '^Quit$' 5) && break
  keys "$main" Escape Escape
done
if [ -n "${question:-}" ]; then
  pass "a box titled \"Quit\" asks to save"
  shot "$work/quit-question.png"
  keys "$question" n
  if wait_gone "$tracker_pid" 10; then
    pass "No ends the program"
    settle
    expect_order "$log" "the devices are released in order" 'in-stop handle=' 'in-reset handle=' \
      'out-reset handle=' 'in-close handle=' 'out-close handle='
  else
    fail "still running after No"
    kill "$tracker_pid" 2>/dev/null
  fi
else
  fail "no save question on Quit"
  shot "$work/quit-no-question.png"
  kill "$tracker_pid" 2>/dev/null
fi

echo "== a song named on the command line"
named="Mon chant é.qzn"
cp "$app/saved.qzn" "$app/$named"
start_tracker "$named"
if main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  logged_since 0 "$flute_program" 30 && pass "the song given on the command line opens" ||
    fail "no program change after starting with \"$named\""
  sleep 1
  shot "$work/command-line.png"
  no_error_box "no message box for a song on the command line"
  quit_tracker "$main"
  settle
else
  fail "no main window with a song on the command line"
  kill "$tracker_pid" 2>/dev/null
fi

echo "== a damaged song on the command line"
printf '2.0\r\n 12 \r\n' >"$app/damaged.qzn"
start_tracker damaged.qzn
if box=$(wait_for_window '^Error$' 60); then
  pass "a damaged song named on the command line is refused with a message"
  sleep 0.5
  shot "$work/damaged.png"
  keys "$box" Return
  if main=$(wait_for_window '^Quenzel 2\.1$' 10); then
    pass "the program goes on with its new song"
    grep -qE "$piano_program" "$log" && fail "a track of the damaged song was made" || pass "nothing of it was put in place"
    quit_tracker "$main"
    settle
  settle
  else
    fail "no main window after the message"
  fi
else
  fail "no message for a damaged song on the command line"
  shot "$work/damaged-missing.png"
fi
kill "$tracker_pid" 2>/dev/null

echo "screenshots: $work"
exit $status
