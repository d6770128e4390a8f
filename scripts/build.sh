#!/usr/bin/env bash
# Builds both targets incrementally: build/native (host) and build/win32 (i686
# Windows programs, cross-compiled).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${QZ_JOBS:-2}

if [ ! -f build/native/build.ninja ]; then
  cmake -S . -B build/native -G Ninja
fi
cmake --build build/native -j "$jobs"

if [ ! -f build/win32/build.ninja ]; then
  cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake"
fi
cmake --build build/win32 -j "$jobs"
