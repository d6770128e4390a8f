#!/usr/bin/env bash
# The play loop under Wine with the virtual MIDI device: lateness of each
# line's first message against the fixed grid of line times (p50, p99, max)
# and the process's CPU time, for Quenzel's loop and, in the same run, for a
# busy-polling loop that yields and reads the clock without ever sleeping.
#   bench/playback/wine_bench.sh [BUILD_DIR] [ROUNDS]
# Run from anywhere after building the Windows targets; prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${2:-2}
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
QZ_FORCE_XVFB=1 wine_env_start 1024x768 || exit 1
trap wine_env_stop EXIT
build=$(realpath -m "${1:-$QZ_WINE_BUILD_DIR}")

work=$build/bench/playback/run
rm -rf "$work"
mkdir -p "$work"
cp "$build/bench/playback/playback_wine_bench.exe" "$build/tools/vmidi/winmm.dll" \
  "$build/tracker/app/drumbank.ini" "$build/tracker/app/instrubank.ini" "$work/"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b"
export QZ_VMIDI_OUTPUTS="Virtual Synth"
export QZ_VMIDI_LOG=$work/midi.log

(cd "$work" && wine playback_wine_bench.exe "$rounds") >"$work/phases.txt" 2>"$work/wine.err"
cat "$work/phases.txt"

# Lines of each phase: from its period-begin to the stop sequence's first
# All Sound Off; every line sends the same number of messages.
awk -v phases="$work/phases.txt" '
  BEGIN {
    n = 0
    while ((getline line < phases) > 0) {
      split(line, f, " ")
      if (f[1] != "phase") continue
      ++n; name[n] = f[2]; origin[n] = f[4]; period[n] = f[6]; cpu[n] = f[8]; wall[n] = f[10]
    }
  }
  $2 == "period-begin" { ++p; idx = 0; on = 1; next }
  on && $2 == "short" && $4 == "000078B0" { on = 0; count[p] = idx; next }
  on && $2 == "short" { t[p, idx++] = $1 }
  END {
    for (i = 1; i <= p; ++i) {
      per = count[i] / 400
      for (k = 0; k < 400; ++k) {
        late = t[i, k * per] - (origin[i] + period[i] * (k + 1))
        kind = name[i]
        lat[kind, ++m[kind]] = late
      }
      cpuSum[name[i]] += cpu[i]; wallSum[name[i]] += wall[i]
    }
    for (kind in m) {
      # insertion sort is enough for a few thousand values
      for (a = 2; a <= m[kind]; ++a) {
        v = lat[kind, a]
        for (b = a - 1; b >= 1 && lat[kind, b] > v; --b) lat[kind, b + 1] = lat[kind, b]
        lat[kind, b + 1] = v
      }
      c = m[kind]
      printf "%-8s lines %5d  lateness p50 %3d ms  p99 %3d ms  max %3d ms  min %3d ms  CPU %6.0f ms of %6.0f ms wall (%.1f %%)\n",
        kind, c, lat[kind, int(c * 0.50 + 0.5)], lat[kind, int(c * 0.99 + 0.5)], lat[kind, c], lat[kind, 1],
        cpuSum[kind], wallSum[kind], 100 * cpuSum[kind] / wallSum[kind]
    }
  }' "$work/midi.log"
