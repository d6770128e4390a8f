#!/usr/bin/env bash
# Installs what building and testing Quenzel needs on a Debian machine:
# the i686 and x86_64 mingw-w64 cross compilers with their static zlib
# (Debian's libz-mingw-w64-dev), host zlib, Wine with its
# 32-bit and 64-bit parts, Xvfb and the X tools the Wine tests drive the
# programs with, Chromium, which opens the help in its test, and the
# independent MIDI file readers the export's tests check our files with (a
# Python MIDI library, midicsv, FluidSynth with the General MIDI sound
# font), stb_vorbis, which the synthesizer decodes SF3 sound fonts with,
# and oggenc, with which its tests encode one. The 32-bit part installs
# everywhere, even where the kernel cannot run it (scripts/wine-env.sh then
# picks the 64-bit build).
# Only packages that are missing are installed, so a second run costs nothing.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have_cmd i686-w64-mingw32-g++-posix || need+=(g++-mingw-w64-i686-posix)
have_cmd x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64-posix)
have_pkg libz-mingw-w64-dev || need+=(libz-mingw-w64-dev)
have_pkg zlib1g-dev || need+=(zlib1g-dev)
have_cmd python3 || need+=(python3)
have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_pkg libgtest-dev || need+=(libgtest-dev)
have_pkg libbenchmark-dev || need+=(libbenchmark-dev)
have_pkg wine32:i386 || need+=(wine wine32:i386 wine64)
have_cmd Xvfb || need+=(xvfb)
have_cmd xdotool || need+=(xdotool)
have_cmd import || need+=(imagemagick)
have_cmd lnkinfo || need+=(liblnk-utils)
have_cmd makensis || need+=(nsis)
have_cmd hyperfine || need+=(hyperfine)
have_cmd clang || need+=(clang)
have_cmd clang-format || need+=(clang-format)
have_pkg libclang-rt-14-dev || need+=(libclang-rt-14-dev)
have_cmd xxd || need+=(xxd)
have_cmd chromium || need+=(chromium)
have_pkg python3-mido || need+=(python3-mido)
have_cmd midicsv || need+=(midicsv)
have_cmd fluidsynth || need+=(fluidsynth)
have_pkg fluid-soundfont-gm || need+=(fluid-soundfont-gm)
# stb_vorbis (public domain) decodes the Vorbis samples of SF3 sound fonts;
# its one C file is compiled into the synthesizer's library of every build.
have_pkg libstb-dev || need+=(libstb-dev)
# oggenc, with which the synthesizer's tests make an SF3 sound font and the
# release build compresses the General MIDI sound font it carries.
have_cmd oggenc || need+=(vorbis-tools)
# The public-domain General MIDI bank the release carries for the built-in
# synthesizer (sf_GMbank.sf2), made SF3 when the release is built.
have_pkg csound-soundfont || need+=(csound-soundfont)

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -q
apt-get install -y -q --no-install-recommends "${need[@]}"
