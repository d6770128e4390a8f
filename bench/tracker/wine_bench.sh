#!/usr/bin/env bash
# Quenzel.exe under Wine: start-up time to a ready window, side by side with
# Wine's own notepad.exe started the same way in the same run, and the peak
# memory of the tracker with a 10-track song at 10000 lines.
#   bench/tracker/wine_bench.sh [RUNS]
# Run from the project root after scripts/build.sh; prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
cd "$root"
# shellcheck source=../../scripts/wine-env.sh
source scripts/wine-env.sh
QZ_FORCE_XVFB=1 wine_env_start 1024x768
trap wine_env_stop EXIT
source tests/wine/lib.sh

work=$root/build/bench/wine
rm -rf "$work"
mkdir -p "$work/app"
build=$QZ_WINE_BUILD_DIR
cp -r "$build"/tracker/app/Quenzel.exe "$build"/tracker/app/readme.htm "$build"/tracker/app/skin \
  "$build"/tracker/app/drumbank.ini "$build"/tracker/app/instrubank.ini "$work/app/"
printf 'input=0\r\n' >"$work/app/mtconfig.ini"
cp "$build"/tools/vmidi/winmm.dll "$work/app/"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b"
export QZ_VMIDI_OUTPUTS="Virtual Synth" QZ_VMIDI_INPUTS="Virtual Keys"

now_ms() { date +%s%3N; }

# start_time TITLE_REGEX COMMAND... -> milliseconds until the window shows
start_time() {
  local title=$1
  shift
  local t0 pid ms
  t0=$(now_ms)
  ("$@") >/dev/null 2>&1 &
  pid=$!
  if wait_for_window "$title" 60 >/dev/null; then
    ms=$(($(now_ms) - t0))
  else
    ms=-1
  fi
  wineserver -k >/dev/null 2>&1
  wait "$pid" 2>/dev/null
  wineserver -p >/dev/null 2>&1
  echo "$ms"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Warm the prefix and the page cache once for both programs.
start_time '^Quenzel 2\.1$' bash -c "cd '$work/app' && exec wine Quenzel.exe" >/dev/null
start_time 'Notepad' wine notepad.exe >/dev/null

q=() n=()
for _ in $(seq "$runs"); do
  q+=("$(start_time '^Quenzel 2\.1$' bash -c "cd '$work/app' && exec wine Quenzel.exe")")
  n+=("$(start_time 'Notepad' wine notepad.exe)")
done
qm=$(printf '%s\n' "${q[@]}" | median)
nm=$(printf '%s\n' "${n[@]}" | median)
echo "start-up to a ready window, median of $runs (ms):"
echo "  Quenzel.exe  $qm   (${q[*]})"
echo "  notepad.exe  $nm   (${n[*]})"
awk -v a="$qm" -v b="$nm" 'BEGIN { if (b > 0) printf "  ratio Quenzel / notepad: %.2f\n", a / b }'

# Peak memory at 10 tracks x 10000 lines: add the tracks from the menu and
# type the length, as a user does.
(cd "$work/app" && exec wine Quenzel.exe) >/dev/null 2>&1 &
main=$(wait_for_window '^Quenzel 2\.1$' 60) || { echo "no window"; exit 0; }
sleep 1
for _ in $(seq 9); do keys "$main" alt+t Return; done
pid=$(pgrep -f 'Quenzel.exe' | while read -r p; do
  [ "$(tr '\0' ' ' </proc/"$p"/cmdline | grep -c 'Quenzel.exe')" -gt 0 ] && grep -q VmHWM /proc/"$p"/status && echo "$p"
done | tail -n 1)
rss_before=$(awk '/VmHWM/ {print $2}' /proc/"$pid"/status)
eval "$(xdotool getwindowgeometry --shell "$main")"
# The length field at client (954, 54); Wine's own frame (no window manager)
# puts the client area 3 pixels right of and 42 below the window's corner.
xdotool mousemove $((X + 3 + 954 + 12)) $((Y + 42 + 54 + 9)) click 1 2>/dev/null
sleep 0.3
xdotool key --window "$main" End BackSpace BackSpace BackSpace BackSpace BackSpace 2>/dev/null
xdotool type --window "$main" --delay 80 10000 2>/dev/null
xdotool key --window "$main" Return 2>/dev/null
sleep 4
shot "$work/10x10000.png"
echo "peak memory of Quenzel.exe at 10 tracks x 64 lines: $rss_before kB"
echo "peak memory of Quenzel.exe (10 tracks, 10000 lines): $(awk '/VmHWM/ {print $2, $3}' /proc/"$pid"/status)"
echo "resident now: $(awk '/VmRSS/ {print $2, $3}' /proc/"$pid"/status)"
keys "$main" alt+f Up Return
sleep 1
