#!/usr/bin/env bash
# Recording in Quenzel.exe under Wine, with the virtual MIDI device feeding
# its second input: a note from the device and a key of the PC keyboard
# recorded step by step into the cells under the cursor (checked by playing
# the song back), Ctrl typed in the Length field starting playback, and a
# realtime recording with its count-in window and metronome.
#   recording_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh) and a 1024x768 screen.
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
printf 'input=1\r\n' >"$work/app/mtconfig.ini"
export QZ_VMIDI_OUTPUTS="Virtual Synth"
export QZ_VMIDI_INPUTS="Virtual Keys A;Virtual Keys B"
log=$work/midi.log
inject=$work/inject.txt
export QZ_VMIDI_LOG=$log
export QZ_VMIDI_INJECT=$inject

# Places on the main window's client area at 1024x768.
play_button=(914 520)
record_button=(978 520)
length_field=(974 64)
begin_box=(895 439)     # "Play from beginning"
realtime_box=(895 457)  # "Realtime record"
first_note_cell=(79 232) # line 1, the drum track's first note column
# In the "Realtime record" dialog.
beats_field=(186 23)
ok_button=(120 92)

# The short messages after line MARK, one per line, without times: "00603C99".
shorts_since() { tail -n +"$(($1 + 1))" "$log" | awk '$2 == "short" { print $4 }'; }

# play_song_from_start WINDOW WHAT: plays the song from line 1 for about one
# second with the Ctrl key, stops with the play button and leaves the
# messages of the playing in $work/WHAT.txt.
play_song_from_start() {
  local mark
  mark=$(wc -l <"$log")
  keys "$1" ctrl
  if ! logged_since "$mark" 'period-begin' 5; then
    fail "$2: Ctrl did not start playback"
    return 1
  fi
  sleep 1
  click_client "$1" "${play_button[@]}"
  logged_since "$mark" 'period-end' 5 || fail "$2: the play button did not stop playback"
  tail -n +"$((mark + 1))" "$log" | awk '/period-begin/ { on = 1; next } on && $4 == "000078B0" { exit } on && $2 == "short" { print $4 }' \
    >"$work/$2.txt"
}


: >"$inject"
start_tracker
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
wait_for_line "$log" 'in-start handle=2' 10 || fail "the second input device was not started"
expect_line "$log" 'in-open device=1 handle=' "the stored device, the second input, is opened"
sleep 1

echo "== step recording: a note from the device, then a key of the PC keyboard"
# The cursor stands on line 1 of the drum track's first note column.
click_client "$main" "${record_button[@]}"
sleep 0.3
shot "$work/recording-on.png"
mark=$(wc -l <"$log")
echo "1 603C90" >>"$inject"
if logged_since "$mark" 'short handle=[0-9A-F]+ 00603C99' 5; then
  pass "a note on the second input is heard on the drum track's channel"
  shorts_since "$mark" | head -n 2 | tr '\n' ' ' | grep -q '^004000E9 00603C99 $' &&
    pass "pitch bend centre first, then the note" || fail "heard: $(shorts_since "$mark" | tr '\n' ' ')"
else
  fail "the injected note was not heard: $(tail -n 5 "$log" | tr '\n' '|')"
fi
sleep 0.3
mark=$(wc -l <"$log")
keys "$main" q  # C of the upper octave: note 48
if logged_since "$mark" 'short handle=[0-9A-F]+ 007E3099' 5; then
  pass "the Q key plays note 48 at velocity 126"
else
  fail "the Q key was not heard: $(shorts_since "$mark" | tr '\n' ' ')"
fi
sleep 0.3
shot "$work/recorded.png"
click_client "$main" "${record_button[@]}"

echo "== the recorded cells, played back from line 1"
click_client "$main" "${begin_box[@]}"
# The check box has the keys now: Ctrl reaches the window from there too.
if play_song_from_start "$main" playback-recorded; then
  expected=$'00603C99\n00003C99\n007E3099'
  if [ "$(head -n 3 "$work/playback-recorded.txt")" = "$expected" ]; then
    pass "line 1 holds the device's note and line 2 the key's: the cursor moved down one line"
  else
    fail "played back: $(tr '\n' ' ' <"$work/playback-recorded.txt")"
  fi
fi

echo "== Ctrl typed in the Length field"
click_client "$main" "${length_field[@]}"
mark=$(wc -l <"$log")
keys "$main" End BackSpace BackSpace 9 6 ctrl
if logged_since "$mark" 'period-begin' 5; then
  pass "Ctrl in the Length field starts playback"
  sleep 0.3
  shot "$work/ctrl-in-length.png"
  click_client "$main" "${play_button[@]}"
  logged_since "$mark" 'period-end' 5 || fail "the play button did not stop playback"
else
  fail "Ctrl in the Length field did not start playback"
  shot "$work/ctrl-in-length-failed.png"
fi

echo "== realtime recording: count-in window, metronome, a note on the moving cursor"
click_client "$main" "${realtime_box[@]}"
if dialog=$(wait_for_window '^Realtime record$' 10); then
  pass "checking \"Realtime record\" opens its dialog"
  sleep 0.3
  shot "$work/realtime-dialog.png"
  # Two beats before the recording starts.
  click_dialog "$dialog" "${beats_field[@]}"
  keys "$dialog" BackSpace 2
  click_dialog "$dialog" "${ok_button[@]}"
  xdotool search --onlyvisible --name '^Realtime record$' >/dev/null 2>&1 &&
    fail "the dialog is still shown after OK"
else
  fail "no \"Realtime record\" dialog"
fi
# A length typed above left the cursor in an effect column: back to line 1.
click_client "$main" "${first_note_cell[@]}"
mark=$(wc -l <"$log")
click_client "$main" "${record_button[@]}"
if countin=$(wait_for_window '^Count-in$' 5); then
  pass "the count-in window is shown"
  shot "$work/count-in.png"
  if logged_since "$mark" 'short handle=[0-9A-F]+ 00602599' 3; then
    pass "the metronome clicks during the count-in"
  else
    fail "no metronome click"
  fi
  for _ in $(seq 30); do
    xdotool search --onlyvisible --name '^Count-in$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^Count-in$' >/dev/null 2>&1 && fail "the count-in window stays after two beats"
  echo "1 703E90" >>"$inject"
  if logged_since "$mark" 'short handle=[0-9A-F]+ 00703E99' 5; then
    pass "a note played while recording is heard"
  else
    fail "the note played while recording was not heard"
  fi
  sleep 0.5
  shot "$work/realtime-recording.png"
  click_client "$main" "${record_button[@]}"
  clicks=$(tail -n +"$((mark + 1))" "$log" | grep -c ' 00602599$')
  [ "$clicks" -ge 2 ] && pass "clicks on the count-in's beats ($clicks)" || fail "only $clicks metronome clicks"
  sleep 0.3
  if play_song_from_start "$main" playback-realtime; then
    grep -q '^00703E99$' "$work/playback-realtime.txt" && pass "the note recorded in realtime plays back" ||
      fail "the realtime note is not in the song: $(tr '\n' ' ' <"$work/playback-realtime.txt")"
  fi
else
  fail "no count-in window"
  shot "$work/count-in-missing.png"
fi

quit_tracker "$main"
echo "screenshots: $work"
exit $status
