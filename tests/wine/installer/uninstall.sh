#!/usr/bin/env bash
# PLUnInst.exe on an installation with shared components and a file type:
# No removes nothing; Yes while the program's file is held open fails with
# nothing else removed, and a second try (given the log's path in quotes)
# lowers a count of 2 to 1 and keeps that file, asks about the component
# whose count reaches 0 and deletes it, and removes the file type; the log's
# path holds spaces. Without an argument it refuses to run; a log in a
# drive's root and a damaged log remove nothing.
source "$(dirname "$0")/lib.sh"
: "${QZ_UNINSTALLER:?PLUnInst.exe}"
begin_test uninstall

shared_key='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
system32='C:\windows\system32'
src=$scratch/shared
mkdir -p "$src"
cp "$QZ_UNINSTALLER" "$src/PLUnInst.exe"
cp "$QZ_TEST_TOOLS/runmarker.exe" "$src/Quenzel.exe"
printf 'used by Quenzel only' >"$src/qz-once.dll"
printf 'used by two products' >"$src/qz-twice.dll"
# Another product installed qz-twice.dll before.
printf 'older' >"$(unix_path "$system32\qz-twice.dll")"
wine reg add "$shared_key" /v "$system32\qz-twice.dll" /t REG_DWORD /d 1 /f >/dev/null 2>&1
rm -f "$(unix_path "$system32\qz-once.dll")"
pack shared "product = Quenzel Shared
desktop-shortcut = yes
program-file = Quenzel.exe
uninstaller = PLUnInst.exe
[file]
source = Quenzel.exe
folder = bin
[file]
source = qz-once.dll
destination = system
shared = yes
[file]
source = qz-twice.dll
destination = system
shared = yes
[association]
extension = qzs
type = Quenzel.SharedSong
description = Quenzel Shared song
command = <Destination>\bin\Quenzel.exe
icon = <Destination>\bin\Quenzel.exe"
start_setup shared
drive "installed" wait "Quenzel Shared Setup" "Setup is complete!" 60000 click "&Finish" gone
end_setup
dest='C:\Program Files\Quenzel Shared'
check "counts after installing" "0x1 0x2" \
  "$(reg_value "$shared_key" "$system32\qz-once.dll") $(reg_value "$shared_key" "$system32\qz-twice.dll")"
check "the file type after installing" "Quenzel.SharedSong" "$(reg_value 'HKCR\.qzs' '')"
desktop_link=$(unix_path "C:\users\\$wine_user\Desktop\Quenzel Shared.lnk")
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenzel Shared'
read -r -a words <<<"$(reg_value "$key" UninstallString)"

uninstall() {  # uninstall STEPS...: runs the uninstall command, drives it
  (exec wine "${words[@]}") &
  local pid=$!
  drive "$@"
  uninstall_status=0
  wait "$pid" || uninstall_status=$?
}

uninstall "No to the confirmation" wait "Confirm File Deletion" "Are you sure you want to completely remove Quenzel Shared?" \
  click "&No" gone
check "exit code after No" 0 "$uninstall_status"
check_true "No: the folder stays" test -f "$(unix_path "$dest\bin\Quenzel.exe")"
check_true "No: the shortcut stays" test -f "$desktop_link"
check "No: the counts stay" "0x1 0x2" \
  "$(reg_value "$shared_key" "$system32\qz-once.dll") $(reg_value "$shared_key" "$system32\qz-twice.dll")"

# The program's file is held open, as by the running program: the folder
# cannot be deleted, and nothing else is removed, so a later try can finish.
holder_log=$scratch/holder.log
wine "$QZ_TEST_TOOLS/holdfile.exe" "$dest\bin\Quenzel.exe" 120 >"$holder_log" 2>&1 &
holder=$!
for _ in $(seq 100); do grep -q holding "$holder_log" 2>/dev/null && break; sleep 0.1; done
check "another process holds the program" "holding" "$(grep -o holding "$holder_log")"
(exec wine "${words[@]}") &
pid=$!
drive "Yes while the program is held open" wait "Confirm File Deletion" "" click "&Yes" gone \
  wait "Portaline" "Unable to delete directory." 30000
screenshot uninstall-held
drive "its message closed" wait "Portaline" "" click "OK" gone
uninstall_status=0
wait "$pid" || uninstall_status=$?
check "exit code after the failed try" 1 "$uninstall_status"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
check_true "failed: the log stays for another try" test -f "$(unix_path "$dest\Uninst.log")"
check_true "failed: the shortcut stays" test -f "$desktop_link"
check "failed: the counts stay" "0x1 0x2" \
  "$(reg_value "$shared_key" "$system32\qz-once.dll") $(reg_value "$shared_key" "$system32\qz-twice.dll")"
