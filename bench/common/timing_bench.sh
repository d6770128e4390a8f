# Sourced by the Wine benchmarks that time MIDI messages in microseconds
# (bench/playback/line_timing.sh, bench/recording/input_latency.sh), after
# wine_env_start.
# prepare_timing_bench BUILD PROGRAM WORK INPUT: the benchmark program
# BUILD/PROGRAM in a fresh folder WORK with the virtual MIDI device, the skin
# and the bank files, and an mtconfig.ini saying "input=INPUT". The program
# runs unmanaged on a fresh wineserver, the device stamps in microseconds,
# and `logs` names a folder in memory for the device's log (WORK where there
# is none): a file system that holds a write back now and then would show
# as a late message, since the device writes on the program's thread.
prepare_timing_bench() {
  local build=$1 program=$2 work=$3 input=$4
  rm -rf "$work"
  mkdir -p "$work"
  cp -r "$build/$program" "$build/tools/vmidi/winmm.dll" "$build/tracker/app/skin" \
    "$build/tracker/app/drumbank.ini" "$build/tracker/app/instrubank.ini" "$work/"
  printf 'input=%s\r\n' "$input" >"$work/mtconfig.ini"
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b"
  # No window manager on our Xvfb: Wine must not wait for one whenever a
  # window is shown or hidden (the count-in window would hold the loop).
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$program")\\X11 Driver" /v Managed /d N /f \
    >/dev/null 2>&1
  # A wineserver whose registry changed saves it half a minute later and
  # answers no one meanwhile: start a fresh one with nothing left to save.
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  wineserver -p </dev/null >/dev/null 2>&1
  export QZ_VMIDI_STAMPS=us
  logs=$work
  [ -d /dev/shm ] && logs=$(mktemp -d "/dev/shm/qz-$(basename "$work").XXXXXX")
}
