#!/usr/bin/env bash
# Runs the tracker: installs what is missing, builds, and starts Quenzel.exe
# under Wine. It plays with Debian's FluidR3 GM sound font (fluid-soundfont-gm)
# unless another was chosen with "SoundFont..." in the Output device menu.
# Without a MIDI output device on this machine (as under Wine on Linux) the
# built-in synthesizer plays through Wine's sound output from the start.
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

# The sound font the built-in synthesizer plays with, beside the program as
# the release puts its own.
ln -sf /usr/share/sounds/sf2/FluidR3_GM.sf2 "$app/soundfont.sf2"
rm -f "$app/winmm.dll"
outputs=$(wine "$build"/tests/wine/midi/midiprobe.exe --count-outputs 2>/dev/null | tr -dc '0-9' || true)
if [ "${outputs:-0}" -eq 0 ]; then
  echo "No MIDI output device on this machine: the built-in synthesizer plays (Output device menu)."
fi

cd "$app"
wine Quenzel.exe