check "failed: the file type stays" "Quenzel.SharedSong" "$(reg_value 'HKCR\.qzs' '')"
check "failed: the uninstall key stays" "Quenzel Shared" "$(reg_value "$key" DisplayName)"

# Tried again, with the log's path in quotes as a script passes it: one
# argument holding spaces, which Wine quotes on the command line.
question="It appears that the file '$system32\qz-once.dll' is no longer needed, do you want to delete it?"
(exec wine 'C:\windows\PLUnInst.exe' "$dest\Uninst.log") &
pid=$!
drive "Yes to the confirmation" wait "Confirm File Deletion" "" click "&Yes" gone
drive "asked about the component no longer used" wait "Portaline" "$question"
screenshot uninstall-shared-question
drive "Yes deletes it" wait "Portaline" "$question" click "&Yes" gone \
  wait "Portaline" "Quenzel Shared has been successfully removed from your computer." click "OK" gone
uninstall_status=0
wait "$pid" || uninstall_status=$?
check "exit code" 0 "$uninstall_status"
check "a count of 2 becomes 1" "0x1" "$(reg_value "$shared_key" "$system32\qz-twice.dll")"
check_true "and its file stays" test -f "$(unix_path "$system32\qz-twice.dll")"
check "a count of 1 is removed" "(missing)" "$(reg_value "$shared_key" "$system32\qz-once.dll")"
check_true "and its file, after Yes" test ! -e "$(unix_path "$system32\qz-once.dll")"
check_true "the folder below Program Files, with spaces, is gone" test ! -e "$(unix_path "$dest")"
check_true "the shortcut is gone" test ! -e "$desktop_link"
check "the uninstall key is gone" "(missing)" "$(reg_value "$key" DisplayName)"
check "the file type is gone" "(missing) (missing)" \
  "$(reg_value 'HKCR\.qzs' '') $(reg_value 'HKCR\Quenzel.SharedSong\shell\open\command' '')"

# Started on its own.
(exec wine 'C:\windows\PLUnInst.exe') &
pid=$!
drive "no argument: refused" wait "Portaline" "This program cannot be run on its own!" 30000
screenshot uninstall-no-argument
drive "its message closed" wait "Portaline" "" click "OK" gone
status=0
wait "$pid" || status=$?
check "exit code without argument" 1 "$status"

# A log in a drive's root names the whole drive as the folder to delete.
printf 'Quenzel Root\nDon'"'"'tCheckProgramNotRunning\n0\n0\n' >"$drive_c/Uninst.log"
marker=$(unix_path 'C:\keep-me.txt')
printf 'keep' >"$marker"
(exec wine 'C:\windows\PLUnInst.exe' 'C:\Uninst.log') &
pid=$!
drive "a log in the drive's root is refused" wait "Portaline" \
  "The uninstall log is in \"C:\\\", which is not the full path of a directory on a drive, or is a drive, a folder of Windows or of the programs, or a user's folder, or holds one of them. Such a folder is never deleted, so nothing was removed."
screenshot uninstall-drive-root
drive "its message closed" wait "Portaline" "" click "OK" gone
status=0
wait "$pid" || status=$?
check "exit code for a drive's root" 1 "$status"
check_true "nothing on the drive removed" test -f "$marker" -a -f "$drive_c/Uninst.log" -a -d "$drive_c/windows"

# A damaged log: cut short.
damaged=$(unix_path 'C:\Program Files\Quenzel Damaged')
mkdir -p "$damaged"
printf 'Quenzel Damaged\nDon'"'"'tCheckProgramNotRunning\n2\nC:\\x\\Quenzel Damaged.lnk\n' >"$damaged/Uninst.log"
(exec wine 'C:\windows\PLUnInst.exe' 'C:\Program' 'Files\Quenzel' 'Damaged\Uninst.log') &
pid=$!
drive "a damaged log is refused" wait "Portaline" \
  "The uninstall log \"C:\\Program Files\\Quenzel Damaged\\Uninst.log\" is damaged or was not written by Setup, so nothing was removed." \
  click "OK" gone
status=0
wait "$pid" || status=$?
check "exit code for a damaged log" 1 "$status"
check_true "the damaged log's folder stays" test -f "$damaged/Uninst.log"

end_test
