#!/usr/bin/env bash
# The winmm MIDI backend under Wine against the virtual MIDI device: device
# lists, short and long messages, failing long-message steps, input delivered
# through the callback, and the millisecond clock, checked in the device's log.
#   midi_test.sh MIDIPROBE_EXE VMIDI_DLL WORK_DIR
# Expects DISPLAY and WINEPREFIX set (scripts/wine-env.sh, wine_env_start).
set -uo pipefail
probe_exe=$1
vmidi_dll=$2
work=$3

rm -rf "$work"
mkdir -p "$work"
cp "$probe_exe" "$work/midiprobe.exe"
cp "$vmidi_dll" "$work/winmm.dll"
probe=$work/midiprobe.exe
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winmm=n,b"
unset QZ_VMIDI_OUTPUTS QZ_VMIDI_INPUTS QZ_VMIDI_LOG QZ_VMIDI_INJECT QZ_VMIDI_FAIL QZ_VMIDI_LONG_MS

# A wineserver that idles out between two runs resets the next client's
# connection: keep one for the whole test (it ends 30 s after the last client,
# or stays if the test run already keeps one). Background processes of the
# prefix keep whatever output they inherit open, which would hold the test
# runner's pipe: start them with none.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
wine "$probe" --count-outputs </dev/null >/dev/null 2>&1

# shellcheck source=../lib.sh
source "$(cd "$(dirname "$0")" && pwd)/../lib.sh"

echo "== device count"
out=$(QZ_VMIDI_OUTPUTS="Virtual Synth A;Virtual Synth B" wine "$probe" --count-outputs | tr -d '\r')
code=$?
[ "$out" = "outputs 2" ] && [ $code -eq 0 ] || fail "two outputs: got '$out', exit $code"
out=$(QZ_VMIDI_OUTPUTS=none wine "$probe" --count-outputs | tr -d '\r')
code=$?
[ "$out" = "outputs 0" ] && [ "$code" -eq 1 ] || fail "no output: got '$out', exit $code"

echo "== output, input and clock"
log=$work/full.log
inject=$work/full.inject
: >"$inject"
QZ_VMIDI_OUTPUTS="Virtual Synth A;Virtual Synth B" QZ_VMIDI_INPUTS="Virtual Keys" \
  QZ_VMIDI_LOG=$log QZ_VMIDI_INJECT=$inject \
  wine "$probe" --wait-ms 30000 >"$work/full.out" 2>"$work/full.err" &
pid=$!
if wait_for_line "$log" ' in-start ' 60; then
  # Active sensing first: it reaches the callback but never the queue.
  printf '0 FE\n' >>"$inject"
  wait_for_line "$log" ' in-data .* 000000FE$' 10 || fail "active sensing not delivered"
  printf '0 403C90\n' >>"$inject"
else
  fail "input never started"
fi
wait $pid
code=$?
tr -d '\r' <"$work/full.out" >"$work/full.txt"
cat "$work/full.txt"
[ $code -eq 0 ] || fail "midiprobe exit $code"
expect_line "$work/full.txt" '^output 1: Virtual Synth B$' "output names"
expect_line "$work/full.txt" '^input 0: Virtual Keys$' "input names"
expect_line "$work/full.txt" '^received 00403C90 stamped [0-9]+$' "first queued message is the note"
# The callback stamps the message on the program's clock, timeGetTime, the
# one the device's log uses: at most a millisecond after the delivery's line.
stamped=$(sed -n 's/^received 00403C90 stamped \([0-9]*\)$/\1/p' "$work/full.txt")
delivered=$(awk '$2 == "in-data" && $5 == "00403C90" { print $1; exit }' "$log")
if [ -n "$stamped" ] && [ -n "$delivered" ] && [ "$stamped" -ge "$delivered" ] && [ "$stamped" -le $((delivered + 1)) ]; then
  pass "the note is stamped $stamped, delivered at $delivered"
else
  fail "the note is stamped '$stamped', delivered at '$delivered'"
