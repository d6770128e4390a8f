#!/usr/bin/env bash
# Playback timing of a light song measured from outside the program: the
# virtual MIDI device stamps every message in microseconds, and each line's
# message is compared with its due time on the fixed grid of line times
# (line_timing_bench.exe: one track, Volume lane, 25 ms lines, 1200 lines).
# Prints the lateness (p50, p99, max), the lines more than 1 and 2 ms late,
# and the CPU time, for the main window shown and, as a reference without
# any painting, hidden; "loop" plays lines 1 to 8 over and over for as many
# lines and sets the lateness of the wraps (each pass's first line) beside
# that of the other lines.
#   bench/playback/line_timing.sh [BUILD_DIR] [ROUNDS] [MODES]
# MODES: "shown hidden loop" unless given. QZ_BENCH_NICE=-10 runs the program,
# and the wineserver and Xvfb this script started, at that niceness: on a
# machine busy with other work the figures then show the program rather
# than the scheduler. Prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${2:-2}
modes=${3:-shown hidden loop}
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
QZ_FORCE_XVFB=1 wine_env_start 1024x768 || exit 1
trap wine_env_stop EXIT
build=$(realpath -m "${1:-$QZ_WINE_BUILD_DIR}")

work=$build/bench/playback/line-timing
# shellcheck source=../common/timing_bench.sh
source "$root/bench/common/timing_bench.sh"
prepare_timing_bench "$build" bench/playback/line_timing_bench.exe "$work" ""
export QZ_VMIDI_OUTPUTS="Virtual Synth"
export QZ_VMIDI_INPUTS="none"

# shellcheck source=../common/niceness.sh
source "$root/bench/common/niceness.sh"
bench_niceness
for mode in $modes; do
  log=$logs/midi-$mode.log
  export QZ_VMIDI_LOG=$log
  (cd "$work" && "${nice_run[@]}" wine line_timing_bench.exe "$rounds" "$mode") >"$work/phases-$mode.txt" 2>"$work/wine-$mode.err"
  awk -v phases="$work/phases-$mode.txt" -v mode="$mode" '
    BEGIN {
      n = 0
      while ((getline line < phases) > 0) {
        split(line, f, " ")
        if (f[1] != "phase") continue
        ++n; origin[n] = f[4]; period[n] = f[6]; cpu += f[8]; wall += f[10]
        loopLate += f[12]; longWait += f[14]; shortSleep += f[16]; catchUp += f[18]; passage = f[20] + 0
      }
    }
    function sort(v, n,    a, b, x) {
      # insertion sort is enough for a few thousand values
      for (a = 2; a <= n; ++a) {
        x = v[a]
        for (b = a - 1; b >= 1 && v[b] > x; --b) v[b + 1] = v[b]
        v[b + 1] = x
      }
    }
    $2 == "period-begin" { ++p; k = 0; on = 1; next }
    on && $2 == "short" && $4 == "000078B0" { on = 0; next }
    on && $2 == "short" {
      ++k
      late = $1 - (origin[p] + period[p] * k)
      lat[++m] = late
      if (passage > 0 && k > 1 && (k - 1) % passage == 0) wrapLat[++wraps] = late; else if (passage > 0) otherLat[++others] = late
      if (late > 0.5) ++overHalf
      if (late > 1) ++over1
      if (late > 2) { ++over2; worst = worst " " p ":" k "=" sprintf("%.2f", late) }
    }
    END {
      sort(lat, m)
      printf "%-6s lines %5d  lateness p50 %.3f ms  p99 %.3f ms  max %.3f ms  min %.3f ms  over 0.5 ms %d  over 1 ms %d  over 2 ms %d  CPU %.0f ms of %.0f ms wall (%.1f %%)\n",
        mode, m, lat[int(m * 0.50 + 0.5)], lat[int(m * 0.99 + 0.5)], lat[m], lat[1], overHalf, over1, over2, cpu, wall, 100 * cpu / wall
      printf "       lines over 1 ms as the loop saw them: %d; what ran past their due time: a wait on window messages %d, a short sleep %d, an earlier late line %d\n",
        loopLate, longWait, shortSleep, catchUp
      if (over2) print "       lines over 2 ms (round:line=ms):" worst
      if (wraps) {
        sort(wrapLat, wraps)
        sort(otherLat, others)
        printf "       wraps %d  lateness p50 %.3f ms  p99 %.3f ms  max %.3f ms;  other lines %d  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n",
          wraps, wrapLat[int(wraps * 0.50 + 0.5)], wrapLat[int(wraps * 0.99 + 0.5)], wrapLat[wraps],
          others, otherLat[int(others * 0.50 + 0.5)], otherLat[int(others * 0.99 + 0.5)], otherLat[others]
      }
    }' "$log"
  [ "$logs" = "$work" ] || mv "$log" "$work/"
done
[ "$logs" = "$work" ] || rmdir "$logs"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
