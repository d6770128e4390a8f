#!/usr/bin/env bash
# The song file benchmark (files_bench.cpp) built for Windows and run under
# Wine: save and open of the largest song beside plain file calls, in Wine's
# file system and C runtime. Then Quenzel.exe itself opens that song named on
# its command line: the time from the end of its start-up (the last effect
# type of the device set-up) to the end of the open (the last track's sound
# sent), read from the virtual MIDI device's log.
#   bench/files/wine_bench.sh
# Run from the project root after scripts/build.sh; prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
# shellcheck source=../../scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start 1024x768 || exit 0
trap wine_env_stop EXIT

bench=$QZ_WINE_BUILD_DIR/bench/files/files_bench.exe
if [ ! -f "$bench" ]; then
  echo "no $bench: build the Windows programs first (scripts/build.sh)"
  exit 0
fi
work=$root/build/bench/files-wine
rm -rf "$work"
mkdir -p "$work"
echo "under Wine ($QZ_WINE_BUILD):"
wine "$bench" "$(winepath -w "$work")" --keep 2>/dev/null
song=$work/quenzel-bench.qzn
[ -f "$song" ] || exit 0

source tests/wine/lib.sh
app=$work/app
install_tracker "$QZ_WINE_BUILD_DIR/tracker/app" "$QZ_WINE_BUILD_DIR/tools/vmidi/winmm.dll" "$app"
printf 'input=0\r\n' >"$app/mtconfig.ini"
mv "$song" "$app/big.qzn"
export QZ_VMIDI_OUTPUTS="Virtual Synth" QZ_VMIDI_INPUTS="Virtual Keys" QZ_VMIDI_LOG=$work/midi.log
opens=()
for _ in 1 2 3; do
  : >"$QZ_VMIDI_LOG"
  (cd "$app" && exec wine Quenzel.exe big.qzn) >/dev/null 2>&1 &
  pid=$!
  # Track 10 plays on channel 8: its released key 48 ends the open.
  wait_for_line "$QZ_VMIDI_LOG" ' 00003098$' 60
  started=$(grep -m1 ' F0 43 10 4C 02 01 40 05 00 F7' "$QZ_VMIDI_LOG" | awk '{print $1}')
  opened=$(grep ' 00003098$' "$QZ_VMIDI_LOG" | tail -n 1 | awk '{print $1}')
  [ -n "$started" ] && [ -n "$opened" ] && opens+=($((opened - started)))
  kill "$pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  wait "$pid" 2>/dev/null
  wineserver -p >/dev/null 2>&1
done
echo "Quenzel.exe opening it from its command line (ms): ${opens[*]}"