fi
expect_order "$log" "output" \
  '^[0-9]+ load outputs=2 inputs=1$' \
  '^[0-9]+ out-open device=0 handle=[0-9A-F]+ name="Virtual Synth A"$' \
  '^[0-9]+ short handle=[0-9A-F]+ 00403C90$' \
  '^[0-9]+ long handle=[0-9A-F]+ F0 7E 7F 09 01 F7$' \
  '^[0-9]+ out-reset handle=' '^[0-9]+ out-close handle=' \
  '^[0-9]+ out-open device=mapper handle=' '^[0-9]+ out-close handle='
expect_order "$log" "input" \
  '^[0-9]+ in-open device=0 handle=[0-9A-F]+ name="Virtual Keys"$' '^[0-9]+ in-start ' \
  '^[0-9]+ in-data device=0 handle=[0-9A-F]+ 000000FE$' '^[0-9]+ in-data device=0 handle=[0-9A-F]+ 00403C90$' \
  '^[0-9]+ in-stop ' '^[0-9]+ in-reset ' '^[0-9]+ in-close '
expect_order "$log" "precise timing" '^[0-9]+ period-begin 1$' '^[0-9]+ period-end 1$'
grep -q 'invalid-handle' "$log" && fail "the backend used an invalid handle"

# Both clocks are real millisecond clocks: the probe sleeps 100 ms between
# asking for and giving back 1 ms timing; loose bounds for a loaded machine.
measured=$(sed -n 's/^clock 100 ms measured \([0-9]*\) ms$/\1/p' "$work/full.txt")
[ -n "$measured" ] && [ "$measured" -ge 95 ] && [ "$measured" -le 2000 ] || fail "timeGetTime measured '$measured' ms for 100"
begin=$(sed -n 's/^\([0-9]*\) period-begin 1$/\1/p' "$log")
end=$(sed -n 's/^\([0-9]*\) period-end 1$/\1/p' "$log")
[ -n "$begin" ] && [ -n "$end" ] && [ $((end - begin)) -ge 95 ] && [ $((end - begin)) -le 2000 ] ||
  fail "log stamps $begin and $end are not 100 ms apart"
awk '{ if (NR > 1 && $1 < last) bad = 1; last = $1 } END { exit bad }' "$log" || fail "log time stamps go backwards"

echo "== failing long-message steps"
for case in "prepare:7:There is not enough memory" "send:67:The MIDI port is busy" "unprepare:1:An unspecified error"; do
  IFS=: read -r step code text <<<"$case"
  log=$work/fail-$step.log
  out=$(QZ_VMIDI_FAIL=$step:$code QZ_VMIDI_LOG=$log wine "$probe" | tr -d '\r')
  grep -q "^long failed step=$step code=$code text=$text" <<<"$out" || fail "$step failure reported as: $(grep long <<<"$out")"
  expect_line "$log" "^[0-9]+ long-failed step=$step code=$code " "$step failure logged"
  if [ "$step" = unprepare ]; then
    expect_line "$log" '^[0-9]+ long handle=' "message sent before the unprepare failed"
  elif grep -q ' long handle=' "$log"; then
    fail "$step failure: the device still got the message"
  fi
done

echo "== a slow port: unprepare waits until the message has left"
log=$work/slow.log
out=$(QZ_VMIDI_LONG_MS=200 QZ_VMIDI_LOG=$log wine "$probe" | tr -d '\r')
grep -q '^long sent$' <<<"$out" || fail "slow port: $(grep long <<<"$out")"
expect_order "$log" "slow port" '^[0-9]+ long handle=' '^[0-9]+ out-reset '
sent=$(sed -n 's/^\([0-9]*\) long handle=.*/\1/p' "$log")
reset=$(sed -n 's/^\([0-9]*\) out-reset .*/\1/p' "$log")
[ -n "$sent" ] && [ -n "$reset" ] && [ $((reset - sent)) -ge 195 ] || fail "slow port: reset $((reset - sent)) ms after the long message"

echo "== log named by a Windows path"
winlog=$(winepath -w "$work/windows-path.log" 2>/dev/null)
QZ_VMIDI_LOG=$winlog wine "$probe" >/dev/null
expect_line "$work/windows-path.log" '^[0-9]+ short handle=[0-9A-F]+ 00403C90$' "Windows log path"

[ $status -eq 0 ] && echo "PASS" || echo "FAILED"
exit $status
