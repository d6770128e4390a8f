#!/usr/bin/env bash
# Builds every target incrementally: build/native (host), build/sanitize (the
# native tests with AddressSanitizer and UBSan), build/win32 (i686 Windows
# programs, the ones shipped) and build/win64 (the same programs for x86_64,
# run by the Wine tests where 32-bit Wine cannot run). Both Windows builds are
# made on every machine, so neither can rot unnoticed.
#   QZ_BUILD_ONLY=native|sanitize|win32|win64   builds just that one
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${QZ_JOBS:-2}
only=${QZ_BUILD_ONLY:-}

case "$only" in
  "" | native | sanitize | win32 | win64) ;;
  *) echo "QZ_BUILD_ONLY must be native, sanitize, win32 or win64, not '$only'" >&2; exit 2 ;;
esac

wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }

if wanted native; then
  [ -f build/native/build.ninja ] || cmake -S . -B build/native -G Ninja
  cmake --build build/native -j "$jobs"
fi

if wanted sanitize; then
  [ -f build/sanitize/build.ninja ] || cmake -S . -B build/sanitize -G Ninja -DQZ_SANITIZE=ON
  cmake --build build/sanitize -j "$jobs"
fi

windows_build() {  # windows_build FOLDER TOOLCHAIN
  [ -f "build/$1/build.ninja" ] ||
    cmake -S . -B "build/$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2.cmake"
  cmake --build "build/$1" -j "$jobs"
}
if wanted win32; then windows_build win32 i686-w64-mingw32; fi
if wanted win64; then windows_build win64 x86_64-w64-mingw32; fi
