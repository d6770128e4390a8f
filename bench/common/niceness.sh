# Sourced by the Wine benchmark scripts after wine_env_start.
# bench_niceness: with QZ_BENCH_NICE set (e.g. -10), sets nice_run to the
# command prefix that runs the program at that niceness and renices the Xvfb
# and the wineserver of this prefix too, so that on a machine busy with other
# work the figures show the program rather than the scheduler. Then prints
# the load the run starts under.
bench_niceness() {
  nice_run=()
  if [ -n "${QZ_BENCH_NICE:-}" ]; then
    nice_run=(nice -n "$QZ_BENCH_NICE")
    [ -n "$QZ_XVFB_PID" ] && renice -n "$QZ_BENCH_NICE" -p "$QZ_XVFB_PID" >/dev/null
    local pid
    for pid in $(pgrep -x 'wineserver(32|64)?'); do
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
        renice -n "$QZ_BENCH_NICE" -p "$pid" >/dev/null
    done
    echo "niceness $QZ_BENCH_NICE"
  fi
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
}
