#!/usr/bin/env bash
# MIDI clock measured from outside the program, by the virtual MIDI device's
# microsecond stamps (clock_timing_bench.exe plays; track 1's Volume lane
# marks every line with one controller message, its first).
#   send:   "Send MIDI clock" at 180 BPM, 4 lines per beat, for SEND_SECONDS:
#           each clock against the ideal grid (24 to the beat of 4 line
#           periods, from the first clock) and against the whole
#           milliseconds it was due at, and each beat's first clock against
#           the first message of its line.
#   steady: "Follow MIDI clock" of a 120 BPM clock the device delivers (a
#           sender writes it to the injection file on time), for
#           STEADY_SECONDS: each beat's line against the clock that begins
#           the beat, and the last beat's.
#   ramp:   the same from 120 to 140 BPM over RAMP_SECONDS: every line
#           against its clock.
#   bench/playback/clock_timing.sh [BUILD_DIR] [SEND_SECONDS] [STEADY_SECONDS] [RAMP_SECONDS]
# Prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
send_seconds=${2:-60}
steady_seconds=${3:-300}
ramp_seconds=${4:-60}
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
QZ_FORCE_XVFB=1 wine_env_start 1024x768 || exit 1
trap wine_env_stop EXIT
build=$(realpath -m "${1:-$QZ_WINE_BUILD_DIR}")
work=$build/bench/playback/clock-timing
# shellcheck source=../common/timing_bench.sh
source "$root/bench/common/timing_bench.sh"
# shellcheck source=../common/niceness.sh
source "$root/bench/common/niceness.sh"

percentiles() {  # reads one value a line; prints p50 p99 max
  sort -g | awk '{ v[++n] = $1 } END { if (!n) { print "none"; exit }
    printf "p50 %.3f ms  p99 %.3f ms  max %.3f ms  (%d)", v[int(n * 0.5 + 0.5)], v[int(n * 0.99 + 0.5)], v[n], n }'
}

echo "== send: 180 BPM, 4 lines per beat, ${send_seconds} s"
prepare_timing_bench "$build" bench/playback/clock_timing_bench.exe "$work" "0"
export QZ_VMIDI_OUTPUTS="Virtual Synth" QZ_VMIDI_INPUTS="Virtual Keys" QZ_VMIDI_LOG=$logs/send.log
bench_niceness
(cd "$work" && "${nice_run[@]}" wine clock_timing_bench.exe send "$send_seconds") >"$work/send.txt" 2>"$work/wine-send.err"
read -r _ _ lpb _ period _ <<<"$(grep '^ready' "$work/send.txt")"
awk '$2 == "short" && $4 == "000000F8" { print $1 }' "$logs/send.log" >"$work/clocks.txt"
awk -v beat=$((lpb * period)) 'NR == 1 { t0 = $1 } { k = NR - 1; ideal = t0 + k * beat / 24;
    due = t0 + int(k * beat / 24 + 0.5); d = $1 - ideal; if (d < 0) d = -d; e = $1 - due; if (e < 0) e = -e
    print d > "'"$work"'/ideal.txt"; print e > "'"$work"'/due.txt" }' "$work/clocks.txt"
# Each beat's first clock (every 24th from the first) and the line message after it.
awk '$2 == "short" && $4 == "000000FC" { exit }
     $2 == "short" && $4 == "000000F8" { if (n++ % 24 == 0) { at = $1; want = 1 } next }
     want && $2 == "short" && substr($4, 5, 4) == "07B9" { print $1 - at; want = 0 }' "$logs/send.log" >"$work/beats.txt"
echo "  $(wc -l <"$work/clocks.txt") clocks, line period $period ms, beat $((lpb * period)) ms"
echo "  clock against the ideal grid:          $(percentiles <"$work/ideal.txt")"
echo "  clock against its whole-ms due time:   $(percentiles <"$work/due.txt")"
echo "  beat's clock to its line's first message: $(percentiles <"$work/beats.txt")"
[ "$logs" = "$work" ] || { mv "$logs/send.log" "$work/"; rmdir "$logs"; }

# follow RUN SECONDS FROM_BPM TO_BPM: the bench armed, then a clock from the
# sender ramping FROM_BPM to TO_BPM, Start first and Stop last.
follow() {
  local run=$1 seconds=$2 from=$3 to=$4 log
  prepare_timing_bench "$build" bench/playback/clock_timing_bench.exe "$work/$run" "0"
  printf 'input=0\r\nsendclock=0\r\nfollowclock=1\r\n' >"$work/$run/mtconfig.ini"
  log=$logs/$run.log
  export QZ_VMIDI_LOG=$log QZ_VMIDI_INJECT=$work/$run/inject.txt
  : >"$QZ_VMIDI_INJECT"
  (cd "$work/$run" && exec "${nice_run[@]}" wine clock_timing_bench.exe follow $((seconds + 30))) \
    >"$work/$run/phases.txt" 2>"$work/$run/wine.err" &
  local pid=$!
  for _ in $(seq 600); do grep -q '^ready' "$work/$run/phases.txt" && break; sleep 0.1; done
  python3 - "$QZ_VMIDI_INJECT" "$seconds" "$from" "$to" <<'PY'
import sys, time
path, seconds, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
out = open(path, "a", buffering=1)
t = time.perf_counter() + 0.2
def at(when):
    while True:
        left = when - time.perf_counter()
        if left <= 0: return
        if left > 0.002: time.sleep(left - 0.0015)
out.write("0 FA\n")
begin = t
while t - begin < seconds:
    at(t)
    out.write("0 F8\n")
    bpm = start + (end - start) * (t - begin) / seconds
    t += 60.0 / (bpm * 24)
at(t)
out.write("0 FC\n")
PY
  wait "$pid"
  grep '^done' "$work/$run/phases.txt" | sed 's/^/  /'
  # Line j (from 0) begins with clock 6 j at 4 lines per beat.
  # From the device's Start to its Stop: the channel resets before and after
  # carry the same controller.
  awk '$2 == "in-data" && $5 == "000000FA" { on = 1; next } $2 == "in-data" && $5 == "000000FC" { on = 0 }
       !on { next }
       $2 == "in-data" && $5 == "000000F8" { clock[n++] = $1; next }
       $2 == "short" && substr($4, 5, 4) == "07B9" { line[m++] = $1 }
       END { for (j = 0; j < m && 6 * j < n; ++j) print j, line[j] - clock[6 * j] }' "$log" >"$work/$run/lines.txt"
  [ "$logs" = "$work" ] || { mv "$log" "$work/$run/"; rmdir "$logs"; }
}

echo "== follow a steady 120 BPM clock for ${steady_seconds} s"
follow steady "$steady_seconds" 120 120
awk '$1 % 4 == 0 { print ($2 < 0 ? -$2 : $2) }' "$work/steady/lines.txt" >"$work/steady/beats.txt"
echo "  each beat's line after its clock: $(percentiles <"$work/steady/beats.txt")"
echo "  the last beat's line after its clock: $(awk '$1 % 4 == 0 { last = $2 } END { printf "%.3f ms", last }' "$work/steady/lines.txt")"
echo "== follow a clock from 120 to 140 BPM over ${ramp_seconds} s"
follow ramp "$ramp_seconds" 120 140
awk '{ print ($2 < 0 ? -$2 : $2) }' "$work/ramp/lines.txt" >"$work/ramp/all.txt"
echo "  every line after its clock: $(percentiles <"$work/ramp/all.txt")"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
