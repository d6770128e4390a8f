# Shared by the Wine test scripts: checks, waiting, and driving windows with
# xdotool as a user. Expects DISPLAY and WINEPREFIX (scripts/wine-env.sh).

# The build under test (QZ_WINE_BUILD, set by its CMake) runs only in a prefix
# of its own kind: say so rather than fail in puzzling ways.
if [ -n "${QZ_WINE_BUILD:-}" ] && [ -n "${WINEARCH:-}" ] && [ "$WINEARCH" != "$QZ_WINE_BUILD" ]; then
  echo "FAIL: build/$QZ_WINE_BUILD runs in a $QZ_WINE_BUILD prefix, but this run prepared a $WINEARCH one (scripts/test.sh prepares the right one)"
  exit 1
fi

status=0
fail() {
  echo "FAIL: $*"
  status=1
}
pass() { echo "ok: $*"; }

# wait_for_window TITLE_REGEX [SECONDS] -> prints the window id
wait_for_window() {
  local id
  for _ in $(seq $(( ${2:-30} * 10 ))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# wait_gone PID SECONDS -> 0 when the process ended in time
wait_gone() {
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# keys WINDOW_ID KEY... : key strokes sent to the window, with a pause after
# each so that menus have time to open.
keys() {
  local id=$1
  shift
  for k in "$@"; do
    # xdotool warns about the focus on a display without a window manager.
    xdotool key --window "$id" "$k" 2>/dev/null
    sleep 0.4
  done
}

shot() { import -window root "$1" 2>/dev/null || fail "no screenshot $1"; }

# expect_line FILE REGEX WHAT
expect_line() {
  grep -Eq -- "$2" "$1" || fail "$3: no line matching '$2' in $(basename "$1")"
}

# wait_for_line FILE REGEX SECONDS
wait_for_line() {
  for _ in $(seq $(($3 * 10))); do
    grep -Eq -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# expect_order FILE WHAT REGEX... : the patterns occur in this order.
expect_order() {
  local file=$1 what=$2 line=0 next
  shift 2
  for pattern in "$@"; do
    next=$(tail -n +"$((line + 1))" "$file" | grep -En -m1 -- "$pattern" | cut -d: -f1)
    if [ -z "$next" ]; then
      fail "$what: '$pattern' missing or out of order in $(basename "$file")"
      return
    fi
    line=$((line + next))
  done
  pass "$what"
}

# install_tracker PROGRAM_DIR VMIDI_DLL DIR: Quenzel.exe and its data files in
# DIR as the installer lays them out (help page, skin, bank files), with the virtual MIDI device beside it.
install_tracker() {
  tracker_dir=$3
  mkdir -p "$3"
  cp -r "$1"/Quenzel.exe "$1"/readme.htm "$1"/skin "$1"/drumbank.ini "$1"/instrubank.ini "$3/"
  cp "$2" "$3/winmm.dll"
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winmm=n,b"
  # A copy left by a run that was stopped (an interrupted test, a killed
  # benchmark) would put the recovery question before every later start.
  rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Quenzel/Recovery \
    "$WINEPREFIX"/drive_c/users/*/"Local Settings/Application Data/Quenzel/Recovery"
}

# start_tracker [ARGUMENT...]: Quenzel.exe from the folder install_tracker
# filled, in the background as $tracker_pid, on an emptied device log; its
# Wine output goes to wine.out beside that folder.
start_tracker() {
  : >"$QZ_VMIDI_LOG"
  (cd "$tracker_dir" && exec wine Quenzel.exe "$@") >"$tracker_dir/../wine.out" 2>&1 &
  tracker_pid=$!
}

# click_client WINDOW_ID X Y: a left click at (X, Y) of the window's client
# area. Without a window manager Wine draws its own frame: the client area
# starts 3 pixels right of and 42 below the window's corner.
click_client() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$((X + 3 + $2))
  y=$((Y + 42 + $3))
  xdotool mousemove "$x" "$y" click 1
  sleep 0.4
}

# click_dialog WINDOW_ID X Y: the same in a window without menu bar.
click_dialog() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$((X + 3 + $2))
  y=$((Y + 23 + $3))
  xdotool mousemove "$x" "$y" click 1
  sleep 0.4
}

# logged_since LINE REGEX SECONDS: 0 once the device log has a line matching
# REGEX after its first LINE lines.
logged_since() {
  for _ in $(seq $(($3 * 10))); do
    tail -n +"$(($1 + 1))" "$QZ_VMIDI_LOG" | grep -Eq -- "$2" && return 0
    sleep 0.1
  done
  return 1
}

# decline_save_question: Quit on a modified song first asks, in a box
# titled "Quit", whether to save it; a test that does not keep its song
# answers No. Nothing to do when no box comes.
decline_save_question() {
  local box
  box=$(wait_for_window '^Quit$' 2) || return 0
  keys "$box" n
}

# quit_tracker WINDOW_ID: File > Quit as a user chooses it (again when the
# keys got lost while the menu opened), declining the save question. Sets
# quit_code to the exit code of the program started as $tracker_pid; fails
# and ends the program when it keeps running.
quit_tracker() {
  local id=$1 try
  quit_code=""
  for try in 1 2 3; do
    keys "$id" alt+f Up Return
    decline_save_question
    wait_gone "$tracker_pid" 5 && break
    echo "note: File > Quit try $try did not reach the program"
    keys "$id" Escape Escape
  done
  if wait_gone "$tracker_pid" 10; then
    wait "$tracker_pid"
    quit_code=$?
  else
    fail "Quenzel.exe still running after File > Quit"
    kill "$tracker_pid" 2>/dev/null
  fi
}

# fresh_tracker PROGRAM_DIR VMIDI_DLL WORK: a fresh wineserver and a new copy
# of the tracker in WORK/app, started with input device 0 and the virtual
# MIDI device's one synth and one keyboard, its log in WORK/midi.log.
fresh_tracker() {
  fresh_wineserver
  rm -rf "$3"
  install_tracker "$1" "$2" "$3/app"
  printf 'input=0\r\n' >"$3/app/mtconfig.ini"
  export QZ_VMIDI_OUTPUTS="Virtual Synth" QZ_VMIDI_INPUTS="Virtual Keys" QZ_VMIDI_LOG=$3/midi.log
}

# fresh_wineserver: restarts the prefix's wineserver, so that no state an
# earlier test left in it (windows, key and mouse states, the desktop's
# foreground) reaches this one. Detached from our output, or it would hold
# the test runner's pipe open.
fresh_wineserver() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  wineserver -p </dev/null >/dev/null 2>&1
}

# forget_dialog_folders: the file dialogs of a program open in the folder it
# last chose a file in, which Wine keeps in the prefix's registry. A test
# that chooses files in a folder of its own forgets it again, so that the
# next test's dialogs start in that test's current folder.
forget_dialog_folders() {
  wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\ComDlg32\LastVisitedMRU' /f \
    >/dev/null 2>&1
  return 0
}
