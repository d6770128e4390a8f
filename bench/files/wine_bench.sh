#!/usr/bin/env bash
# The song file benchmark (files_bench.cpp) built for Windows and run under
# Wine: save and open of the largest song beside plain file calls, in Wine's
# file system and C runtime.
#   bench/files/wine_bench.sh
# Run from the project root after scripts/build.sh; prints figures only.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
# shellcheck source=../../scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start 1024x768 || exit 0
trap wine_env_stop EXIT

bench=$QZ_WINE_BUILD_DIR/bench/files/files_bench.exe
if [ ! -f "$bench" ]; then
  echo "no $bench: build the Windows programs first (scripts/build.sh)"
  exit 0
fi
work=$root/build/bench/files-wine
rm -rf "$work"
mkdir -p "$work"
echo "under Wine ($QZ_WINE_BUILD):"
wine "$bench" "$(winepath -w "$work")" 2>/dev/null
