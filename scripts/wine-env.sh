# Sourced by the test and run scripts: one Wine prefix and, when there is no
# display, one Xvfb for a whole run.
#   wine_env_start [WIDTHxHEIGHT]   sets DISPLAY, WINEPREFIX, HOME, WINEARCH...
#   wine_env_stop                   ends the wineserver and our Xvfb
# A 32-bit prefix: the product targets 32-bit Windows, and system32 is then the
# real system folder with one registry view.

QZ_ROOT=${QZ_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
QZ_XVFB_PID=""

wine_env_start() {
  local screen=${1:-1024x768}
  export WINEARCH=win32
  export WINEPREFIX=${QZ_WINEPREFIX:-$QZ_ROOT/build/wine/prefix}
  # A new prefix links Desktop and Documents to $HOME: keep them in the build.
  export HOME=${QZ_WINE_HOME:-$QZ_ROOT/build/wine/home}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  mkdir -p "$HOME" "$(dirname "$WINEPREFIX")"

  if [ -z "${DISPLAY:-}" ] || [ -n "${QZ_FORCE_XVFB:-}" ]; then
    local n=${QZ_XVFB_DISPLAY:-77}
    while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
    QZ_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  fi

  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating Wine prefix (first start takes a while)"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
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
