#!/usr/bin/env bash
# Makes the Wine prefix the installer tests share: new for every run, since
# the tests change its registry and folders.
source "$(dirname "$0")/lib.sh"
start_display
trap finish EXIT
rm -rf "$WINEPREFIX" "$HOME"
mkdir -p "$HOME"
wineboot -i >/dev/null 2>&1
wineserver -w
test -f "$WINEPREFIX/system.reg" || { echo "the prefix was not created"; exit 1; }
echo "prefix ready: $WINEPREFIX"
