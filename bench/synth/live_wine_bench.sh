#!/usr/bin/env bash
# The built-in synthesizer playing the example song live under Wine with
# FluidR3 GM: the processor time Quenzel.exe takes while it plays, as a share
# of one core, beside the same time idle. The virtual MIDI device offers no
# MIDI output (so the synthesizer is in use from the start) and a wave
# output that plays in real time into nothing.
#   bench/synth/live_wine_bench.sh [BUILD_DIR] [SOUNDFONT] [SECONDS]
# Run from anywhere after building the Windows targets; prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
QZ_FORCE_XVFB=1 wine_env_start 1024x768 || exit 1
trap wine_env_stop EXIT
build=$(realpath -m "${1:-$QZ_WINE_BUILD_DIR}")
soundfont=${2:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
seconds=${3:-20}
# shellcheck source=../../tests/wine/lib.sh
source "$root/tests/wine/lib.sh"
[ -f "$soundfont" ] || { echo "$soundfont: not found, nothing measured"; exit 0; }

work=$build/bench/synth/live-run
rm -rf "$work"
install_tracker "$build/tracker/app" "$build/tools/vmidi/winmm.dll" "$work/app"
cp "$root/tracker/data/example.qzn" "$work/app/"
ln -sf "$soundfont" "$work/app/soundfont.sf2"
printf 'input=0\r\n' >"$work/app/mtconfig.ini"
export QZ_VMIDI_OUTPUTS=none QZ_VMIDI_INPUTS="Virtual Keys" QZ_VMIDI_LOG=$work/midi.log
fresh_wineserver
start_tracker example.qzn
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  echo "no window: $(cat "$work/wine.out")"
  exit 0
fi
sleep 3
if xdotool search --onlyvisible --name '^(Error|error|Quenzel)$' >/dev/null 2>&1; then
  echo "a message box at start-up (the sound font or the sound output): nothing measured"
  import -window root "$work/message.png" 2>/dev/null
  kill "$tracker_pid" 2>/dev/null
  exit 0
fi
# Ours among the programs of that name (other runs may have theirs): the one
# started in our folder.
pid=""
for candidate in $(pgrep -f 'Quenzel\.exe'); do
  [ "$(readlink "/proc/$candidate/cwd")" = "$work/app" ] && pid=$candidate
done
[ -n "$pid" ] || { echo "Quenzel.exe not found"; exit 0; }
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
share() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$hz" 'BEGIN { printf "%.1f %%", (b - a) / hz / s * 100 }'; }

idle0=$(ticks)
sleep "$seconds"
idle1=$(ticks)
keys "$main" ctrl
sleep 1
play0=$(ticks)
sleep "$seconds"
play1=$(ticks)
echo "Quenzel.exe under Wine, built-in synthesizer, $(basename "$soundfont"), $seconds s each:"
echo "  idle with the sound output running: $(share "$idle0" "$idle1" "$seconds") of a core"
echo "  playing the example song:            $(share "$play0" "$play1" "$seconds") of a core"
grep -c wave-gap "$QZ_VMIDI_LOG" | xargs echo "  blocks the output waited for (gaps):"
kill "$tracker_pid" 2>/dev/null
wineserver -k >/dev/null 2>&1
