#!/usr/bin/env bash
# Quenzel.exe under Wine with the virtual MIDI device: what a device choice
# sends, the Volume lane played line by line on the 125 ms grid, the stop
# sequence, and the report of a long message whose preparation fails.
#   playback_test.sh PROGRAM_DIR VMIDI_DLL WORK_DIR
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

# Places on the main window's client area at 1024x768 (the layout is fixed
# for a screen size): the Active cell of the Volume row of track 1 and the
# play button.
active_volume=(86 56)
play_button=(914 520)


# The messages of the log from line FROM on, one per line: "short 0000B7B0"
# or "long F0 43 ...", without times and handles.
messages_from() {
  tail -n +"$1" "$log" | awk '$2 == "short" { print "short", $4 } $2 == "long" { $1 = ""; $3 = ""; print "long" substr($0, 7) }'
}

# The messages a device choice sends with the empty song of the start-up:
# the reset of channels 0 to 14, the XG setup, the drum track's bank,
# program and released key 48, and the selectors' first effect types.
expected_setup() {
  local c
  for c in 0 1 2 3 4 5 6 7 8 9 A B C D E; do
    for m in 000078B 00007BB 007F07B 00400AB 000101B 00404AB 00285BB 00015DB 00015EB 004049B 004048B; do
      echo "short $m$c"
    done
  done
  cat <<'LIST'
long F0 43 10 4C 00 00 7E 00 F7
long F0 43 10 4C 02 01 58 40 F7
long F0 43 10 4C 02 01 59 40 F7
long F0 43 10 4C 02 01 5A 01 F7
short 007F00B9
short 000020B9
short 000000C9
short 00003099
long F0 43 10 4C 02 01 00 01 00 F7
long F0 43 10 4C 02 01 20 41 00 F7
long F0 43 10 4C 02 01 40 05 00 F7
LIST
}

# check_setup FROM WHAT: the device setup follows the last device opening
# after line FROM, exactly.
check_setup() {
  local open
  open=$(tail -n +"$1" "$log" | grep -n 'out-open device=mapper handle=' | tail -n 1 | cut -d: -f1)
  if [ -z "$open" ]; then
    fail "$2: no device opened"
    return
  fi
  messages_from $(($1 + open)) | head -n 180 >"$work/setup.txt"
  if diff <(expected_setup) "$work/setup.txt" >"$work/setup.diff"; then
    pass "$2"
  else
    fail "$2: differs from the expected setup:"
    head -n 20 "$work/setup.diff"
  fi
}

echo "== a long message whose preparation fails"
export QZ_VMIDI_FAIL=prepare:11
start_tracker
if box=$(wait_for_window '^Quenzel$' 60); then
  pass "a box titled \"Quenzel\" reports the failed XG setup"
  sleep 0.5
  shot "$work/prepare-failed.png"
  expect_line "$log" 'long-failed step=prepare code=11' "the device saw the failed preparation"
  # Four setup messages and three effect types fail. Each failure waits in
  # its box: whenever a box is up, the failures logged so far are noted; all
  # of 1 to 7 must be seen, and no more failures than boxes.
  seen=""
  for _ in $(seq 40); do
    box=$(wait_for_window '^Quenzel$' 3) || break
    seen="$seen $(grep -c long-failed "$log")"
    keys "$box" Return
  done
  seen=$(tr ' ' '\n' <<<"$seen" | sort -nu | tr '\n' ' ')
  [ "$seen" = " 1 2 3 4 5 6 7 " ] && pass "one box per failed message, each waiting for its OK" ||
    fail "failures logged while a box was up:$seen"
  if main=$(wait_for_window '^Quenzel 2\.1$' 20); then
    pass "the program goes on after the boxes"
    grep -q ' long handle=' "$log" && fail "a long message was sent although preparing failed" ||
      pass "no long message reached the device"
    quit_tracker "$main"
  else
    fail "no main window after the boxes"
  fi
else
  fail "no error box for the failed preparation"
  shot "$work/prepare-missing.png"
fi
kill "$tracker_pid" 2>/dev/null
unset QZ_VMIDI_FAIL

echo "== start-up"
start_tracker
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
wait_for_line "$log" 'in-start handle=' 10
sleep 1
check_setup 1 "start-up: reset of channels 0-14, XG setup, drum kit, first effect types"

echo "== Active on the Volume lane, Ctrl plays, the play button stops"
mark=$(wc -l <"$log")
click_client "$main" "${active_volume[@]}"
keys "$main" ctrl
sleep 1.4
shot "$work/playing.png"
click_client "$main" "${play_button[@]}"
wait_for_line "$log" 'period-end' 5
shot "$work/stopped.png"
tail -n +"$((mark + 1))" "$log" >"$work/play.log"
# Lines: the messages between the start and the first All Sound Off.
awk '/period-begin/ { on = 1; next } on && /short .* 000078B0/ { exit } on && $2 == "short" { print $1, $4 }' \
  "$work/play.log" >"$work/lines.txt"
count=$(wc -l <"$work/lines.txt")
if [ "$count" -ge 8 ] && ! grep -qv ' 007F07B9$' "$work/lines.txt"; then
  pass "one Volume message (B9 07 7F) per line: $count lines"
else
  fail "line messages: $(tr '\n' ' ' <"$work/lines.txt")"
fi
# The lines against a fixed grid: fitted to the send times, the line period
# must be 125 ms (a loop that waited a period from each send would drift and
# show a longer one), and no line may stray far from the fitted grid (one late
# line on a busy machine is allowed a few milliseconds; the next is on time).
read -r slope worst < <(awk '{ k = NR - 1; t[NR] = $1; sk += k; st += $1; skk += k * k; skt += k * $1 }
  END {
    n = NR; b = (n * skt - sk * st) / (n * skk - sk * sk); a = (st - b * sk) / n
    for (i = 1; i <= n; ++i) { d = t[i] - (a + b * (i - 1)); if (d < 0) d = -d; if (d > w) w = d }
    printf "%.2f %d\n", b, w
  }' "$work/lines.txt")
if awk -v b="$slope" -v w="$worst" 'BEGIN { exit !(b >= 124.5 && b <= 125.5 && w <= 20) }'; then
  pass "lines on the 125 ms grid (fitted period $slope ms, worst line $worst ms off)"
else
  fail "lines off the 125 ms grid: fitted period $slope ms, worst line $worst ms off"
fi
awk '/short .* 000078B0/ { on = 1 } on && $2 == "short" { print "short", $4 } /period-end/ { exit }' "$work/play.log" \
  >"$work/stop.txt"
if diff <(expected_setup | head -n 165) "$work/stop.txt" >"$work/stop.diff"; then
  pass "stop: the reset of channels 0 to 14, nothing on channel 15"
else
  fail "stop sequence differs:"
  head -n 10 "$work/stop.diff"
fi

echo "== Output device > System default again"
mark=$(wc -l <"$log")
# A menu key stroke from outside can get lost under Wine: try again.
for try in 1 2 3; do
  keys "$main" alt+o Return
  logged_since "$mark" 'out-open device=mapper' 3 && break
  echo "note: Output device try $try did not reach the program"
  keys "$main" Escape Escape
done
sleep 1
tail -n +"$((mark + 1))" "$log" >"$work/choice.log"
expect_order "$work/choice.log" "the old port is closed before the new one opens" 'out-close handle=' \
  'out-open device=mapper'
check_setup "$((mark + 1))" "a device choice resends reset, XG setup, instruments and effect types"
quit_tracker "$main"


echo "screenshots: $work"
exit $status
