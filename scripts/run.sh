#!/usr/bin/env bash
# Runs the tracker: installs what is missing, builds, and starts Quenzel.exe
# under Wine. Without a MIDI output device on this machine it starts with the
# virtual MIDI device instead (a test tool that logs what would be played).
# Without a display it starts Xvfb and says so; `import -window root shot.png`
# then shows the screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_select
echo "Running build/$QZ_WINE_BUILD: $QZ_WINE_REASON."
QZ_BUILD_ONLY=$QZ_WINE_BUILD bash scripts/build.sh
had_display=${DISPLAY:-}
wine_env_start 1024x768
trap wine_env_stop EXIT
[ -n "$had_display" ] || echo "No display: Quenzel runs on the virtual display $DISPLAY (Xvfb)."

# The program runs from its own folder, as installed: data files beside it.
build=$QZ_WINE_BUILD_DIR
app=build/run/app
mkdir -p "$app"
cp -r "$build"/tracker/app/Quenzel.exe "$build"/tracker/app/readme.htm "$build"/tracker/app/skin \
  "$build"/tracker/app/drumbank.ini "$build"/tracker/app/instrubank.ini "$app/"
# Keep the user's choice of input device from one run to the next.
[ -f "$app/mtconfig.ini" ] || cp "$build"/tracker/app/mtconfig.ini "$app/"

outputs=$(wine "$build"/tests/wine/midi/midiprobe.exe --count-outputs 2>/dev/null | tr -dc '0-9' || true)
if [ "${outputs:-0}" -eq 0 ]; then
  cp "$build"/tools/vmidi/winmm.dll "$app/winmm.dll"
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b"
  export QZ_VMIDI_LOG=${QZ_VMIDI_LOG:-$root/build/run/midi.log}
  echo "No MIDI output device on this machine: starting with the virtual MIDI device (log: $QZ_VMIDI_LOG)."
else
  rm -f "$app/winmm.dll"
fi

cd "$app"
wine Quenzel.exe
