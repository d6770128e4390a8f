#!/usr/bin/env bash
# What opening the largest song adds to Quenzel.exe's start-up under Wine:
# `Quenzel.exe big.qzn` (10 tracks, 10000 lines, every note column and lane
# in use, as files_bench writes it) beside an empty `Quenzel.exe`, started
# the same way in the same run, in turns. Each start is timed from the launch
# to an idle main window: the window shows, the device log holds the start-up's
# last message (for the song: the last track's sound, which ends the open), and
# the process has used no CPU for half a second; the time is that of the last
# CPU tick it used. Also the peak memory (VmHWM) of the Quenzel.exe process
# once idle. Medians of RUNS starts of each.
#   bench/tracker/open_startup.sh [RUNS]
# Run from the project root after scripts/build.sh (the native files_bench
# writes the song; without it, the Windows one under Wine); prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
cd "$root"
# shellcheck source=../../scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start 1024x768 || exit 0
trap wine_env_stop EXIT
source tests/wine/lib.sh

build=$QZ_WINE_BUILD_DIR
if [ ! -f "$build/tracker/app/Quenzel.exe" ]; then
  echo "no $build/tracker/app/Quenzel.exe: build the Windows programs first (scripts/build.sh)"
  exit 0
fi
work=$root/build/bench/open-startup
rm -rf "$work"
mkdir -p "$work"
if [ -x build/native/bench/files/files_bench ]; then
  build/native/bench/files/files_bench "$work" --keep >/dev/null
elif [ -f "$build/bench/files/files_bench.exe" ]; then
  wine "$build/bench/files/files_bench.exe" "$(winepath -w "$work")" --keep >/dev/null 2>&1
fi
if [ ! -f "$work/quenzel-bench.qzn" ]; then
  echo "no song written: build files_bench first (scripts/build.sh)"
  exit 0
fi

app=$work/app
install_tracker "$build/tracker/app" "$build/tools/vmidi/winmm.dll" "$app"
printf 'input=0\r\n' >"$app/mtconfig.ini"
mv "$work/quenzel-bench.qzn" "$app/big.qzn"
export QZ_VMIDI_OUTPUTS="Virtual Synth" QZ_VMIDI_INPUTS="Virtual Keys" QZ_VMIDI_LOG=$work/midi.log

# The last message of an empty start-up (the last XG effect type of the device
# set-up), and of the open (track 10 plays on channel 8: its released key 48).
startup_done=' F0 43 10 4C 02 01 40 05 00 F7$'
open_done=' 00003098$'

now_ms() { date +%s%3N; }

# The Wine process that runs our Quenzel.exe: Wine gives it the program's
# command line once it runs it (before that it is the launcher's), and it
# works in our folder (other Wine runs on the machine may run theirs).
quenzel_pid() {
  local p
  for p in $(pgrep -f 'Quenzel\.exe'); do
    [ "$(readlink /proc/"$p"/cwd 2>/dev/null)" = "$app" ] || continue
    [ "$(tr '\0' '\n' </proc/"$p"/cmdline 2>/dev/null | head -n 1)" = Quenzel.exe ] && echo "$p"
  done | tail -n 1
}

cpu_ticks() { awk '{print $14 + $15}' /proc/"$1"/stat 2>/dev/null; }

# start_once LAST_MESSAGE [ARGUMENT...] -> "MILLISECONDS PEAK_KB", or "-1 -1"
# when the program did not reach an idle window within 60 seconds.
start_once() {
  local last=$1
  shift
  : >"$QZ_VMIDI_LOG"
  local t0 pid="" ticks seen=-1 busy_at quiet_since result="-1 -1"
  t0=$(now_ms)
  (cd "$app" && exec wine Quenzel.exe "$@") >/dev/null 2>&1 &
  local launcher=$!
  busy_at=$t0
  quiet_since=$t0
  while [ $(($(now_ms) - t0)) -lt 60000 ]; do
    sleep 0.02
    [ -n "$pid" ] || pid=$(quenzel_pid)
    [ -n "$pid" ] || continue
    ticks=$(cpu_ticks "$pid")
    [ -n "$ticks" ] || break
    if [ "$ticks" != "$seen" ]; then
      seen=$ticks
      busy_at=$(now_ms)
      quiet_since=$busy_at
      continue
    fi
    [ $(($(now_ms) - quiet_since)) -ge 500 ] || continue
    grep -Eq -- "$last" "$QZ_VMIDI_LOG" 2>/dev/null || continue
    xdotool search --onlyvisible --name '^Quenzel 2\.1' >/dev/null 2>&1 || continue
    result="$((busy_at - t0)) $(awk '/VmHWM/ {print $2}' /proc/"$pid"/status)"
    break
  done
  # Only the program ends: the wineserver and Wine's own processes stay, so
  # that every start finds them running, as a user's second start does.
  kill "${pid:-$launcher}" "$launcher" 2>/dev/null
  wait "$launcher" 2>/dev/null
  [ -z "$pid" ] || wait_gone "$pid" 10 || kill -9 "$pid" 2>/dev/null
  echo "$result"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Warm the prefix and the page cache once for both.
start_once "$startup_done" >/dev/null
start_once "$open_done" big.qzn >/dev/null

empty_ms=() empty_kb=() song_ms=() song_kb=()
for _ in $(seq "$runs"); do
  read -r ms kb < <(start_once "$startup_done")
  empty_ms+=("$ms") empty_kb+=("$kb")
  read -r ms kb < <(start_once "$open_done" big.qzn)
  song_ms+=("$ms") song_kb+=("$kb")
done
em=$(printf '%s\n' "${empty_ms[@]}" | median)
sm=$(printf '%s\n' "${song_ms[@]}" | median)
ek=$(printf '%s\n' "${empty_kb[@]}" | median)
sk=$(printf '%s\n' "${song_kb[@]}" | median)
echo "Quenzel.exe under Wine ($QZ_WINE_BUILD), launch to an idle main window, median of $runs:"
echo "  empty start:         $em ms, peak memory $ek kB   (${empty_ms[*]} ms; ${empty_kb[*]} kB)"
echo "  with big.qzn:        $sm ms, peak memory $sk kB   (${song_ms[*]} ms; ${song_kb[*]} kB)"
awk -v a="$sm" -v b="$em" -v c="$sk" -v d="$ek" \
  'BEGIN { printf "  what the song adds: %.2f s, %.1f MB\n", (a - b) / 1000, (c - d) / 1024 }'
