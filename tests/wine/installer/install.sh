#!/usr/bin/env bash
# A package with files of every destination type, a self-registering
# component, registry lists, a file type and a run list; all three
# shortcuts; the finish dialog answered with Finish.
source "$(dirname "$0")/lib.sh"
begin_test install

src=$scratch/app
mkdir -p "$src"
printf 'MZ stand-in for the uninstaller' >"$src/PLUnInst.exe"
cp "$QZ_TEST_TOOLS/runmarker.exe" "$src/Quenzel.exe"
cp "$QZ_TEST_TOOLS/runmarker.exe" "$src/runmarker.exe"
cp "$QZ_TEST_TOOLS/selfreg.dll" "$src/qzselfreg.dll"
printf '[Piano]\r\n0=Grand Piano\r\n' >"$src/instrubank.ini"
touch -d '2000-01-01 20:00:00 UTC' "$src/instrubank.ini"
printf '<html>help</html>' >"$src/index.htm"
touch -d '1999-12-31 23:59:58 UTC' "$src/index.htm"
for place in windows system fonts program-files common-files; do
  printf 'file for %s' "$place" >"$src/qz-$place.txt"
done
rm -f "$drive_c/runmarker.log"

pack app "product = Quenzel Test
version = 2.1
programs-shortcut = yes
desktop-shortcut = yes
startup-shortcut = yes
program-file = Quenzel.exe
uninstaller = PLUnInst.exe

[file]
source = Quenzel.exe
[file]
source = instrubank.ini
[file]
source = index.htm
folder = help\\pictures
[file]
source = qz-windows.txt
destination = windows
[file]
source = qz-system.txt
destination = system
[file]
source = qz-fonts.txt
destination = fonts
[file]
source = qz-program-files.txt
destination = program-files
[file]
source = qz-common-files.txt
destination = common-files
[file]
source = runmarker.exe
destination = temp
[file]
source = qzselfreg.dll
destination = system
register = yes

[registry current-user]
key = Software\\QuenzelTests\\Settings
value = text Songs=<Destination>\\songs
value = number Count=3
[registry local-machine]
key = Software\\QuenzelTests
value = text Path=<Destination>

[association]
extension = qzt
type = QuenzelTest.Song
description = Quenzel test song
command = \"<Destination>\\Quenzel.exe\"
icon = <Destination>\\Quenzel.exe
icon-index = 0

[run]
file = <Temp>\\runmarker.exe
parameters = from-run-list
[run]
file = <Temp>\\runmarker.exe
parameters = only-before-windows-2000
before-windows-2000 = yes"

start_setup app
drive "finish dialog shown" wait "Quenzel Test Setup" "Setup is complete!" 60000
screenshot install-finish
drive "Finish closes it" wait "Quenzel Test Setup" "Click the Finish button to exit." click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"

dest='C:\Program Files\Quenzel Test'
check "program" "$(cat "$src/Quenzel.exe" | md5sum)" "$(cat "$(unix_path "$dest\Quenzel.exe")" | md5sum)"
check "bank file" "[Piano]" "$(head -c 7 "$(unix_path "$dest\instrubank.ini")")"
check "bank file time (1 January 2000 20:00:00 UTC)" 946756800 "$(stat -c %Y "$(unix_path "$dest\instrubank.ini")")"
check "help page in its sub-folder" "<html>help</html>" "$(cat "$(unix_path "$dest\help\pictures\index.htm")")"
check "December time stamp" 946684798 "$(stat -c %Y "$(unix_path "$dest\help\pictures\index.htm")")"
check "Windows folder" "file for windows" "$(cat "$(unix_path 'C:\windows\qz-windows.txt')")"
check "system folder" "file for system" "$(cat "$(unix_path 'C:\windows\system32\qz-system.txt')")"
check "Fonts folder" "file for fonts" "$(cat "$(unix_path 'C:\windows\Fonts\qz-fonts.txt')")"
check "Program Files folder" "file for program-files" "$(cat "$(unix_path 'C:\Program Files\qz-program-files.txt')")"
check "Common Files folder" "file for common-files" \
  "$(cat "$(unix_path 'C:\Program Files\Common Files\qz-common-files.txt')")"
check "uninstaller in the Windows folder" "MZ stand-in for the uninstaller" "$(cat "$(unix_path 'C:\windows\PLUnInst.exe')")"

temp="C:\users\\$wine_user\Temp\pl_temp"
check "run list: started from the temporary folder, the old-systems entry skipped" \
  "program=$temp\runmarker.exe|arguments=from-run-list" \
  "$(tr -d '\r' <"$drive_c/runmarker.log" 2>/dev/null | cut -d'|' -f1,2)"
check_true "temporary folder removed" test ! -e "$(unix_path "$temp")"

# RegSvr32 gets the component's short path, so the component sees that one.
registered=$(reg_value 'HKCU\Software\QuenzelTests' SelfRegistered)
check "self-registration ran in the system folder" 'C:\windows\system32\' "${registered%\\*}\\"
check "registry list text with the destination" "$dest\songs" \
  "$(reg_value 'HKCU\Software\QuenzelTests\Settings' Songs)"
check "registry list number" "0x3" "$(reg_value 'HKCU\Software\QuenzelTests\Settings' Count)"
check "machine registry list" "$dest" "$(reg_value 'HKLM\Software\QuenzelTests' Path)"

check "extension" "QuenzelTest.Song" "$(reg_value 'HKCR\.qzt' '')"
check "file type" "Quenzel test song" "$(reg_value 'HKCR\QuenzelTest.Song' '')"
check "open command quoted once" "\"$dest\Quenzel.exe\" \"%1\"" \
  "$(reg_value 'HKCR\QuenzelTest.Song\shell\open\command' '')"
check "icon" "\"$dest\Quenzel.exe\",0" "$(reg_value 'HKCR\QuenzelTest.Song\DefaultIcon' '')"

programs="C:\users\\$wine_user\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
links=("$programs\Quenzel Test.lnk" "C:\users\\$wine_user\Desktop\Quenzel Test.lnk"
  "$programs\StartUp\Quenzel Test.lnk")
for link in "${links[@]}"; do
  info=$(lnkinfo "$(unix_path "$link")" 2>&1 | tr -d '\r')
  check "shortcut target: $link" "$dest\Quenzel.exe" "$(sed -n 's/^\tLocal path\t*: //p' <<<"$info")"
  check "shortcut folder: $link" "$dest" "$(sed -n 's/^\tWorking directory\t*: //p' <<<"$info")"
done

# The file type, for the uninstaller to remove it again, then the files
# written into the destination folder, relative to it.
expected_log=$(printf 'Quenzel Test\nDon'"'"'tCheckProgramNotRunning\n3\n%s\n%s\n%s\n0\n1\n.qzt\nQuenzelTest.Song\n3\n%s\n%s\n%s\n' \
  "${links[@]}" Quenzel.exe instrubank.ini 'help\pictures\index.htm' |
  od -An -c)
check "uninstall log bytes" "$expected_log" "$(od -An -c "$(unix_path "$dest\Uninst.log")")"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenzel Test'
check "uninstall key name" "Quenzel Test" "$(reg_value "$key" DisplayName)"
check "uninstall command" "C:\windows\PLUnInst.exe $dest\Uninst.log" "$(reg_value "$key" UninstallString)"

end_test
