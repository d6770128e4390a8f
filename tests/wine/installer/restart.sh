#!/usr/bin/env bash
# A component in use by another process, with replacement at restart: it is
# written beside its target as ".new", two renames wait for the restart, and
# the restart dialog appears (answered No). A restart then swaps it in.
source "$(dirname "$0")/lib.sh"
begin_test restart

src=$scratch/busy
mkdir -p "$src"
printf 'MZ stand-in for the uninstaller' >"$src/PLUnInst.exe"
cp "$QZ_TEST_TOOLS/versioned_1_2_3_4.dll" "$src/qz-busy.dll"
touch -d '2000-01-01 20:00:00 UTC' "$src/qz-busy.dll"
printf 'finish dialog must not follow' >"$src/readme.txt"
system32=$drive_c/windows/system32
cp "$QZ_TEST_TOOLS/versioned_1_2_3_3.dll" "$system32/qz-busy.dll"
sessions='HKLM\System\CurrentControlSet\Control\Session Manager'
wine reg delete "$sessions" /v PendingFileRenameOperations /f >/dev/null 2>&1

pack busy "product = Quenzel Restart
program-file = readme.txt
uninstaller = PLUnInst.exe
[file]
source = qz-busy.dll
destination = system
version = 1.2.3.4
replace-at-restart = yes
[file]
source = readme.txt"

holder_log=$scratch/holder.log
wine "$QZ_TEST_TOOLS/holdfile.exe" 'C:\windows\system32\qz-busy.dll' 120 >"$holder_log" 2>&1 &
holder=$!
for _ in $(seq 100); do grep -q holding "$holder_log" 2>/dev/null && break; sleep 0.1; done
check "another process holds the component" "holding" "$(grep -o holding "$holder_log")"

start_setup busy
drive "restart dialog shown with Yes chosen" \
  wait "Quenzel Restart Setup" "You will need to restart Windows to complete the setup. Do you want to restart Windows now?" 60000 \
  checked "&Yes, restart Windows now"
screenshot restart-dialog
drive "No chosen, then Finish" \
  wait "Quenzel Restart Setup" "&Finish" \
  click "&No, I will restart Windows later" checked "&No, I will restart Windows later" click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"
drive "no finish dialog after the restart dialog" absent "Quenzel Restart Setup" "Setup is complete!" 1500

check "target left alone while in use" same \
  "$(cmp -s "$system32/qz-busy.dll" "$QZ_TEST_TOOLS/versioned_1_2_3_3.dll" && echo same)"
check "new version waits beside it" same \
  "$(cmp -s "$system32/qz-busy.dll.new" "$QZ_TEST_TOOLS/versioned_1_2_3_4.dll" && echo same)"
check "waiting file carries the package time" 946756800 "$(stat -c %Y "$system32/qz-busy.dll.new")"
check "one replacing move waits for the restart: the new file over the target" \
  '\??\C:\windows\system32\qz-busy.dll.new\0!\??\C:\windows\system32\qz-busy.dll' \
  "$(reg_value "$sessions" PendingFileRenameOperations | sed 's/\\0$//; s/\\0$//')"
check "the rest was installed" "finish dialog must not follow" \
  "$(cat "$(unix_path 'C:\Program Files\Quenzel Restart\readme.txt')")"

kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
# A restart as far as setup is concerned: wineboot carries out the pending renames.
wineboot -r >/dev/null 2>&1
check "after the restart the new version is in place" same \
  "$(cmp -s "$system32/qz-busy.dll" "$QZ_TEST_TOOLS/versioned_1_2_3_4.dll" && echo same)"
check_true "and the waiting file is gone" test ! -e "$system32/qz-busy.dll.new"

end_test
