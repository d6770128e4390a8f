#!/usr/bin/env bash
# Quenzel.exe under Wine: the main window's caption shows the program's
# 16-pixel picture (its small class icon), and the program file holds two
# icons, the program's first and the song file's second, each at 16, 32 and
# 48 pixels.
#   icons_test.sh PROGRAM_DIR VMIDI_DLL ICONPROBE ICON_DIR WORK_DIR
# Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh).
set -uo pipefail
program_dir=$1
vmidi_dll=$2
probe=$3
icons=$4
work=$(realpath -m "$5")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

fresh_tracker "$program_dir" "$vmidi_dll" "$work"
cp "$probe" "$work/iconprobe.exe"
program_ico=$(winepath -w "$icons/quenzel.ico" 2>/dev/null)
song_ico=$(winepath -w "$icons/song.ico" 2>/dev/null)
exe=$(winepath -w "$work/app/Quenzel.exe" 2>/dev/null)

# probe WHAT ARGS...: the probe's verdict, passed or failed as it says.
probe() {
  local what=$1 out
  shift
  if out=$(wine "$work/iconprobe.exe" "$@" 2>/dev/null | tr -d '\r'); then
    pass "$what ($(echo "$out" | paste -sd ';'))"
  else
    fail "$what: $(echo "$out" | paste -sd ';')"
  fi
}

count=$(wine "$work/iconprobe.exe" count "$exe" 2>/dev/null | tr -d '\r')
[ "$count" = 2 ] && pass "Quenzel.exe holds two icons" || fail "Quenzel.exe holds ${count:-no} icons, not 2"
probe "the first icon of Quenzel.exe is the program's" file "$exe" 0 "$program_ico"
probe "the second icon of Quenzel.exe is the song file's" file "$exe" 1 "$song_ico"

start_tracker
if ! main=$(wait_for_window '^Quenzel 2\.1$' 60); then
  fail "no window titled \"Quenzel 2.1\""
  cat "$work/wine.out"
  exit 1
fi
sleep 1
probe "the main window shows the program's icon in its caption" caption "Quenzel 2.1" "$program_ico"
shot "$work/window.png"
quit_tracker "$main"
[ "$quit_code" = 0 ] && pass "Quenzel.exe ends with code 0" || fail "exit code $quit_code"
exit "$status"
