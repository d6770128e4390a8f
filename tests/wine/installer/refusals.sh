#!/usr/bin/env bash
# Packages setup refuses with one error box and exit code 1, before writing
# anything: a name outside its folder, a truncated package. And run-when-done, which starts the program instead
# of showing the finish dialog, and a running copy of the program asked to close.
source "$(dirname "$0")/lib.sh"
begin_test refusals

make_sources() {  # make_sources NAME
  mkdir -p "$scratch/$1"
  printf 'MZ stand-in for the uninstaller' >"$scratch/$1/PLUnInst.exe"
  printf 'evil' >"$scratch/$1/evil.txt"
  cp "$QZ_TEST_TOOLS/runmarker.exe" "$scratch/$1/runmarker.exe"
}

# refused NAME MESSAGE: runs the package, expects the error box and nothing written.
refused() {
  rm -f "$drive_c/windows/PLUnInst.exe"
  start_setup "$1"
  drive "$1: error box" wait "Error" "$2" 60000 click "OK" gone
  end_setup
  check "$1: exit code" 1 "$setup_status"
  check_true "$1: uninstaller not written" test ! -e "$drive_c/windows/PLUnInst.exe"
  check_true "$1: destination not created" test ! -e "$(unix_path "C:\\Program Files\\$3")"
}

# A sub-folder "xx\" patched into "..\" after packing: the packer itself
# refuses such a name.
make_sources outside
pack outside "product = Quenzel Outside
program-file = runmarker.exe
uninstaller = PLUnInst.exe
[file]
source = evil.txt
folder = xx"
python3 - "$scratch/outside/setup.exe" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
at = data.rindex(b'xx\\\0')
data[at:at + 2] = b'..'
open(path, 'wb').write(data)
PY
refused outside "The package names a file or folder outside the folder it installs into." "Quenzel Outside"
check_true "outside: nothing written beside the destination" test ! -e "$(unix_path 'C:\Program Files\evil.txt')"

make_sources truncated
pack truncated "product = Quenzel Truncated
program-file = runmarker.exe
uninstaller = PLUnInst.exe
[file]
source = runmarker.exe"
python3 - "$scratch/truncated/setup.exe" <<'PY'
import struct, sys
path = sys.argv[1]
data = open(path, 'rb').read()
offset = struct.unpack('<i', data[-4:])[0]
cut = data[:len(data) - 40]  # the run list and the end of the file data are gone
open(path, 'wb').write(cut + struct.pack('<i', offset))
PY
refused truncated "Error reading from file." "Quenzel Truncated"

make_sources run
pack run "product = Quenzel Run
run-when-done = yes
close-running-program = yes
window-class = QuenzelTestWindow
program-file = runmarker.exe
uninstaller = PLUnInst.exe
[file]
source = runmarker.exe"
rm -f "$drive_c/runmarker.log" "$drive_c/closable.log"
wine "$QZ_TEST_TOOLS/closable.exe" &
running=$!
drive "a copy of the program runs" wait "Quenzel test program" "" 30000
start_setup run
end_setup
check "run when done: exit code" 0 "$setup_status"
for _ in $(seq 50); do [ -s "$drive_c/runmarker.log" ] && break; sleep 0.1; done
check "run when done: the program started in the destination folder" \
  'program=C:\Program Files\Quenzel Run\runmarker.exe|arguments=|folder=C:\Program Files\Quenzel Run' \
  "$(tr -d '\r' <"$drive_c/runmarker.log" 2>/dev/null)"
drive "run when done: no finish dialog" absent "Quenzel Run Setup" "Setup is complete!" 1000
wait "$running"
check "the running copy was asked to close" "asked to close" "$(cat "$drive_c/closable.log" 2>/dev/null)"
check "the log asks the uninstaller to check for it" \
  "$(printf 'Quenzel Run\nCheckProgramNotRunning\nQuenzelTestWindow\n0\n0\n0\n1\nrunmarker.exe')" \
  "$(cat "$(unix_path 'C:\Program Files\Quenzel Run\Uninst.log')")"

end_test
