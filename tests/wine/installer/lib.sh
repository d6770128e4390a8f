# Shared by the installer's Wine tests: the prefix, the display, packing a
# setup.exe, running it beside the driver, and checks that report every
# failure before the test ends.
set -uo pipefail

: "${QZ_SETUP_STUB:?the setup.exe stub}" "${QZ_PACKER:?the host packer}"
: "${QZ_TEST_TOOLS:?the folder of the test programs}" "${QZ_WORK:?a work folder}"

# The Wine loader and prefix kind of the build under test (win32 or win64).
# shellcheck source=../../../scripts/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/wine-env.sh"
wine_select || exit 1
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEPREFIX=$QZ_WORK/prefix
# A new prefix links Desktop and Documents to $HOME: keep them here.
export HOME=$QZ_WORK/home
mkdir -p "$HOME"

drive_c=$WINEPREFIX/drive_c
wine_user=$(id -un)
failures=0
own_xvfb=""

start_display() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  local n=61
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  own_xvfb=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
}

finish() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$own_xvfb" ]; then kill "$own_xvfb" 2>/dev/null || true; fi
}

# Starts the session of one test: display and a wineserver kept alive, so
# pending renames wait for the restart the test asks for.
begin_test() {
  start_display
  trap finish EXIT
  wineserver -p >/dev/null 2>&1 || true
  scratch=$QZ_WORK/$1
  rm -rf "$scratch"
  mkdir -p "$scratch"
}

check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    echo "     expected: $2"
    echo "     actual:   $3"
    failures=$((failures + 1))
  fi
}

check_true() {  # check_true WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

end_test() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}

# unix_path 'C:\a\b' -> the file in this prefix
unix_path() {
  local path=${1#[Cc]:}
  path=${path//\\//}
  echo "$drive_c$path"
}

# reg_value 'HKLM\key' name: the data of one value, as `reg query` shows it
# ("" for the default value).
reg_value() {
  local switch=(/v "$2")
  [ -z "$2" ] && switch=(/ve)
  wine reg query "$1" "${switch[@]}" 2>/dev/null | tr -d '\r' |
    awk -v name="${2:-(Default)}" '
      { line = $0; sub(/^    /, "", line) }
      index(line, name "    ") == 1 {
        rest = substr(line, length(name) + 5); sub(/^REG_[A-Z_]+    /, "", rest); print rest; found = 1 }
      END { if (!found) print "(missing)" }'
}

# pack NAME MANIFEST_TEXT: $scratch/NAME/setup.exe from a manifest whose
# sources are in $scratch/NAME.
pack() {
  local folder=$scratch/$1
  mkdir -p "$folder"
  printf '%s\n' "$2" >"$folder/package.qzm"
  "$QZ_PACKER" "$QZ_SETUP_STUB" "$folder/package.qzm" "$folder/setup.exe" >/dev/null || {
    echo "FAIL packing $1"
    exit 1
  }
}

# start_setup NAME: runs $scratch/NAME/setup.exe in the background;
# end_setup waits for it and sets setup_status to its exit code.
start_setup() {
  (cd "$scratch/$1" && exec wine setup.exe) &
  setup_pid=$!
}

end_setup() {
  setup_status=0
  wait "$setup_pid" || setup_status=$?
}

# drive WHAT STEPS...: the user's part, done by uidriver; a failing step is
# a failed check.
drive() {
  local what=$1
  shift
  if wine "$QZ_TEST_TOOLS/uidriver.exe" "$@"; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}

screenshot() {
  import -window root "$QZ_WORK/$1.png" 2>/dev/null || true
}
