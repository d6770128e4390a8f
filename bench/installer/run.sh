#!/usr/bin/env bash
# Benchmark of the installer against an NSIS installer carrying the same
# files with zlib in one solid block: packing time, stub size and install
# time under Wine, side by side in one run. Prints figures; never fails on them.
#   QZ_SETUP_STUB, QZ_PACKER, QZ_UNINSTALLER, QZ_RELEASE_SETUP, QZ_BENCH_TOOLS, QZ_WORK come from CMake
#   (target bench_installer); QZ_BENCH_RUNS sets the install runs (5).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=${QZ_BENCH_RUNS:-5}
work=$QZ_WORK
mkdir -p "$work"

# shellcheck source=../../scripts/wine-env.sh
source "$here/../../scripts/wine-env.sh"
wine_select
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEPREFIX=$work/prefix HOME=$work/home
mkdir -p "$HOME"
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  n=61
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=":$n"
  sleep 1
fi
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

payload=$work/payload
rm -rf "$payload"
python3 "$here/make_payload.py" "$payload"
cp "$QZ_UNINSTALLER" "$payload/PLUnInst.exe"
file_count=$(find "$payload" -type f ! -name PLUnInst.exe | wc -l)
payload_bytes=$(find "$payload" -type f ! -name PLUnInst.exe -printf '%s\n' | awk '{s += $1} END {print s}')

