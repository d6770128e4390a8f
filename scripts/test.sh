#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the native and the Windows
# targets, runs the native tests, then the Wine tests.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh || exit 1
bash scripts/build.sh || exit 1

status=0
echo "== native tests"
(cd build/native && ctest --output-on-failure -j2) || status=1

echo "== Wine tests"
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start || exit 1
(cd build/win32 && ctest --output-on-failure) || status=1
wine_env_stop
exit $status
