#!/usr/bin/env bash
# Opening the instrument dialog with its full table under Wine: the
# time from the click on the "Instrument" start value cell to a ready dialog,
# for the first opening of a run (the dialog's windows are created) and for
# later openings (shown again), as the median over several runs.
#   bench/instruments/wine_bench.sh [BUILD_DIR] [RUNS]
# Run from anywhere after building the Windows targets; prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${2:-5}
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
QZ_FORCE_XVFB=1 wine_env_start 1024x768 || exit 1
trap wine_env_stop EXIT
build=$(realpath -m "${1:-$QZ_WINE_BUILD_DIR}")
# shellcheck source=../common/niceness.sh
source "$root/bench/common/niceness.sh"
bench_niceness

exe=$build/bench/instruments/instrument_dialog_bench.exe
if [ ! -f "$exe" ]; then
  echo "no $exe: build the Windows programs first (scripts/build.sh)"
  exit 0
fi
work=$build/bench/instruments/run
rm -rf "$work"
mkdir -p "$work"
cp "$exe" "$build/tools/vmidi/winmm.dll" "$build/tracker/app/drumbank.ini" "$build/tracker/app/instrubank.ini" \
  "$work/"
cp -r "$build/tracker/app/skin" "$work/"
printf 'input=0\r\n' >"$work/mtconfig.ini"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b"
export QZ_VMIDI_OUTPUTS="Virtual Synth" QZ_VMIDI_INPUTS="Virtual Keys" QZ_VMIDI_LOG=$work/midi.log

: >"$work/times.txt"
for run in $(seq "$runs"); do
  (cd "$work" && "${nice_run[@]}" wine instrument_dialog_bench.exe 5) >"$work/run$run.txt" 2>"$work/wine$run.err"
  cat "$work/run$run.txt" >>"$work/times.txt"
done
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.1f ms (%d openings, max %.1f ms)", v[int((NR + 1) / 2)], NR, v[NR]; else printf "no figures" }'; }
echo "Instrument dialog ready under Wine ($QZ_WINE_BUILD), $runs runs:"
echo "  first opening:  $(awk '$2 == 1 { print $4 }' "$work/times.txt" | median)"
echo "  later openings: $(awk '$2 > 1 { print $4 }' "$work/times.txt" | median)"