# Our package: the shipped package's shape, no wizard pages.
{
  printf 'product = Quenzel Bench\nversion = 2.1\nprogram-file = Quenzel.exe\nuninstaller = %s\n' \
    "$payload/PLUnInst.exe"
  for file in "$payload"/program/*; do printf '[file]\nsource = %s\n' "$file"; done
  for file in "$payload"/help/*; do printf '[file]\nsource = %s\nfolder = help\n' "$file"; done
  for file in "$payload"/skin/*; do printf '[file]\nsource = %s\nfolder = skin\n' "$file"; done
  for file in "$payload"/system/*; do
    printf '[file]\nsource = %s\ndestination = system\nversion = 6.0.0.1\nreplace-at-restart = yes\n' "$file"
  done
} >"$work/bench.qzm"

# The same files for NSIS: zlib, one solid block, the same folders, and an
# uninstaller of its own as ours writes one.
payload_windows="Z:${payload//\//\\}"
cat >"$work/bench.nsi" <<NSI
Name "Quenzel Bench"
OutFile "$work/nsis-setup.exe"
SetCompressor /SOLID zlib
InstallDir "\$PROGRAMFILES\\Quenzel Bench NSIS"
RequestExecutionLevel admin
Section
  SetOutPath "\$INSTDIR"
  File "$payload/program/*"
  SetOutPath "\$INSTDIR\\help"
  File "$payload/help/*"
  SetOutPath "\$INSTDIR\\skin"
  File "$payload/skin/*"
  SetOutPath "\$SYSDIR"
  File "$payload/system/*"
  WriteUninstaller "\$INSTDIR\\uninst.exe"
SectionEnd
Section "Uninstall"
  RMDir /r "\$INSTDIR"
SectionEnd
NSI
# The same installer with its progress page shown and closed by itself when
# done: what a user sees of it, like ours.
sed -e "s|nsis-setup.exe|nsis-visible.exe|" -e '1a AutoCloseWindow true' "$work/bench.nsi" >"$work/visible.nsi"
cat >"$work/empty.nsi" <<NSI
OutFile "$work/nsis-empty.exe"
SetCompressor /SOLID zlib
Section
SectionEnd
NSI

echo "== payload: $file_count files, $payload_bytes bytes"
echo
echo "== packing time"
hyperfine --warmup 1 --runs 10 --style basic \
  -n qzpack "'$QZ_PACKER' '$QZ_SETUP_STUB' '$work/bench.qzm' '$work/ours-setup.exe'" \
  -n makensis "makensis -V1 '$work/bench.nsi'" 2>&1 | grep -E 'Time|^Benchmark|faster|±' || true
makensis -V1 "$work/empty.nsi"
makensis -V1 "$work/visible.nsi"

echo
echo "== sizes (bytes)"
printf '%-44s %10s\n' "our stub (setup.exe without package)" "$(stat -c %s "$QZ_SETUP_STUB")"
printf '%-44s %10s\n' "the release setup.exe" "$(stat -c %s "$QZ_RELEASE_SETUP")"
printf '%-44s %10s\n' "NSIS installer without files (stub)" "$(stat -c %s "$work/nsis-empty.exe")"
printf '%-44s %10s\n' "our setup.exe with the payload" "$(stat -c %s "$work/ours-setup.exe")"
printf '%-44s %10s\n' "NSIS installer with the payload" "$(stat -c %s "$work/nsis-setup.exe")"

echo
echo "== install time under Wine (ms, $runs runs each, alternating)"
if [ ! -f "$WINEPREFIX/system.reg" ]; then wineboot -i >/dev/null 2>&1; wineserver -w; fi
# Without a window manager Wine waits two seconds for every closed window
# to be withdrawn, which no desktop does: let Wine manage its windows itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 || true
drive_c=$WINEPREFIX/drive_c
remove_installed() {
  rm -rf "$drive_c/Program Files/Quenzel Bench" "$drive_c/Program Files/Quenzel Bench NSIS"
  rm -f "$drive_c"/windows/system32/qzrt*.dll "$drive_c/windows/PLUnInst.exe"
}
timer="$QZ_BENCH_TOOLS/installtimer.exe"
ours_times=()
nsis_times=()
visible_times=()
at="Z:${work//\//\\}"
for run in $(seq "$runs"); do
  remove_installed
  ours_times+=("$(wine "$timer" dialog "Quenzel Bench Setup" "$at\\ours-setup.exe" | tr -d '\r')")
  remove_installed
  nsis_times+=("$(wine "$timer" exit "$at\\nsis-setup.exe" /S | tr -d '\r')")
  remove_installed
  visible_times+=("$(wine "$timer" exit "$at\\nsis-visible.exe" | tr -d '\r')")
done
# Removal, each from its own fresh installation.
ours_removal=()
nsis_removal=()
nsis_dir='C:\Program Files\Quenzel Bench NSIS'
for run in $(seq "$runs"); do
  remove_installed
  wine "$timer" dialog "Quenzel Bench Setup" "$at\\ours-setup.exe" >/dev/null
  ours_removal+=("$(wine "$timer" uninstall 'C:\windows\PLUnInst.exe' 'C:\Program Files\Quenzel Bench\Uninst.log' | tr -d '\r')")
  wine "$timer" exit "$at\\nsis-setup.exe" /S >/dev/null
  # _?= keeps NSIS's uninstaller in place, so it is waited for.
  nsis_removal+=("$(wine "$timer" exit "\"$nsis_dir\\uninst.exe\"" /S "_?=$nsis_dir" | tr -d '\r')")
done
left_ours=$( (find "$drive_c/Program Files/Quenzel Bench" 2>/dev/null || true) | wc -l)
left_nsis=$( (find "$drive_c/Program Files/Quenzel Bench NSIS" -type f 2>/dev/null || true) | wc -l)
check_installed=$(find "$drive_c/Program Files/Quenzel Bench NSIS" -type f | wc -l)
summary() {  # summary NAME TIMES...
  local name=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v name="$name" '
    { t[NR] = $1; s += $1 }
    END { printf "%-10s mean %8.1f   median %8.1f   min %8.1f   max %8.1f\n", name, s / NR, t[int((NR + 1) / 2)], t[1], t[NR] }'
}
summary ours "${ours_times[@]}"
summary "NSIS /S" "${nsis_times[@]}"
summary "NSIS shown" "${visible_times[@]}"
echo "(ours: from start until the finish dialog shows; NSIS /S: silent, until it exits; NSIS shown:"
echo " its progress page, closing by itself, until it exits. NSIS left $check_installed files on its last run)"
echo
echo "== uninstall time under Wine (ms, $runs runs each)"
summary ours "${ours_removal[@]}"
summary "NSIS /S" "${nsis_removal[@]}"
echo "(ours: PLUnInst.exe from start until its success message, the confirmation answered at once;"
echo " NSIS: its uninstaller run silently in place until it exits. Left behind: ours $left_ours entries,"
echo " NSIS $left_nsis files (its uninstaller itself))"
