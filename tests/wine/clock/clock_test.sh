#!/usr/bin/env bash
# MIDI clock in Quenzel.exe under Wine with the virtual MIDI device, both
# ways. "Send MIDI clock" remembered in mtconfig.ini: playing from line 1
# sends Start, then timing clocks every 20.8 ms at 120 BPM, and Stop before
# the stop sequence. "Follow MIDI clock": the play button arms, the device's
# Start and clocks (injected every 20 ms) play the two recorded lines on the
# first and the seventh clock, and its Stop runs the stop sequence. Last,
# "Send MIDI clock" switched from the Output device menu is written to
# mtconfig.ini beside the other switch.
#   clock_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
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
inject=$work/inject.txt
export QZ_VMIDI_INJECT=$inject
: >"$inject"

# Places on the main window's client area at 1024x768.
play_button=(914 520)
record_button=(978 520)
first_note_cell=(79 232) # line 1, the drum track's first note column

open_main() {
  start_tracker
  if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
    fail "no window titled \"Quenzel 2.1\""
    cat "$work/wine.out"
    exit 1
  fi
  wait_for_line "$log" 'in-start handle=' 10
  sleep 1
}

echo "== Send MIDI clock"
printf 'input=0\r\nsendclock=1\r\nfollowclock=0\r\n' >"$work/app/mtconfig.ini"
open_main
mark=$(wc -l <"$log")
click_client "$main" "${play_button[@]}"
logged_since "$mark" 'period-begin' 5 || fail "the play button did not start playback"
sleep 1.2
click_client "$main" "${play_button[@]}"
logged_since "$mark" 'period-end' 5 || fail "the play button did not stop playback"
tail -n +"$((mark + 1))" "$log" | awk '$2 == "short" { print $1, $4 }' >"$work/sent.txt"
first=$(head -n 2 "$work/sent.txt" | awk '{ print $2 }' | tr '\n' ' ')
[ "$first" = "000000FA 000000F8 " ] && pass "Start, then the first clock" || fail "began with: $first"
# Up to the stop: the clocks' count and spacing, then Stop before the first
# channel reset.
awk '$2 == "000000F8" { if (n++) { d = $1 - last; sum += d; if (d > worst) worst = d } last = $1 }
     $2 == "000000FC" { stop = NR } $2 == "000078B0" && !reset { reset = NR }
     END { printf "%d %.2f %d %d\n", n, sum / (n - 1), stop, reset }' "$work/sent.txt" >"$work/clocks.txt"
read -r count mean stop reset <"$work/clocks.txt"
echo "   $count clocks, $mean ms apart on average"
awk -v c="$count" -v m="$mean" 'BEGIN { exit !(c >= 40 && m > 20.3 && m < 21.3) }' &&
  pass "timing clocks 24 a beat at 120 BPM" || fail "$count clocks $mean ms apart"
[ "$stop" -gt 0 ] && [ "$stop" -lt "$reset" ] && pass "Stop goes first in the stop sequence" ||
  fail "Stop at $stop, the first reset at $reset"
quit_tracker "$main"

echo "== Follow MIDI clock"
printf 'input=0\r\nsendclock=0\r\nfollowclock=1\r\n' >"$work/app/mtconfig.ini"
open_main
click_client "$main" "${first_note_cell[@]}"
click_client "$main" "${record_button[@]}"
keys "$main" q w # notes 48 and 50 on lines 1 and 2
sleep 0.3
click_client "$main" "${record_button[@]}"
mark=$(wc -l <"$log")
click_client "$main" "${play_button[@]}" # arms
sleep 0.5
if tail -n +"$((mark + 1))" "$log" | grep -q ' short '; then
  fail "armed, the tracker played before the device started"
else
  pass "the play button arms without playing"
fi
echo "0 FA" >>"$inject"
for _ in $(seq 60); do
  echo "0 F8" >>"$inject"
  sleep 0.02
done
echo "0 FC" >>"$inject"
sleep 0.5
shot "$work/followed.png"
tail -n +"$((mark + 1))" "$log" >"$work/followed.txt"
# The time of each clock the device delivered, and of each line's note.
awk '$2 == "in-data" && $5 == "000000F8" { clock[++n] = $1 }
     $2 == "short" && $4 == "007E3099" && !one { one = $1 }
     $2 == "short" && $4 == "007E3299" && !two { two = $1 }
     $2 == "in-data" && $5 == "000000FC" { stopped = 1 }
     stopped && $2 == "short" && $4 == "000078B0" { reset = 1 }
     END { printf "%d %s %s %s %s %d\n", n, one, clock[1], two, clock[7], reset }' "$work/followed.txt" >"$work/lines.txt"
read -r clocks one clock1 two clock7 reset <"$work/lines.txt"
echo "   $clocks clocks; line 1 at $one (clock 1 at $clock1), line 2 at $two (clock 7 at $clock7)"
awk -v a="$one" -v b="$clock1" -v c="$two" -v d="$clock7" \
  'BEGIN { exit !(a != "" && c != "" && a - b >= 0 && a - b <= 5 && c - d >= 0 && c - d <= 5) }' &&
  pass "line 1 with the first clock, line 2 with the seventh" || fail "the lines did not follow the clocks"
[ "$reset" = 1 ] && pass "the device's Stop runs the stop sequence" || fail "no stop sequence after Stop"

echo "== Send MIDI clock switched in the Output device menu"
keys "$main" alt+o Up Return # the menu's last entry
sleep 0.5
config=$(tr -d '\r' <"$work/app/mtconfig.ini" | tr '\n' ' ')
[ "$config" = "input=0 sendclock=1 followclock=1 " ] && pass "remembered beside Follow MIDI clock" ||
  fail "mtconfig.ini: $config"
quit_tracker "$main"

echo "screenshots: $work"
exit $status
