#!/usr/bin/env bash
# The destination page judges the folder typed by what it is: the Windows
# folder, Program Files under its short name and a relative path are
# refused with a message, and the page stays with the text as typed. A
# folder holding the user's files gets a new folder named after the
# product, shown before installing; removing the product then leaves the
# user's files.
source "$(dirname "$0")/lib.sh"
: "${QZ_UNINSTALLER:?PLUnInst.exe}"
begin_test destination

src=$scratch/dest
mkdir -p "$src"
cp "$QZ_UNINSTALLER" "$src/PLUnInst.exe"
cp "$QZ_TEST_TOOLS/runmarker.exe" "$src/Quenzel.exe"
pack dest "product = Quenzel Dest
version = 2.1
destination-page = yes
program-file = Quenzel.exe
uninstaller = PLUnInst.exe
[file]
source = Quenzel.exe"
title="Quenzel Dest Setup"
page="&Destination directory:"
protected() {  # the refusal of a folder that may not be deleted
  printf '"%s" is a drive, a folder of Windows or of the programs, or a user'"'"'s folder, or it holds one of them. Removing the program would delete it with everything in it, so Setup cannot install there. Please choose another directory.' "$1"
}
not_plain='Please type the full path of a directory on a drive, for example "C:\Program Files\Quenzel Dest". Network paths, relative paths and names ending with a dot or a blank cannot be used.'
program_files_short=$(winepath -s 'C:\Program Files' 2>/dev/null | tr -d '\r')
games=$(unix_path 'C:\Games')
rm -rf "$games"
mkdir -p "$games"
printf 'my moves' >"$games/chess.txt"

start_setup dest
refuse() {  # refuse WHAT TYPED MESSAGE: refused with MESSAGE, the page stays
  drive "$1: refused" wait "$title" "$page" type 1003 "$2" click "Finish" wait "$title" "$3" 10000
  screenshot "destination-$4"
  drive "$1: the page stays as typed" wait "$title" "$3" click "OK" gone \
    wait "$title" "$page" text 1003 "$2"
}
refuse "the Windows folder" 'C:\WINDOWS\' "$(protected 'C:\windows')" windows
refuse "Program Files under its short name ($program_files_short)" "$program_files_short" \
  "$(protected 'C:\Program Files')" short-name
refuse "a relative path" 'Games\Quenzel Dest' "$not_plain" relative
new_folder='"C:\Games" already holds other files, so Setup will install into a new directory inside it: "C:\Games\Quenzel Dest". Check the directory and continue.'
drive "a folder with the user's files: a new folder inside it" wait "$title" "$page" type 1003 'c:\games' \
  click "Finish" wait "$title" "$new_folder" 10000
screenshot destination-new-folder
drive "the new folder shown on the page" wait "$title" "$new_folder" click "OK" gone \
  wait "$title" "$page" text 1003 'C:\Games\Quenzel Dest'
drive "installed there" wait "$title" "$page" click "Finish" \
  wait "$title" "Setup is complete!" 60000 click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"
dest='C:\Games\Quenzel Dest'
check_true "installed into the new folder" test -f "$(unix_path "$dest\Quenzel.exe")"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenzel Dest'
check "uninstall command" "C:\windows\PLUnInst.exe $dest\Uninst.log" "$(reg_value "$key" UninstallString)"

read -r -a words <<<"$(reg_value "$key" UninstallString)"
(exec wine "${words[@]}") &
pid=$!
drive "removed" wait "Confirm File Deletion" "" click "&Yes" gone \
  wait "Portaline" "Quenzel Dest has been successfully removed from your computer." click "OK" gone
wait "$pid"
check_true "the product's folder is gone" test ! -e "$(unix_path "$dest")"
check "the user's file stays" "my moves" "$(cat "$games/chess.txt" 2>/dev/null)"

end_test
