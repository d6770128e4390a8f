#!/usr/bin/env bash
# Builds both targets incrementally: build/native (host) and build/win32 (i686
# Windows programs, cross-compiled).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${QZ_JOBS:-2}

only=${QZ_BUILD_ONLY:-}  # "win32" or "native" to build just one

if [ "$only" != win32 ]; then
  [ -f build/native/build.ninja ] || cmake -S . -B build/native -G Ninja
  cmake --build build/native -j "$jobs"
fi

if [ "$only" != native ]; then
  [ -f build/win32/build.ninja ] ||
    cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake"
  cmake --build build/win32 -j "$jobs"
fi
