#!/usr/bin/env bash
# The time from a note arriving on the virtual MIDI input to the same note
# leaving on the output, under Wine: the virtual device stamps both in
# microseconds. Notes come every 20 to 50 ms while the tracker listens, then
# while it records in realtime a ten-track song at 25 ms lines, then during
# a second such recording whose loop is held for 40 ms every 100 ms.
# For both recordings also the placement error: how far the time the device
# delivered a note lies outside the period of the line it was recorded on
# (0 when inside; the recording's first line takes what came before it).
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
grep -v '^phase\|^begin\|^ready\|^done\|^grid\|^note' "$work/phases.txt"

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

# Placement: each recorded note ("note PHASE LINE VVKKSS") found again by
# its velocity and key among the delivered ones, beside the period of its
# line on the recording's grid ("grid PHASE begins T period P first F":
# line F + k runs from T + k P for P).
awk -v phases="$work/phases.txt" '
  BEGIN {
    while ((getline line < phases) > 0) {
      split(line, f, " ")
      if (f[1] == "phase") { from[f[2]] = f[4]; to[f[2]] = f[6] }
      if (f[1] == "grid") { grids[++ng] = f[2]; start[f[2]] = f[4]; period[f[2]] = f[6]; first[f[2]] = f[8] }
      if (f[1] == "note") { ++nn; notePhase[nn] = f[2]; noteLine[nn] = f[3]; noteKey[nn] = substr(f[4], 1, 4) }
    }
  }
  $2 == "in-data" { delivered[substr($5, 3, 4)] = $1; inData[++nd] = $1 }
  END {
    for (g = 1; g <= ng; ++g) {
      name = grids[g]
      played = 0
      for (d = 1; d <= nd; ++d) if (inData[d] >= from[name] && inData[d] < to[name]) ++played
      c = 0
      for (n = 1; n <= nn; ++n) {
        if (notePhase[n] != name || !(noteKey[n] in delivered)) continue
        t = delivered[noteKey[n]]
        k = noteLine[n] - first[name]
        lo = start[name] + k * period[name]
        hi = lo + period[name]
        e = 0
        if (k > 0 && t < lo) e = lo - t
        if (t >= hi) e = t - hi
        err[++c] = e
      }
      for (a = 2; a <= c; ++a) {
        v = err[a]
        for (b = a - 1; b >= 1 && err[b] > v; --b) err[b + 1] = err[b]
        err[b + 1] = v
      }
      over1 = 0
      for (a = 1; a <= c; ++a) if (err[a] > 1) ++over1
      printf "%-10s placed %4d of %4d played  input to line error p50 %.3f ms  p99 %.3f ms  max %.3f ms  over 1 ms %d\n",
        name, c, played, err[int(c * 0.50 + 0.5)], err[int(c * 0.99 + 0.5)], err[c], over1
    }
  }' "$QZ_VMIDI_LOG"
if [ "$logs" != "$work" ]; then
  mv "$QZ_VMIDI_LOG" "$work/"
  rmdir "$logs"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
