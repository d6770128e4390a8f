#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the native and both
# Windows targets, checks the sources' format, runs the native tests, then
# the Wine tests of the Windows build this machine can run
# (scripts/wine-env.sh decides and says why).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh || exit 1
bash scripts/build.sh || exit 1

status=0
echo "== source format (.clang-format; scripts/format.sh rewrites)"
bash scripts/format.sh --check || status=1
echo "== native tests"
(cd build/native && ctest --output-on-failure --no-tests=error -j2) || status=1
echo "== native tests under AddressSanitizer and UBSan"
(cd build/sanitize && ctest --output-on-failure --no-tests=error -j2) || status=1

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_select || exit 1
echo "== Wine tests of build/$QZ_WINE_BUILD: $QZ_WINE_REASON"
wine_env_start || exit 1
(cd "$QZ_WINE_BUILD_DIR" && ctest --output-on-failure --no-tests=error) || status=1
wine_env_stop
exit $status
