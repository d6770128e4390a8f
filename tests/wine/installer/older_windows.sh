#!/usr/bin/env bash
# The same setup on a system older than Windows 2000 (Wine told to report
# Windows 98 to this program): a file in use waits in the "rename" section
# of wininit.ini, and the run-list entry for older systems runs too.
source "$(dirname "$0")/lib.sh"
begin_test older_windows

src=$scratch/old
mkdir -p "$src"
printf 'MZ stand-in for the uninstaller' >"$src/PLUnInst.exe"
printf 'new version' >"$src/qzold.dll"
cp "$QZ_TEST_TOOLS/runmarker.exe" "$src/runmarker.exe"
printf 'old version' >"$drive_c/windows/qzold.dll"
rm -f "$drive_c/runmarker.log"

pack old "product = Quenzel Old
program-file = runmarker.exe
uninstaller = PLUnInst.exe
[file]
source = qzold.dll
destination = windows
replace-at-restart = yes
[file]
source = runmarker.exe
destination = temp
[run]
file = <Temp>\\runmarker.exe
parameters = old-systems-only
before-windows-2000 = yes"
mv "$scratch/old/setup.exe" "$scratch/old/setup98.exe"
wine reg add 'HKCU\Software\Wine\AppDefaults\setup98.exe' /v Version /d win98 /f >/dev/null 2>&1
# Written once the session runs: a starting session carries out and removes
# the renames of wininit.ini.
printf '[boot]\r\nshell=Explorer.exe\r\n[rename]\r\nNUL=C:\\OLD.TMP\r\n' >"$drive_c/windows/wininit.ini"

wine "$QZ_TEST_TOOLS/holdfile.exe" 'C:\windows\qzold.dll' 120 >"$scratch/holder.log" 2>&1 &
holder=$!
for _ in $(seq 100); do grep -q holding "$scratch/holder.log" 2>/dev/null && break; sleep 0.1; done

(cd "$scratch/old" && exec wine setup98.exe) &
setup_pid=$!
drive "restart dialog" \
  wait "Quenzel Old Setup" "&No, I will restart Windows later" 60000 \
  click "&No, I will restart Windows later" click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"
kill "$holder" 2>/dev/null

# A file that waits for a restart keeps an 8.3 name, as system components
# have: the restart of an older system renames by short names only.
wininit=$(tr -d '\r' <"$drive_c/windows/wininit.ini")
check "what was in wininit.ini stays first" "$(printf '[boot]\nshell=Explorer.exe\n[rename]\nNUL=C:\\OLD.TMP')" \
  "$(head -n 4 <<<"$wininit")"
check "then the deletion of the target by its short path" 'NUL=C:\windows\qzold.dll' "$(sed -n 5p <<<"$wininit")"
rename_line=$(sed -n 6p <<<"$wininit")
check "then the rename, from the short path of the waiting file" \
  "C:\\windows\\qzold.dll $WINEPREFIX/dosdevices/c:/windows/qzold.dll.new" \
  "${rename_line%%=*} $(winepath -u "${rename_line#*=}" 2>/dev/null)"
check "and nothing more" 6 "$(wc -l <<<"$wininit")"
check "no move-at-restart requests" "(missing)" \
  "$(reg_value 'HKLM\System\CurrentControlSet\Control\Session Manager' PendingFileRenameOperations)"
check "the new version waits beside the file in use" "new version" "$(cat "$drive_c/windows/qzold.dll.new")"
check "the run-list entry for older systems ran" "arguments=old-systems-only" \
  "$(tr -d '\r' <"$drive_c/runmarker.log" 2>/dev/null | cut -d'|' -f2)"

wine reg delete 'HKCU\Software\Wine\AppDefaults\setup98.exe' /f >/dev/null 2>&1
wait "$holder" 2>/dev/null
wineboot -r >/dev/null 2>&1
check "after the restart the new version is in place" "new version" "$(cat "$drive_c/windows/qzold.dll")"
check_true "and the waiting file is gone" test ! -e "$drive_c/windows/qzold.dll.new"
end_test
