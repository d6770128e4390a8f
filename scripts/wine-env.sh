# Sourced by the scripts that run Windows programs under Wine: the one place
# that decides which Windows build this machine runs, one Wine prefix and,
# when there is no display, one Xvfb for a whole run.
#   wine_select        decides the build (see below), sets WINEARCH and the
#                      loader; QZ_WINE_BUILD_DIR is then the build to run
#   wine_env_start [WIDTHxHEIGHT]   wine_select, then DISPLAY, WINEPREFIX, HOME...
#   wine_env_stop      ends the wineserver and our Xvfb
#
# The shipped programs are 32-bit and run in a 32-bit prefix: system32 is then
# the real system folder with one registry view. Some machines of our kind
# cannot execute 32-bit Linux programs, so Wine's 32-bit loader fails there
# ("Exec format error"); those run build/win64, the same sources built for
# x86_64, in a 64-bit prefix. QZ_WINE_BUILD=win32 or win64 forces the choice.

QZ_ROOT=${QZ_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
QZ_XVFB_PID=""
QZ_WINE32_LOADER=/usr/lib/wine/wine
QZ_WINE64_LOADER=/usr/lib/wine/wine64

# Sets QZ_WINE_BUILD (win32 or win64), QZ_WINE_BUILD_DIR and QZ_WINE_REASON,
# and makes `wine`, `wineboot` and the other Wine commands use the loader of
# that build. Returns 1, with one line on stderr, when no loader works.
wine_select() {
  local forced=${QZ_WINE_BUILD:-}
  case "$forced" in
    win32 | win64)
      QZ_WINE_REASON="chosen by QZ_WINE_BUILD=$forced"
      ;;
    "")
      if "$QZ_WINE32_LOADER" --version >/dev/null 2>&1; then
        QZ_WINE_BUILD=win32
        QZ_WINE_REASON="the 32-bit Wine loader runs on this machine"
      elif "$QZ_WINE64_LOADER" --version >/dev/null 2>&1; then
        QZ_WINE_BUILD=win64
        QZ_WINE_REASON="the 32-bit Wine loader cannot run on this machine ($(wine_loader_error "$QZ_WINE32_LOADER")), the 64-bit one can"
      else
        echo "Neither Wine loader runs on this machine: $QZ_WINE32_LOADER ($(wine_loader_error "$QZ_WINE32_LOADER")), $QZ_WINE64_LOADER ($(wine_loader_error "$QZ_WINE64_LOADER")); install the packages wine, wine32:i386 and wine64 (scripts/install-deps.sh)." >&2
        return 1
      fi
      ;;
    *)
      echo "QZ_WINE_BUILD must be win32 or win64, not '$forced'." >&2
      return 1
      ;;
  esac
  export QZ_WINE_BUILD
  export QZ_WINE_BUILD_DIR=$QZ_ROOT/build/$QZ_WINE_BUILD

  if [ "$QZ_WINE_BUILD" = win32 ]; then
    export WINEARCH=win32
    unset WINELOADER
  else
    # Debian's `wine` and `wine-stable` (which `wineboot`, `winecfg` and
    # `winepath` call) always take the 32-bit loader when it is installed:
    # put commands of that name first on PATH that take the 64-bit one.
    local shims=$QZ_ROOT/build/wine/bin64
    mkdir -p "$shims"
    local name
    for name in wine wine-stable; do
      printf '#!/bin/sh\nexec %s "$@"\n' "$QZ_WINE64_LOADER" >"$shims/$name"
      chmod +x "$shims/$name"
    done
    case ":$PATH:" in *":$shims:"*) ;; *) export PATH="$shims:$PATH" ;; esac
    export WINEARCH=win64
    export WINELOADER=$QZ_WINE64_LOADER
  fi
}

# wine_loader_error LOADER: why LOADER does not start, in a few words.
wine_loader_error() {
  if [ ! -e "$1" ]; then
    echo "not installed"
  else
    "$1" --version 2>&1 >/dev/null | tail -n 1 | sed 's/^.*: //' | cut -c1-80
  fi
}

wine_env_start() {
  local screen=${1:-1024x768}
  wine_select || return 1
  export WINEPREFIX=${QZ_WINEPREFIX:-$QZ_ROOT/build/wine/prefix-$QZ_WINE_BUILD}
  # A new prefix links Desktop and Documents to $HOME: keep them in the build.
  export HOME=${QZ_WINE_HOME:-$QZ_ROOT/build/wine/home}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  mkdir -p "$HOME" "$(dirname "$WINEPREFIX")"

  if [ -z "${DISPLAY:-}" ] || [ -n "${QZ_FORCE_XVFB:-}" ]; then
    if ! command -v Xvfb >/dev/null 2>&1; then
      echo "No display and no X server to start: Xvfb is not installed (package xvfb, scripts/install-deps.sh)." >&2
      return 1
    fi
    local n=${QZ_XVFB_DISPLAY:-77}
    while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
    QZ_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    if [ ! -e /tmp/.X11-unix/X$n ]; then
      echo "Xvfb did not start on display :$n." >&2
      return 1
    fi
  fi

  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating Wine prefix (first start takes a while)"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "Wine could not create the prefix $WINEPREFIX ($WINEARCH)." >&2
      return 1
    fi
  fi
  # Without a window manager (our own Xvfb), Wine must not wait for one to
  # map and unmap the tracker's windows: each hidden window would linger for
  # a second or two. Only for Quenzel.exe: the toolkit's demo is tested as a
  # managed program.
  local key='HKCU\Software\Wine\AppDefaults\Quenzel.exe\X11 Driver'
  if [ -n "$QZ_XVFB_PID" ]; then
    wine reg add "$key" /v Managed /d N /f >/dev/null 2>&1
  else
    wine reg delete "$key" /v Managed /f >/dev/null 2>&1
  fi
  # Keep one wineserver alive for the whole run.
  wineserver -p >/dev/null 2>&1 || true
}

wine_env_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$QZ_XVFB_PID" ]; then
    kill "$QZ_XVFB_PID" 2>/dev/null || true
    wait "$QZ_XVFB_PID" 2>/dev/null || true
    QZ_XVFB_PID=""
  fi
}
