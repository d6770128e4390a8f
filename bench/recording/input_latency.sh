#!/usr/bin/env bash
# The time from a note arriving on the virtual MIDI input to the same note
# leaving on the output, under Wine: the virtual device stamps both in
# microseconds. Notes come every 20 to 50 ms while the tracker listens, then
# while it records in realtime a ten-track song at 25 ms lines.
#   bench/recording/input_latency.sh [BUILD_DIR] [SECONDS_PER_PHASE]
# QZ_BENCH_NICE=-10 runs the program, and the wineserver and Xvfb this
# script started, at that niceness (see bench/playback/line_timing.sh).
# Prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${2:-15}
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
QZ_FORCE_XVFB=1 wine_env_start 1024x768 || exit 1
trap wine_env_stop EXIT
build=$(realpath -m "${1:-$QZ_WINE_BUILD_DIR}")

work=$build/bench/recording/input-latency
# shellcheck source=../common/timing_bench.sh
source "$root/bench/common/timing_bench.sh"
prepare_timing_bench "$build" bench/recording/input_latency_bench.exe "$work" "0"
export QZ_VMIDI_OUTPUTS="Virtual Synth"
export QZ_VMIDI_INPUTS="Virtual Keys"
export QZ_VMIDI_LOG=$logs/midi.log
export QZ_VMIDI_INJECT=$work/inject.txt
: >"$QZ_VMIDI_INJECT"

# shellcheck source=../common/niceness.sh
source "$root/bench/common/niceness.sh"
bench_niceness

(cd "$work" && exec "${nice_run[@]}" wine input_latency_bench.exe "$seconds") >"$work/phases.txt" 2>"$work/wine.err" &
bench_pid=$!
for _ in $(seq 600); do grep -q '^ready' "$work/phases.txt" && break; sleep 0.1; done

# Note-ons on channel 0 with a key and velocity of their own, so each one
# can be found again on the way out (on the drum track's channel 9).
# Only while a phase runs: what is played while the song is set up between
# them would wait in the queue.
n=0
while kill -0 "$bench_pid" 2>/dev/null && ! grep -q '^done' "$work/phases.txt"; do
  if [ "$(grep -c '^begin' "$work/phases.txt")" -gt "$(grep -c '^phase' "$work/phases.txt")" ]; then
    key=$((0x24 + n % 60))
    velocity=$((0x40 + (n / 60) % 63))
    printf '0 %02X%02X90\n' "$velocity" "$key" >>"$QZ_VMIDI_INJECT"
    n=$((n + 1))
  fi
  sleep "0.0$((20 + RANDOM % 30))"
done
wait "$bench_pid"
grep -v '^phase\|^begin\|^ready\|^done' "$work/phases.txt"

awk -v phases="$work/phases.txt" '
  BEGIN {
    while ((getline line < phases) > 0) {
      split(line, f, " ")
      if (f[1] == "phase") { ++np; name[np] = f[2]; from[np] = f[4]; to[np] = f[6] }
    }
  }
  $2 == "in-data" { pending[substr($5, 3, 4)] = $1; next }
  $2 == "short" {
    m = $4
    if (substr(m, 7, 2) != "99") next
    k = substr(m, 3, 4)
    if (!(k in pending)) next
    t = pending[k]; delete pending[k]
    for (p = 1; p <= np; ++p) {
      if (t >= from[p] && t < to[p]) { lat[p, ++count[p]] = $1 - t; break }
    }
  }
  END {
    for (p = 1; p <= np; ++p) {
      c = count[p]
      for (a = 2; a <= c; ++a) {
        v = lat[p, a]
        for (b = a - 1; b >= 1 && lat[p, b] > v; --b) lat[p, b + 1] = lat[p, b]
        lat[p, b + 1] = v
      }
      over1 = 0; over2 = 0
      for (a = 1; a <= c; ++a) { if (lat[p, a] > 1) ++over1; if (lat[p, a] > 2) ++over2 }
      printf "%-10s notes %5d  in to out p50 %.3f ms  p99 %.3f ms  max %.3f ms  over 1 ms %d  over 2 ms %d\n",
        name[p], c, lat[p, int(c * 0.50 + 0.5)], lat[p, int(c * 0.99 + 0.5)], lat[p, c], over1, over2
    }
  }' "$QZ_VMIDI_LOG"
if [ "$logs" != "$work" ]; then
  mv "$QZ_VMIDI_LOG" "$work/"
  rmdir "$logs"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
